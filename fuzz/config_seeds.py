#!/usr/bin/env python3
# Writes the seed inputs of fuzz/config_fuzz.cpp into fuzz/corpus/config.
# Run from the repository root: python3 fuzz/config_seeds.py
# The first byte of each seed chooses the fuzz target's mode: 0 a whole file,
# 1 a tree to which the target appends its digest, 2 an earlier-format tree.
import os
import struct

from option_records import number, record, legacy, wide

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "config")


full = record(0, b'', [
    record(0x0003, number(1251)),
    record(0x0009, number(2)),
    record(0x0011, number(30)),
    record(0x0012, wide('a.book')),
    record(0x0020, number(2)),
    record(0x0021, number(-20)),
    record(0x0023, number(500)),
    record(0x0100, number(300)),
    record(0x0103, number(3)),
    record(0x0108, b'\x00'),
    record(0x0110, b'\x00'),
    record(0x0111, number(20)),
    record(0x0200, b'Arial'),
    record(0x0211, number(-5)),
    record(0x0312, b'\x01'),
    record(0x0900, b'', [
        record(1, b'Colors', [record(0x0203, number(0xFFFFFF)), record(0x0221, number(0x008000))]),
        record(4, b'Speed', [record(0x0103, number(1)), record(0x0110, b'\x01'), record(0x0111, number(6))]),
    ]),
    record(0x0901, b'', [
        record(0, struct.pack('<i', 1) + wide('Tolstoy')),
        record(1, b'\x02\x00\x00'),
        record(2, struct.pack('<i', 2) + b'x'),
    ]),
    record(0x0903, b'', [record(0, b'', [record(1, wide('a.book')), record(2, number(4096))])]),
    record(0x0904, b'', [record(0x0400, number(0x2D)), record(0x040C, number(0x72)), record(0x040D, number(0x12340020))]),
])

seeds = {
    'tree-full': b'\x01' + full,
    'tree-empty-profiles': b'\x01' + record(0, b'', [record(0x0900)]),
    'legacy': b'\x02' + legacy(0, b'', [
        legacy(0x0006, b'old.book'),
        legacy(0x0100, number(300)),
        legacy(0x0900, b'', [legacy(3, b'Legacy', [legacy(0x0205, number(22))])]),
    ]),
    'whole-file-short': b'\x00' + bytes(range(16)),
}
for name, data in seeds.items():
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)
