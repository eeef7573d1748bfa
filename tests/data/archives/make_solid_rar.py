# Writes solid-three.rar: a solid RAR 2.9 archive of three members, built
# bit by bit since no RAR packer is free to use. Only the first member
# carries Huffman tables; the second and third are coded with those same
# tables and each starts with a two-byte match reaching 200 bytes back into
# the member before it, so a reader must carry both the tables and the
# window from member to member, as with any solid archive.
#
#     python3 make_solid_rar.py      (writes solid-three.rar and solid-three/)
import os
import random
import zlib

WORDS = "in the beginning god created heaven and earth darkness was upon face of deep light".split()


def text(n, seed):
    r = random.Random(seed)
    out = []
    while sum(map(len, out)) < n:
        out.append(" ".join(r.choice(WORDS) for _ in range(r.randint(5, 12))).capitalize() + ".\n")
    return "".join(out).encode()


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, width):
        self.bits.extend((value >> (width - 1 - i)) & 1 for i in range(width))

    def bytes(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def canonical(lengths):
    """Codes of a canonical prefix code: shorter first, then by symbol."""
    codes, code = {}, 0
    for length in range(1, 16):
        for symbol, l in enumerate(lengths):
            if l == length:
                codes[symbol] = (code, length)
                code += 1
        code <<= 1
    return codes


# The main code: literals 0..253 in 8 bits; 254, 255, the end-of-block
# symbol 256 and the short-distance match 270 (length 2, distance 193-256)
# in 9 bits. The distance, low-distance and length codes get two symbols
# of one bit each, as a decoder builds them even when they go unused.
MAIN = [8] * 254 + [9, 9, 9] + [0] * 13 + [9] + [0] * 28
TABLES = MAIN + [1, 1] + [0] * 58 + [1, 1] + [0] * 15 + [1, 1] + [0] * 26
assert len(MAIN) == 299 and len(TABLES) == 404
# The code that sends the table lengths: 0, 1, 8 and 9 stand for
# themselves, 19 for a run of 11 to 138 zeros.
BC = [0] * 20
BC[0], BC[8], BC[1], BC[9], BC[19] = 2, 2, 2, 3, 3
MAIN_CODES = canonical(MAIN)
BC_CODES = canonical(BC)
SHORT_MATCH = 270
DISTANCE = 200  # 193 + 7 extra bits' worth, sent in 6 bits


def write_tables(out):
    out.put(0, 1)  # LZ, not PPM
    out.put(0, 1)  # do not keep the previous table
    for length in BC:
        out.put(length, 4)
    i = 0
    while i < len(TABLES):
        if TABLES[i] == 0:
            run = 0
            while i + run < len(TABLES) and TABLES[i + run] == 0 and run < 138:
                run += 1
            if run >= 11:
                out.put(*BC_CODES[19])
                out.put(run - 11, 7)
                i += run
                continue
        out.put(*BC_CODES[TABLES[i]])
        i += 1


def put_symbol(out, symbol):
    out.put(*MAIN_CODES[symbol])


def member(body, with_tables, match):
    out = Bits()
    if with_tables:
        write_tables(out)
    if match:
        put_symbol(out, SHORT_MATCH)
        out.put(DISTANCE - 193, 6)
    for byte in body:
        put_symbol(out, byte)
    put_symbol(out, 256)
    out.put(0, 2)  # end of this file; the tables stay for the next one
    return out.bytes()


def block(kind, flags, body):
    head = bytes([kind]) + flags.to_bytes(2, "little") + (7 + len(body)).to_bytes(2, "little") + body
    return (zlib.crc32(head) & 0xFFFF).to_bytes(2, "little") + head


def file_block(name, data, packed, continues):
    flags = 0x8000 | (0x0010 if continues else 0)
    body = (len(packed).to_bytes(4, "little") + len(data).to_bytes(4, "little") + bytes([2])
            + zlib.crc32(data).to_bytes(4, "little") + (0x50221864).to_bytes(4, "little") + bytes([29, 0x33])
            + len(name).to_bytes(2, "little") + (0x20).to_bytes(4, "little") + name.encode())
    return block(0x74, flags, body) + packed


bodies = [text(6000, 1), text(4000, 2), text(3000, 3)]
names = ["one.txt", "two.txt", "three.txt"]
archive = b"Rar!\x1a\x07\x00" + block(0x73, 0x0008, bytes(6))
window = b""
os.makedirs("solid-three", exist_ok=True)
for i, (name, body) in enumerate(zip(names, bodies)):
    data = (window[-DISTANCE:][:2] if i > 0 else b"") + body
    archive += file_block(name, data, member(body, i == 0, i > 0), i > 0)
    window += data
    with open(os.path.join("solid-three", name), "wb") as f:
        f.write(data)
archive += block(0x7B, 0x4000, b"")
with open("solid-three.rar", "wb") as f:
    f.write(archive)
