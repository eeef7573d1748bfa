#!/usr/bin/env python3
"""Writes the small archives the archive tests use into this folder.

    python3 make_archives.py

ZIP archives come from Python's zipfile module, except the WinZip AES one,
which libarchive (through ctypes) writes. RAR archives (RAR 2.9 and RAR5,
stored members) are assembled here byte by byte, since no RAR packer is
available; their layout follows the published RAR format descriptions.
Every archive is deterministic: fixed times, fixed contents.
"""
import ctypes
import ctypes.util
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
DATE = (2004, 5, 6, 7, 8, 10)
DOS_TIME = ((DATE[0] - 1980) << 25) | (DATE[1] << 21) | (DATE[2] << 16) | (DATE[3] << 11) | (DATE[4] << 5) | (DATE[5] // 2)

# Members whose names try to leave the folder they are extracted into, or
# to become something other than a plain file.
HOSTILE = [
    ("../escape-parent.txt", b"parent\n"),
    ("/abs/escape-absolute.txt", b"absolute\n"),
    ("C:\\escape-drive.txt", b"drive\n"),
    ("..\\escape-backslash.txt", b"backslash\n"),
    ("control\x01name.txt", b"control\n"),
    ("folder/..", b"dotdot\n"),
    ("good.txt", b"good\n"),
]
LINK_NAME = "link-to-outside"
LINK_TARGET = "../../outside-target.txt"


def path(name):
    return os.path.join(HERE, name)


def zip_member(archive, name, data, unix_mode=0o100644):
    info = zipfile.ZipInfo(name, DATE)
    info.create_system = 3
    info.external_attr = unix_mode << 16
    info.compress_type = zipfile.ZIP_STORED
    archive.writestr(info, data)


def make_zips():
    with zipfile.ZipFile(path("hostile-names.zip"), "w") as archive:
        for name, data in HOSTILE:
            zip_member(archive, name, data)
        zip_member(archive, LINK_NAME, LINK_TARGET.encode(), 0o120777)
    with zipfile.ZipFile(path("same-bare-names.zip"), "w") as archive:
        zip_member(archive, "one/same.txt", b"first of the same name\n")
        zip_member(archive, "two/same.txt", b"second of the same name\n")


def make_aes_zip():
    lib = ctypes.CDLL(ctypes.util.find_library("archive"))
    lib.archive_write_new.restype = ctypes.c_void_p
    lib.archive_entry_new.restype = ctypes.c_void_p
    for fn in ("archive_write_set_format_zip", "archive_write_open_filename", "archive_write_set_options",
               "archive_write_set_passphrase", "archive_write_header", "archive_write_close",
               "archive_write_free", "archive_write_add_filter_none"):
        getattr(lib, fn).argtypes = [ctypes.c_void_p] + ([ctypes.c_char_p] if fn in (
            "archive_write_open_filename", "archive_write_set_options", "archive_write_set_passphrase") else
            [ctypes.c_void_p] if fn == "archive_write_header" else [])
    lib.archive_write_data.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
    lib.archive_entry_set_pathname.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.archive_entry_set_size.argtypes = [ctypes.c_void_p, ctypes.c_int64]
    lib.archive_entry_set_filetype.argtypes = [ctypes.c_void_p, ctypes.c_uint]
    lib.archive_entry_set_perm.argtypes = [ctypes.c_void_p, ctypes.c_uint]
    lib.archive_entry_set_mtime.argtypes = [ctypes.c_void_p, ctypes.c_int64, ctypes.c_long]
    lib.archive_entry_free.argtypes = [ctypes.c_void_p]
    a = lib.archive_write_new()
    assert lib.archive_write_set_format_zip(a) == 0
    assert lib.archive_write_set_options(a, b"zip:encryption=aes256") == 0
    assert lib.archive_write_set_passphrase(a, b"aes-secret") == 0
    assert lib.archive_write_open_filename(a, path("aes256.zip").encode()) == 0
    for name, data in (("plain-looking.txt", b"Behold, the words within are kept under AES.\n" * 20),):
        e = lib.archive_entry_new()
        lib.archive_entry_set_pathname(e, name.encode())
        lib.archive_entry_set_size(e, len(data))
        lib.archive_entry_set_filetype(e, 0o100000)
        lib.archive_entry_set_perm(e, 0o644)
        lib.archive_entry_set_mtime(e, 1083827290, 0)
        assert lib.archive_write_header(a, e) == 0
        assert lib.archive_write_data(a, data, len(data)) == len(data)
        lib.archive_entry_free(e)
    assert lib.archive_write_close(a) == 0
    lib.archive_write_free(a)


# ---- RAR 2.9 ----

def rar4_block(kind, flags, body, data=b""):
    header = struct.pack("<BHH", kind, flags, 7 + len(body)) + body
    return struct.pack("<H", zlib.crc32(header) & 0xFFFF) + header + data


def rar4_file(name, data, host=0, attr=0x20):
    body = struct.pack("<IIBIIBBHI", len(data), len(data), host, zlib.crc32(data), DOS_TIME, 20, 0x30,
                       len(name), attr) + name
    return rar4_block(0x74, 0x8000, body, data)


def rar4_archive(members):
    out = b"Rar!\x1a\x07\x00" + rar4_block(0x73, 0, b"\x00" * 6)
    for member in members:
        out += rar4_file(*member)
    return out + rar4_block(0x7B, 0x4000, b"")


def make_rar4():
    members = [(name.encode("latin-1"), data) for name, data in HOSTILE]
    members.append((LINK_NAME.encode(), LINK_TARGET.encode(), 3, 0o120777))
    with open(path("hostile-names.rar"), "wb") as f:
        f.write(rar4_archive(members))
    # A name in the OEM code page 866 ("Сказка.txt"), as DOS packers stored it.
    with open(path("oem-name.rar"), "wb") as f:
        f.write(rar4_archive([(bytes.fromhex("91aaa0a7aaa02e747874"), b"A tale in a DOS name.\r\n")]))


# ---- RAR5 ----

def vint(value):
    out = b""
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out += bytes([byte | 0x80])
        else:
            return out + bytes([byte])


def rar5_block(body, data=b""):
    sized = vint(len(body)) + body
    return struct.pack("<I", zlib.crc32(sized)) + sized + data


def rar5_file(name, data, flags=0x0004 | 0x0002):
    body = vint(2) + vint(0x0002) + vint(len(data))
    body += vint(flags) + vint(len(data)) + vint(0o100644) + struct.pack("<I", 1083827290)
    body += struct.pack("<I", zlib.crc32(data)) + vint(0) + vint(1) + vint(len(name)) + name
    return rar5_block(body, data)


def make_rar5():
    out = b"Rar!\x1a\x07\x01\x00" + rar5_block(vint(1) + vint(0) + vint(0))
    out += rar5_file("книга.txt".encode(), "Глава первая.\n".encode() * 4)
    out += rar5_file(b"docs/notes.txt", b"Notes kept in a folder.\n")
    out += rar5_block(vint(5) + vint(0) + vint(0))
    with open(path("stored.rar5.rar"), "wb") as f:
        f.write(out)


if __name__ == "__main__":
    make_zips()
    make_aes_zip()
    make_rar4()
    make_rar5()
