#!/usr/bin/env python3
# Writes the seed inputs of fuzz/dispatcher_fuzz.cpp into
# fuzz/corpus/dispatcher. Run from the repository root:
#   python3 fuzz/dispatcher_seeds.py
# Byte 0 of a seed picks the extension (the index into kExtensions of the
# target), byte 1 the code page (index into kCodePages; 0x80 ticks "Every
# line - new paragraph"); the rest is the file. The rich-text, Palm DOC and
# LIT seeds are taken from the corpora of their own fuzz targets, the
# e-book seeds from tests/data/formats/ebooks.
import os

ROOT = os.path.dirname(os.path.abspath(__file__))
HERE = os.path.join(ROOT, "corpus", "dispatcher")

TXT, HTML, HTM, SHTML, RTF, PDB, PRC, LIT, DOC, NONE, EPUB, FB2, FB2ZIP, MOBI, AZW3, PDF = range(16)
CP1252, CP1251, UTF8, CP932, CP866, UTF16, UTF16BE, GB18030 = range(8)
EVERY_LINE = 0x80


def corpus(target, name):
    with open(os.path.join(ROOT, "corpus", target, name), "rb") as f:
        return f.read()


def ebook(name):
    with open(os.path.join(ROOT, "..", "tests", "data", "formats", "ebooks", name), "rb") as f:
        return f.read()


def seeds():
    yield "text-crlf", TXT, CP1252, b"CHAPTER 1\r\n\r\n  The first line of the text.\r\nIts second line.\r\n"
    yield "text-cr-only", TXT, CP1252, b"CHAPTER 7\r\rAnd he said, Put thine hand\rinto thy bosom.\r"
    yield "text-blank", NONE, CP1252, b" \t\r\n\r\n  \n"
    yield "text-cp1251", TXT, CP1251 | EVERY_LINE, "Глава 1\r\nТекст книги.\r\n".encode("cp1251")
    yield "text-utf16", TXT, UTF16, b"\xff\xfe" + "- 12 стульев\n".encode("utf-16-le")
    yield "html-references", HTML, UTF8, (
        b"<h1>&#1052;&#1072;&#1083;</h1><p>&#1053;&#1080; one.</p><p>&eacute;&eacute;</p><p>Three.</p>")
    yield "html-bare-lt", HTM, CP1252, b"<html><title>T</title><p>zpipe < foo.txt > foo.txt.z<pre>a  b\n c</pre>"
    yield "html-markup-only", SHTML, UTF8, b"<html><head><style>p {}</style></head><body><p> </p></body></html>"
    yield "text-html-start", TXT, CP1252, b"<HTML><P>Sniffed as HTML</HTML>"
    yield "rtf-basic", RTF, CP1252, corpus("rtf", "basic")
    yield "rtf-empty", RTF, CP1252, b"{\\rtf1\\ansi }"
    yield "pdb-codes", PDB, CP1252, corpus("palmdoc", "codes.pdb")
    yield "prc-damaged", PRC, CP1251, b"not a database at all"
    yield "lit-sample", LIT, UTF8, corpus("lit", "sample.lit")
    yield "doc-no-converter", DOC, CP1252, b"\xd0\xcf\x11\xe0 no converter here"
    yield "empty", TXT, CP1252, b""
    yield "epub-structure", EPUB, UTF8, ebook("structure.epub")
    yield "epub-drm", EPUB, UTF8, ebook("drm.epub")
    yield "fb2-features", FB2, UTF8, ebook("features.fb2")
    yield "fb2-zip", FB2ZIP, UTF8, ebook("features.fb2.zip")
    yield "mobi-damaged", MOBI, UTF8, ebook("damaged.mobi")
    yield "azw3-record-offsets", AZW3, UTF8, ebook("record-offsets.mobi")
    yield "pdf-layout", PDF, UTF8, ebook("layout.pdf")


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, extension, codepage, body in seeds():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(bytes([extension, codepage]) + body)


if __name__ == "__main__":
    main()
