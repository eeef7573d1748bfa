#!/usr/bin/env bash
# Writes the small e-books the EPUB, FB2, MOBI and PDF tests use into this
# folder (see README). Needs zip, qpdf, python3 with reportlab, and the
# shared fixtures (genesis.mobi) for the MOBI cases:
#
#     cd tests/data/formats/ebooks && ./make_ebooks.sh [shared-fixtures-folder]
set -euo pipefail
cd "$(dirname "$0")"
shared=${1:-../../../../../shared/fixtures}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=UTC

# ---- EPUB: the structure cases are zipped from src/epub with zip -------------
zip_epub() {  # zip_epub OUT FOLDER: mimetype first and stored, links kept as links
    local out=$PWD/$1
    rm -f "$out"
    (cd "$2" && find . -exec touch -h -d '2004-05-06 07:08:10' {} + \
        && zip -q -X -0 "$out" mimetype && zip -q -X -r -y "$out" . -x mimetype)
}
cp -a src/epub "$work/structure"
ln -s ../../../../outside.xhtml "$work/structure/OEBPS/link.xhtml"
zip_epub structure.epub "$work/structure"

cp -a src/epub "$work/drm"
cp src/epub-drm-encryption.xml "$work/drm/META-INF/encryption.xml"
zip_epub drm.epub "$work/drm"

head -c 1500 structure.epub > damaged.epub

cp -a src/epub "$work/deep"
python3 - "$work/deep/OEBPS/content.opf" <<'PY'
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
deep = "<x>" * 300 + "</x>" * 300
open(path, "w", encoding="utf-8").write(text.replace("<metadata", deep + "<metadata", 1))
PY
zip_epub deep.epub "$work/deep"

# The same book, but the central directory and the local header of
# OEBPS/ch2.xhtml declare 3 000 000 000 bytes.
python3 - structure.epub huge-declared.epub OEBPS/ch2.xhtml <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
name = sys.argv[3].encode()
huge = 3000000000
at = 0
while True:
    at = data.find(b"PK\x03\x04", at)
    if at < 0:
        break
    n = struct.unpack_from("<H", data, at + 26)[0]
    if data[at + 30:at + 30 + n] == name:
        struct.pack_into("<I", data, at + 22, huge)
    at += 4
at = 0
while True:
    at = data.find(b"PK\x01\x02", at)
    if at < 0:
        break
    n = struct.unpack_from("<H", data, at + 28)[0]
    if data[at + 46:at + 46 + n] == name:
        struct.pack_into("<I", data, at + 24, huge)
    at += 4
open(sys.argv[2], "wb").write(data)
PY

# An EPUB inside a ZIP archive, for the archive branch.
rm -f in-archive.zip
(cd "$work" && cp "$OLDPWD/structure.epub" . && touch -d '2004-05-06 07:08:10' structure.epub \
    && zip -q -X "$OLDPWD/in-archive.zip" structure.epub)

# ---- FB2: written by hand in src/, the broken ones derived from them ---------
cp src/features.fb2 features.fb2
head -c 900 features.fb2 > damaged.fb2
python3 - <<'PY'
head = '<?xml version="1.0" encoding="UTF-8"?>\n<FictionBook xmlns="http://www.gribuser.ru/xml/fictionbook/2.0"><body>'
open("deep.fb2", "w").write(head + "<section>" * 300 + "<p>deep</p>" + "</section>" * 300 + "</body></FictionBook>\n")
PY
(cd "$work" && cp "$OLDPWD/features.fb2" . && touch -d '2004-05-06 07:08:10' features.fb2 \
    && rm -f "$OLDPWD/features.fb2.zip" && zip -q -X "$OLDPWD/features.fb2.zip" features.fb2)

# ---- MOBI: derived from the shared calibre-made genesis.mobi -----------------
# drm.mobi: the PalmDOC header's encryption type (record 0, bytes 12-13) is
# set to 2 (Mobipocket DRM). damaged.mobi: the first 400 bytes only.
python3 - "$shared/ebooks/genesis.mobi" <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
record0 = struct.unpack_from(">I", data, 78)[0]
struct.pack_into(">H", data, record0 + 12, 2)
open("drm.mobi", "wb").write(data)
open("damaged.mobi", "wb").write(bytes(data[:400]))
PY

# ---- PDF: reportlab, then qpdf for the password ------------------------------
"${PYTHON:-python3}" src/make_pdfs.py
qpdf --encrypt user-secret owner-secret 256 -- layout.pdf protected.pdf
head -c 2000 layout.pdf > damaged.pdf
