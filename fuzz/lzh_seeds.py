# Seeds for the LZH fuzz target that no packer at hand writes: a level-3
# header, level-2 headers with a UTF-16 name and with a code page, and an
# archive behind a stand-in for a self-extracting program. Stored members,
# headers with their CRC-16.
#
#     python3 fuzz/lzh_seeds.py fuzz/corpus/lzh
import os
import sys


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def le(v, n):
    return v.to_bytes(n, "little")


def member(level, exts, data, method=b"-lh0-"):
    width = 4 if level == 3 else 2
    exts = [(0x00, b"\0\0")] + exts
    chain = b""
    for i, (t, d) in enumerate(exts):
        nxt = 1 + len(exts[i + 1][1]) + width if i + 1 < len(exts) else 0
        chain += bytes([t]) + d + le(nxt, width)
    first = 1 + len(exts[0][1]) + width
    base = 26 if level == 2 else 32
    total = base + len(chain)
    h = le(total if level == 2 else 4, 2) + method + le(len(data), 4) + le(len(data), 4) + le(0, 4)
    h += bytes([0x20, level]) + le(crc16(data), 2) + b"U"
    if level == 3:
        h += le(total, 4)
    h += le(first, width) + chain
    c = crc16(h)
    h = h[:base + 1] + le(c, 2) + h[base + 3:]
    return h + data


out = sys.argv[1]
text = b"Seeds hold little: a line or two of text.\n" * 3
seeds = {
    "level3.lzh": member(3, [(0x02, b"d\xff"), (0x01, b"a.txt")], text),
    "level2-utf16-name.lzh": member(2, [(0x01, b"?.txt"), (0x44, "книга.txt".encode("utf-16-le"))], text),
    "level2-codepage.lzh": member(2, [(0x46, le(65001, 4)), (0x01, "кот.txt".encode())], text),
    "stub-level2.lzh": bytes(range(256)) * 4 + member(2, [(0x01, b"a.txt")], text),
}
for name, data in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(data + b"\0")
