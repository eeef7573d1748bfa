#!/usr/bin/env python3
"""Writes the small LIT books and LZX streams the format tests read.

Everything here is built from scratch: a minimal LZX encoder (stored,
verbatim and aligned-offset blocks with fixed, hand-chosen code lengths)
and a LIT container writer. Run from this folder:

    python3 make_lit_samples.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
LZX_GUID = "{0A9007C6-4076-11D3-8789-0000F8105754}"
UNKNOWN_GUID = "{67F6E4A2-60BF-11D3-8540-00C04F58C3CF}"
FRAME = 32768


# ---------------------------------------------------------------- LZX ----

class BitWriter:
    """Bits most significant first, packed into 16-bit little-endian words."""

    def __init__(self):
        self.words = []
        self.tail = b""
        self.acc = 0
        self.n = 0

    def put(self, value, bits):
        for i in range(bits - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 16:
                self.words.append(self.acc)
                self.acc = 0
                self.n = 0

    def align(self):
        """Pads to a word boundary (nothing when already on one)."""
        if self.n:
            self.put(0, 16 - self.n)

    def align_for_stored(self):
        """Stored blocks skip 1 to 16 bits: a full word when aligned."""
        self.put(0, 16 - self.n)

    def raw(self, data):
        assert self.n == 0
        self.flush_words()
        self.tail += data

    def flush_words(self):
        self.tail += b"".join(struct.pack("<H", w) for w in self.words)
        self.words = []

    def bytes(self):
        self.flush_words()
        return self.tail


def canonical(lengths):
    codes = {}
    code = 0
    for length in range(1, 17):
        for sym, l in enumerate(lengths):
            if l == length:
                codes[sym] = (code, length)
                code += 1
        code <<= 1
    return codes


def slot_tables():
    extra, base = [], []
    b = 0
    for i in range(51):
        e = 0 if i < 4 else min((i - 2) // 2, 17)
        extra.append(e)
        base.append(b)
        b += 1 << e
    return extra, base


EXTRA, BASE = slot_tables()
PRETREE = [4] * 15 + [5, 5] + [0, 0, 0]      # complete code over symbols 0..16
PRE_CODES = canonical(PRETREE)


def put_lengths(bw, lengths, previous):
    for l in PRETREE:
        bw.put(l, 4)
    for new, old in zip(lengths, previous):
        code, n = PRE_CODES[(old - new) % 17]
        bw.put(code, n)


class Encoder:
    """One LZX stream with fixed trees: literals 9 bits, the match symbols
    of slots 0..15 8 bits, length symbols 0 and 1 one bit each."""

    def __init__(self, window_bits=15):
        self.slots = 2 * window_bits
        self.main = [9] * 256 + [8] * 128 + [0] * (8 * self.slots - 128)
        self.lens = [1, 1] + [0] * 247
        self.main_codes = canonical(self.main)
        self.len_codes = canonical(self.lens)
        self.bw = BitWriter()
        self.bw.put(0, 1)   # no call translation
        self.r = [1, 1, 1]
        self.prev_main = [0] * (256 + 8 * self.slots)
        self.prev_len = [0] * 249

    def block_header(self, kind, length, aligned=None):
        self.bw.put(kind, 3)
        self.bw.put(length >> 8, 16)
        self.bw.put(length & 0xFF, 8)
        if kind == 2:
            for l in aligned:
                self.bw.put(l, 3)
        put_lengths(self.bw, self.main[:256], self.prev_main[:256])
        put_lengths(self.bw, self.main[256:], self.prev_main[256:])
        put_lengths(self.bw, self.lens, self.prev_len)
        self.prev_main = list(self.main)
        self.prev_len = list(self.lens)
        self.kind = kind

    def literal(self, b):
        code, n = self.main_codes[b]
        self.bw.put(code, n)

    def match(self, length, offset):
        if offset == self.r[0]:
            slot, extra_bits, value = 0, 0, 0
        elif offset == self.r[1]:
            slot, extra_bits, value = 1, 0, 0
            self.r[0], self.r[1] = self.r[1], self.r[0]
        elif offset == self.r[2]:
            slot, extra_bits, value = 2, 0, 0
            self.r[0], self.r[2] = self.r[2], self.r[0]
        else:
            formatted = offset + 2
            slot = max(s for s in range(3, 16) if BASE[s] <= formatted)
            extra_bits, value = EXTRA[slot], formatted - BASE[slot]
            self.r = [offset, self.r[0], self.r[1]]
        header = min(length - 2, 7)
        code, n = self.main_codes[256 + slot * 8 + header]
        self.bw.put(code, n)
        if header == 7:
            code, n = self.len_codes[length - 9]
            self.bw.put(code, n)
        if self.kind == 2 and extra_bits >= 3:
            self.bw.put(value >> 3, extra_bits - 3)
            self.bw.put(value & 7, 3)          # aligned tree: 8 codes of 3 bits
        else:
            self.bw.put(value, extra_bits)

    def stored(self, data):
        self.bw.put(3, 3)
        self.bw.put(len(data) >> 8, 16)
        self.bw.put(len(data) & 0xFF, 8)
        self.bw.align_for_stored()
        self.bw.raw(struct.pack("<III", *self.r) + data + (b"\0" if len(data) & 1 else b""))

    def bytes(self):
        self.bw.align()
        return self.bw.bytes()


def tokens_for(text):
    """Greedy matches over the text (offsets below 254, lengths 2..10),
    never crossing a frame boundary."""
    out, i = [], 0
    while i < len(text):
        best = (0, 0)
        frame_left = FRAME - i % FRAME
        for off in range(1, min(i, 253) + 1):
            n = 0
            while n < 10 and n < frame_left and i + n < len(text) and text[i + n - off] == text[i + n]:
                n += 1
            if n > best[0]:
                best = (n, off)
        if best[0] >= 2:
            out.append(("m", best[0], best[1]))
            i += best[0]
        else:
            out.append(("l", text[i]))
            i += 1
    return out


def encode_verbatim(text, kind=1, window_bits=15):
    enc = Encoder(window_bits)
    enc.block_header(kind, len(text), aligned=[3] * 8)
    done = 0
    for t in tokens_for(text):
        if t[0] == "l":
            enc.literal(t[1])
            done += 1
        else:
            enc.match(t[1], t[2])
            done += t[1]
        if done % FRAME == 0 and done < len(text):
            enc.bw.align()
    return enc.bytes()


def stored_piece(data):
    enc = Encoder()
    enc.stored(data)
    return enc.bytes()


def control_record(window_word):
    return struct.pack("<I4sIIIIII", 7, b"LZXC", 3, window_word, 1, 2, 0, 0)


def reset_table(unlen, entries, frame=FRAME):
    # Words 6 and 7 (the compressed length) are not read.
    head = struct.pack("<IIII", 3, len(entries), 8, 40) + struct.pack("<QQ", unlen, 0) + struct.pack("<II", frame, 0)
    return head + b"".join(struct.pack("<Q", e) for e in entries)


# ---------------------------------------------------------------- LIT ----

def encint(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


def guid_bytes(text):
    t = text.strip("{}").split("-")
    return struct.pack("<IHH", int(t[0], 16), int(t[1], 16), int(t[2], 16)) + bytes.fromhex(t[3] + t[4])


def u8(*cps):
    return "".join(chr(c) for c in cps).encode("utf-8", "surrogatepass")


class Tags:
    """Writes the LIT tag encoding."""

    def __init__(self):
        self.b = b""

    def open(self, tag, attrs=(), empty=False, block=False):
        flags = 1 | (2 if empty else 0) | (4 if block else 0)
        self.b += u8(0, flags)
        if isinstance(tag, str):
            self.b += u8(0x8000, len(tag) + 1) + tag.encode()
        else:
            self.b += u8(tag)
        for code, value in attrs:
            self.b += u8(code)
            if isinstance(value, int):
                self.b += u8(0xFFFF, value + 1)
            else:
                self.b += u8(len(value) + 1) + value.encode()
        self.b += u8(0)
        self.flags = flags
        return self

    def text(self, s):
        self.b += s.encode()
        return self

    def close(self, block=False):
        self.b += u8(0, 2 | (4 if block else 0), 0)
        return self


def package(title, author):
    t = Tags()
    t.open(1, [(19, "uid"), (3, "{00000000-0000-0000-0000-000000000000}")])
    t.open(20).open(21, [(11, "http://purl.org/dc/elements/1.1/")])
    t.open(2, [(14, "Sorted Title")]).text(title).close()
    t.open(3, [(13, "aut"), (14, "Author, Ann")]).text(author).close()
    t.close().close()
    t.open(16)
    t.open(17, [(6, "ch1"), (7, "\x02ch1"), (8, "text/x-oeb1-document")], empty=True)
    t.close()
    t.open(18).open(19, [(10, "ch1")], empty=True).close()
    t.close()
    return t.b


def chapter(title, paragraphs, link=None):
    t = Tags()
    t.open(50).open(48).open(101).text(title).close().close()
    t.open(16)
    t.open(42, block=True).text(title).close(block=True)
    for p in paragraphs:
        t.open(74, [(33770, "para")], block=True).text(p).close(block=True)
    if link:
        t.open(74, block=True).open(3, [(1, link)]).text("next").close().close(block=True)
    t.close().close()
    return t.b


def manifest(groups):
    out = struct.pack("<B", 1) + b"\\"
    for items in groups:
        out += struct.pack("<I", len(items))
        for ident, name, mime in items:
            out += struct.pack("<I", 0)
            for s in (ident, name, mime):
                e = s.encode()
                out += struct.pack("<B", len(e)) + e
            out += b"\0"
    return out


def name_list(names):
    out = struct.pack("<HH", 0x3C, len(names))
    for n in names:
        out += struct.pack("<H", len(n)) + n.encode("utf-16-le") + b"\0\0"
    return out


def write_lit(path, entries, pieces=5):
    """entries: (name, section, data) with section-1 data given as
    (offset, size) into the compressed section."""
    content = b""
    directory = []
    for name, section, data in entries:
        if section == 0 and not isinstance(data, tuple):
            directory.append((name, 0, len(content), len(data)))
            content += data
        else:
            directory.append((name, section, data[0], data[1]))
    chunk_size = 0x800
    listing = b"".join(encint(len(n.encode())) + n.encode() + encint(s) + encint(o) + encint(z)
                       for n, s, o, z in directory)
    rem = chunk_size - (len(listing) + 50)
    aoll = b"AOLL" + struct.pack("<IQqqQQ", rem, 0, -1, -1, 0, 1) + listing + b"\0" * rem \
        + struct.pack("<H", len(directory))
    ifcm = b"IFCM" + struct.pack("<IIIqQ", 1, chunk_size, 0x100000, -1, 1) + aoll
    cchunk = b"IFCM" + struct.pack("<IIIqQ", 1, 0x200, 0x20000, -1, 1) + b"\0" * 0x200
    guid3 = guid_bytes("{0A9007C3-4076-11D3-8789-0000F8105754}")
    guid4 = guid_bytes("{0A9007C4-4076-11D3-8789-0000F8105754}")
    if pieces == 5:
        parts = [struct.pack("<IIQQ", 0x1FE, 0, 0, 0), ifcm, cchunk, guid3, guid4]
    else:
        # The layout a literal reading of the numbering would expect: the
        # directory first, no leading record.
        parts = [ifcm, cchunk, guid3, guid4]
    secondary_len = 232
    headers_end = 40 + secondary_len + 16 * len(parts)
    offsets, at = [], headers_end
    for p in parts:
        offsets.append(at)
        at += len(p)
    content_offset = at
    primary = b"ITOLITLS" + struct.pack("<IIII", 1, 40, len(parts), secondary_len) \
        + guid_bytes("{0A9007C1-4076-11D3-8789-0000F8105754}")
    table = b"".join(struct.pack("<QQ", o, len(p)) for o, p in zip(offsets, parts))
    caol = b"CAOL" + struct.pack("<IIIIIIIII", 2, 0x50, 0x31337, 0, chunk_size, 0x200, 0x100000, 0x20000, 0) \
        + b"\0" * 8
    itsf = b"ITSF" + struct.pack("<IIIQII", 4, 0x20, 1, content_offset, 0, 0x409)
    secondary = struct.pack("<II", 2, 152) + b"\0" * 144 + caol + itsf
    assert len(secondary) == secondary_len
    data = primary + table + secondary + b"".join(parts) + content
    with open(path, "wb") as f:
        f.write(data)


def storage_entries(section_name, plain, transform=LZX_GUID):
    """Section entries for `plain` stored as one LZX piece per 32 KiB window."""
    pieces = [stored_piece(plain[i:i + FRAME]) for i in range(0, len(plain), FRAME)]
    compressed, starts = b"", []
    for p in pieces:
        starts.append(len(compressed))
        compressed += p
    root = "::DataSpace/Storage/" + section_name
    return [
        (root + "/Content", 0, compressed),
        (root + "/ControlData", 0, control_record(1)),
        (root + "/Transform/List", 0, guid_bytes(transform)),
        (root + "/Transform/" + LZX_GUID + "/InstanceData/ResetTable", 0, reset_table(len(plain), starts)),
    ]


def sample_book(path, ids_and_names, transform=LZX_GUID, pieces=5):
    ch1 = chapter("One", ["First  paragraph & more.", "Caf\u00e9 \u00bbquoted\u00ab"], link="\x02ch2#end")
    ch2 = chapter("Two", ["Second paragraph."], link="\x03http://example.org/")
    # The section holds more than the item; reading the item stops at its
    # declared size.
    section = ch1 + b"\0\x05 bytes after the item"
    groups = [[(i, n, "text/html") for i, n in ids_and_names], [], [("css", "style.css", "text/css")], []]
    entries = [
        ("/", 0, b""),
        ("::DataSpace/NameList", 0, name_list(["Uncompressed", "MSCompressed"])),
        ("/manifest", 0, manifest(groups)),
        ("/meta", 0, package("  Caf\u00e9 <Book> & Co ", "Ann Author")),
        ("/data/" + ids_and_names[0][0] + "/content", 1, (0, len(ch1))),
        ("/data/css/content", 0, b"p { margin: 0 }\n"),
        # Sizes that no file of this length can hold.
        ("/huge", 0, (0, 1 << 30)),
        ("/data/big/content", 1, (0, 1 << 40)),
    ]
    for ident, _ in ids_and_names[1:]:
        entries.append(("/data/" + ident + "/content", 0, ch2))
    entries += storage_entries("MSCompressed", section, transform)
    write_lit(path, entries, pieces)


def main():
    lit = os.path.join(HERE, "lit")
    lzx = os.path.join(HERE, "lzx")
    sample_book(os.path.join(lit, "sample.lit"), [("ch1", "text/one.html"), ("ch2", "two.html")])
    sample_book(os.path.join(lit, "four-pieces.lit"), [("ch1", "one.html"), ("ch2", "two.html")], pieces=4)
    sample_book(os.path.join(lit, "unsafe-names.lit"),
                [("ch1", "../../escape.html"), ("ch2", "sub/.."), ("ch3", "a:."), ("ch4", "x\\")])
    sample_book(os.path.join(lit, "protected.lit"), [("ch1", "one.html"), ("ch2", "two.html")],
                transform=UNKNOWN_GUID)
    sample_book(os.path.join(lit, "all-protected.lit"), [("ch1", "one.html")], transform=UNKNOWN_GUID)

    text = b"".join(b"%d: the quick brown fox jumps over the lazy dog. " % i for i in range(8))
    with open(os.path.join(lzx, "verbatim.bin"), "wb") as f:
        f.write(encode_verbatim(text))
    with open(os.path.join(lzx, "verbatim.out"), "wb") as f:
        f.write(text)
    aligned_text = b"".join(bytes([65 + (i * 7) % 26]) * 3 + b"0123456789abcdefghij"[i % 20:] for i in range(40))
    with open(os.path.join(lzx, "aligned.bin"), "wb") as f:
        f.write(encode_verbatim(aligned_text, kind=2))
    with open(os.path.join(lzx, "aligned.out"), "wb") as f:
        f.write(aligned_text)
    # The last match runs one byte past the 11 bytes the test asks for.
    with open(os.path.join(lzx, "overshoot.bin"), "wb") as f:
        f.write(encode_verbatim(b"ab" * 6))
    # The test rebuilds this text itself rather than reading 34 KB of it.
    frames_text = b"".join(b"line %05d of a text that spans two frames\n" % i for i in range(800))
    assert len(frames_text) > FRAME
    with open(os.path.join(lzx, "two-frames.bin"), "wb") as f:
        f.write(encode_verbatim(frames_text, window_bits=16))

    # Fuzz seeds: the LIT samples, and section transform inputs laid out as
    # the LZX fuzz target reads them (control record, 16-bit reset table
    # length, reset table, compressed data).
    corpus = os.path.join(HERE, "..", "..", "..", "fuzz", "corpus")
    for name in ("sample.lit", "protected.lit"):
        with open(os.path.join(lit, name), "rb") as src, open(os.path.join(corpus, "lit", name), "wb") as dst:
            dst.write(src.read())
    seeds = {
        "verbatim": (text, encode_verbatim(text), [0]),
        "aligned": (aligned_text, encode_verbatim(aligned_text, kind=2), [0]),
    }
    stored = b"stored block of odd length"
    seeds["stored"] = (stored, stored_piece(stored), [0])
    for name, (plain, stream, starts) in seeds.items():
        table = reset_table(len(plain), starts)
        with open(os.path.join(corpus, "lzx", name + ".bin"), "wb") as f:
            f.write(control_record(1) + struct.pack("<H", len(table)) + table + stream)


if __name__ == "__main__":
    main()
