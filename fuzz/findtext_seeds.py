#!/usr/bin/env python3
# Writes the seed inputs of fuzz/findtext_fuzz.cpp into fuzz/corpus/findtext.
# Run from the repository root: python3 fuzz/findtext_seeds.py
# A seed is the phrase length in UTF-16 units (1 byte), the phrase in
# UTF-16LE, the start choice (2 bytes little-endian) and the text area:
# runs (a length byte and UTF-16LE units, the paragraph's first run led by
# a TAB), space runs 00 01 and line breaks 00 00.
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "findtext")


def run(units):
    out = bytes([len(units)])
    for unit in units:
        out += struct.pack('<H', ord(unit))
    return out


def text(paragraphs):
    out = b''
    for paragraph in paragraphs:
        for i, word in enumerate(paragraph.split(' ')):
            if i:
                out += b'\x00\x01'
            out += run('\t' + word if i == 0 else word)
        out += b'\x00\x00'
    return out


def seed(phrase, choice, body):
    return bytes([len(phrase)]) + phrase.encode('utf-16-le') + struct.pack('<H', choice) + body


SEEDS = {
    'seed0': seed('x y', 0, text(['x y x y', 'the end'])),
    'seed1': seed('apple', 37, text(['Apple, pie and the apple tree', 'A 0 b'])),
    'seed2': seed('\u00abпривет\u00bb', 5, text(['Он сказал: «Привет, мир!»', 'ПРИВЕТ'])),
    'seed3': seed('--', 3, text(['nothing to find here'])),
    # The last run claims more units than the text holds.
    'seed4': seed('ab', 1, text(['ab cd']) + b'\xff\x61\x00'),
}

os.makedirs(HERE, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(data)
