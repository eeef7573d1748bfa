#!/usr/bin/env python3
# Writes the seed inputs of fuzz/bookopen_fuzz.cpp into fuzz/corpus/bookopen.
# Run from the repository root: python3 fuzz/bookopen_seeds.py
# The first byte of each seed chooses the fuzz target's mode: 0 the image is
# the whole file, 1 the target writes both digests into the image, so the
# digests written here are placeholders.
import os

from option_records import number, record, wide

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "bookopen")
MAGIC = b"Lumiscriptorium\0"


def text_run(word):
    return bytes([len(word)]) + wide(word)


def space_run(count):
    return bytes([0, count])


BREAK = b'\0\0'


def book(lines, marks, records):
    """lines: list of item byte strings per source line; marks: paragraph
    start per line. Builds the tables, header and placeholder digests."""
    text = b''
    parag = [40]
    line_table = [40]
    for items, mark in zip(lines, marks):
        if mark:
            parag.append(40 + len(text))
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


def base_records(extra=()):
    return record(0, b'', [
        record(1, number(40)), record(2, number(16384)), record(7, number(11)),
        record(8, wide("a.txt")), record(263, number(1)), record(264, b'\x01'),
    ] + list(extra))


def headings(pairs):
    return record(2306, b'', [record(p, number(w)) for p, w in pairs])


def bookmarks(marks):
    return record(2048, b'', [record(i, off.to_bytes(4, 'little') + wide(name))
                              for i, (off, name) in enumerate(marks)])


def write(name, mode, image):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(bytes([mode]) + image)


def main():
    os.makedirs(HERE, exist_ok=True)
    hello = [text_run("\tHello") + space_run(1) + text_run("world")]
    write("hello-resealed", 1, book(hello, [False], base_records([headings([(0, 2)])])))
    novel = [
        text_run("\tCHAPTER") + space_run(1) + text_run("1"),
        b'',
        text_run("\tIt") + space_run(1) + text_run("was") + space_run(1) + text_run("night."),
        text_run("The") + space_run(1) + text_run("end") + space_run(255) + space_run(90),
        text_run("\t-") + space_run(1) + text_run("12") + space_run(1) + text_run("chairs"),
        text_run("\t" + "w" * 250) + text_run("w" * 100),
    ]
    marks = [False, False, True, False, True, True]
    write("novel-bookmarks", 1, book(novel, marks, base_records(
        [headings([(0, 2), (2, 3)]), bookmarks([(60, "It was"), (40, ""), (90, "x")])])))
    write("novel-no-headings", 1, book(novel, marks, base_records()))
    write("every-line", 1, book(novel, [True] * len(novel), base_records([headings([])])))
    damaged = book(hello, [False], base_records([headings([(0, 2)])]))
    write("records-cut", 1, damaged[:-20])
    write("header-only", 0, MAGIC + bytes(24))


if __name__ == '__main__':
    main()
