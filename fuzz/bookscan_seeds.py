#!/usr/bin/env python3
# Writes the seed inputs of fuzz/bookscan_fuzz.cpp into fuzz/corpus/bookscan.
# Run from the repository root: python3 fuzz/bookscan_seeds.py
# The first byte of each seed is the target's mode: 0 the image is the whole
# file; 1 the target writes the text digest and seals the records with the
# record seed; 3 it seals them with the text seed, as the older record
# format was sealed. The digests written here are placeholders.
import os

from option_records import number, record, legacy, wide

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "bookscan")
MAGIC = b"Lumiscriptorium\0"
BREAK = b'\0\0'


def line(words, first=False):
    out = b''
    for i, word in enumerate(words):
        if i:
            out += b'\0\x01'
        word = ("\t" + word) if (first and i == 0) else word
        out += bytes([len(word)]) + wide(word)
    return out


def book(lines, records):
    text = b''
    parag = [40]
    line_table = [40]
    for items in lines:
        text += items + BREAK
        line_table.append(40 + len(text))
    end = 40 + len(text)
    parag.append(end)
    parag_at = end
    line_at = parag_at + 4 * len(parag)
    record_at = line_at + 4 * len(line_table) + 16
    header = MAGIC + b''.join(v.to_bytes(4, 'little') for v in
                              (40, parag_at, len(parag), line_at, len(line_table), record_at))
    tables = b''.join(v.to_bytes(4, 'little') for v in parag + line_table)
    return header + text + tables + bytes(16) + records + bytes(16)


def write(name, mode, image):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(bytes([mode]) + image)


def main():
    os.makedirs(HERE, exist_ok=True)
    prose = [line(["Ivanov", "Petr"], True), b'', line(["The", "First", "Book"], True), b'']
    prose += [line(["It", "was", "a", "dark", "night", "and", "line", str(i)]) for i in range(36)]
    prose.append(line(["word"] * 60))
    current = record(0, b'', [record(7, number(999)), record(8, wide("novel.nfo")),
                              record(48, wide("An Author")), record(49, wide("A Title"))])
    write("prose-current", 1, book(prose, current))
    older = legacy(0, b'', [legacy(8, wide("old.txt")), legacy(48, wide("Old Author")), legacy(7, b'\x05')])
    write("prose-legacy", 3, book(prose[:5], older))
    write("short-nameless", 1, book([line(["Hello", "world"], True)], record(0)))
    write("header-only", 0, MAGIC + bytes(24))


if __name__ == '__main__':
    main()
