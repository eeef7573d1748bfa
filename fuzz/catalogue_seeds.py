#!/usr/bin/env python3
# Writes the seed inputs of fuzz/catalogue_fuzz.cpp into fuzz/corpus/catalogue:
# catalogue records (record 0x0903 of Global.cfg) in the serialised record
# form. Run from the repository root: python3 fuzz/catalogue_seeds.py
import os

from option_records import number, record, wide

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "catalogue")


def entry(position, name, source, author, title, size, special, lines, stamp=None):
    children = []
    if stamp is not None:
        children += [record(0, number(stamp[0])), record(1, number(0)),
                     record(2, number(stamp[1] & 0xFFFFFFFF)), record(3, number(stamp[1] >> 32))]
    children += [record(16, b'', [record(i, wide(t)) for i, t in enumerate(lines)]),
                 record(32, wide(source)), record(33, wide(author)), record(34, wide(title)),
                 record(35, number(size)), record(36, bytes([special]))]
    return record(position, wide(name), children)


def write(name, image):
    with open(os.path.join(HERE, name), 'wb') as f:
        f.write(image)


def main():
    os.makedirs(HERE, exist_ok=True)
    lines = ["Ivanov Petr", "", "The First Book", "", "It was a dark night." + " word" * 30]
    write("two-entries", record(0x0903, b'', [
        entry(0, "Ivanov Petr - The First Book.book", "a.txt", "Ivanov Petr", "The First Book", 1234, 0, lines,
              (5000, 133000000000000000)),
        entry(1, "notes_nfo.book", "notes.nfo", "", "", 20, 1, ["x"]),
    ]))
    write("empty", record(0x0903))
    # A preview with a gap: line 1 is missing, so only line 0 counts.
    write("gap", record(0x0903, b'', [record(0, wide("g.book"), [
        record(16, b'', [record(0, wide("zero")), record(2, wide("two"))])])]))


if __name__ == '__main__':
    main()
