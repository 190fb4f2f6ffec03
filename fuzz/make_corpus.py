#!/usr/bin/env python3
"""Writes the seed corpora of the text and picture targets (corpus/<name>/)
from the shipped models and a few made-up edge files. The binary seeds of
`converter` and `archive` are the converter's "S" output for the old-layout
pack seed (files 3 and 36) and for files 3, 12, 20 and 36 of the same model,
plus that binary cut to its file header (128 bytes) and to 180 bytes."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
DEFAULT = os.path.join(TOP, "resources/models/ECR/QV710/DEFAULT")


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def shipped(rel):
    with open(os.path.join(TOP, rel), "rb") as f:
        return f.read()


def program(no):
    with open(os.path.join(DEFAULT, "FILE%03dP.TXT" % no), "rb") as f:
        return f.read()


# Private-profile files.
put("profile", "hardware.had", shipped("resources/models/ECR/QV710/QV710_70.HAD"))
put("profile", "models.ini", shipped("resources/models/MODELS.INI"))
put("profile", "empty.ini", b"")
put("profile", "edges.ini",
    "; comment\r\n[ Sec ]\r\nKey = \"quoted value\" \r\nkey=second\r\n'single'\r\n[sec]\nA='x'\n"
    "NUM=-0042abc\r\n[]\r\n=novalue\r\n[Open\r\nLONG=" + "x" * 300 + "\r\n[FUZZ]\r\nKEY=old\r\n")
put("profile", "crlf-only.ini", "\r\n\r\r\n[A]\rB=C\r")

# Program text files.
for no in (3, 20, 36):
    put("pgmtext", "FILE%03dP.TXT" % no, program(no))
put("pgmtext", "no-line-end", "\"C\",\"n:P0003:\"\r\n\"H\",\"QV710\"\r\n0001,\"06\"")
put("pgmtext", "header-no-crlf", "\"C\",\"n:P0003:\"")
put("pgmtext", "six-digits", "\"H\"\r\n000001,\"AB\"\r\n000002,\"CD\"\r\n000003,\"E\"\r\n")
put("pgmtext", "trailing-line", "0001,\"A\"\r\n0002,\"B\"\r\n9999,\"C\"\r\n")

# Program item layer: first byte picks the file (3, 12, 20, 36).
for sel, no in enumerate((3, 12, 20, 36)):
    put("pgmitem", "FILE%03d" % no, bytes([sel]) + program(no))
put("pgmitem", "FILE020-bad-values",
    b"\x02" + program(20).replace(b'"0000","01"', b'"EE0X","1,"', 2))


# Pack text files (the splitter), old and new layout, and broken ones.
def body(no):
    return b"\r\n".join(program(no).split(b"\r\n")[1:])


put("pack", "old-layout", b'"C","n:P0092:"\r\n' + body(3) + body(36))
h, f3 = program(3).split(b"\r\n")[1:3]
f36 = program(36).split(b"\r\n")[2]
rec3 = b"\r\n".join(program(3).split(b"\r\n")[3:])
rec36 = b"\r\n".join(program(36).split(b"\r\n")[3:])
put("pack", "new-layout",
    b'"C","n:P0092:"\r\n' + h.replace(b'"H"', b'"h"') + b"\r\n" + f3.replace(b'"F"', b'"f"') + b"\r\n" + rec3 +
    f36.replace(b'"F"', b'"f"') + b"\r\n" + rec36)
put("pack", "bad-name", b'"C","n:P0092:"\r\n"H","QV710"\r\n"F","FILE/../P.TXT","1","4"\r\n0001,"06"\r\n')
put("pack", "record-first", b'0001,"06"\r\n"H","QV710"\r\n')


# Pictures (BMP): 1, 8 (and RLE8), 24 bits, a core header and 16-bit bit fields.
def bmp(width, height, bits, pixels, palette=b"", compression=0, header=40, masks=b""):
    extra = masks if compression == 3 else b""
    offset = 14 + header + len(extra) + len(palette)
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                           len(palette) // 4, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + extra + palette + pixels


mono = b"\x00\x00\x00\x00\xff\xff\xff\x00"
put("bmp", "mono-8x4.bmp", bmp(8, 4, 1, b"\xaa\x00\x00\x00\x55\x00\x00\x00\xff\x00\x00\x00\x00\x00\x00\x00", mono))
grey = b"".join(bytes([i, i, i, 0]) for i in range(0, 256, 64))
put("bmp", "pal8-4x2.bmp", bmp(4, 2, 8, b"\x00\x01\x02\x03\x03\x02\x01\x00", grey))
put("bmp", "rle8-4x2.bmp", bmp(4, 2, 8, b"\x04\x01\x00\x00\x02\x02\x02\x03\x00\x01", grey, compression=1))
put("bmp", "rgb24-2x2-topdown.bmp", bmp(2, -2, 24, b"\x00\x00\xff\xff\xff\xff\x00\x00\x10\x20\x30\x40\x00\x00"))
put("bmp", "core-1bit.bmp", bmp(8, 2, 1, b"\xf0\x00\x00\x00\x0f\x00\x00\x00", b"\x00\x00\x00\xff\xff\xff", header=12))
put("bmp", "bitfields16-2x1.bmp",
    bmp(2, 1, 16, b"\x1f\x00\xe0\x07", compression=3, masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)))
put("bmp", "truncated.bmp", b"BM\x10\x00")

# CSV files.
put("csvreader", "plain.csv", "1,\"COFFEE\",350\r\n2,\"TEA, hot\",\"\"\"x\"\"\"\r\n3,,\r\n")
put("csvreader", "utf8-bom.csv", b"\xef\xbb\xbfno,name\nfr\xc3\xa9d,\xe2\x82\xac\n")
put("csvreader", "utf16le.csv", "\ufeffa,b\r\n\"c\r\nd\",e\r\n".encode("utf-16-le"))
put("csvreader", "cp1252.csv", b"caf\xe9,\x80\r\nlast")
put("csvreader", "open-quote.csv", '1,"never closed\r\n2,3\r\n')
put("csvreader", "cr-only.csv", "a,b\rc,d\r\r")

# CSV import: the first byte picks the program file (0 PLUs, 1 scanning PLUs,
# 2 clerks, 3 settings; +4: the export starts with the titles row).
def head_lines(no, records):
    lines = program(no).split(b"\r\n")
    return b"\r\n".join(lines[:3 + records]) + b"\r\n"


def spreadsheet(text, separator=b","):
    # As a spreadsheet saves an export: numbers without leading zeros, texts
    # without trailing blanks, only texts quoted.
    out = []
    for line in text.split(b"\r\n"):
        if not line:
            continue
        values = []
        for value in line.split(b","):
            bare = value.strip(b'"')
            if bare.isdigit():
                values.append(str(int(bare)).encode())
            elif value.startswith(b'"'):
                values.append(b'"' + bare.rstrip(b" ") + b'"')
            else:
                values.append(bare)
        out.append(separator.join(values))
    return b"\n".join(out) + b"\n"


put("csvimport", "plu-export", b"\x00" + head_lines(2, 6))
put("csvimport", "plu-sheet-titles", b"\x04" + spreadsheet(head_lines(2, 4)))
put("csvimport", "scan-semicolons", b"\x01" + spreadsheet(head_lines(4, 4), b";"))
put("csvimport", "clerks-bom", b"\x02\xef\xbb\xbf" + spreadsheet(program(20)))
put("csvimport", "settings", b"\x03" + program(3))
put("csvimport", "nul-in-name", b"\x00" + head_lines(2, 1).replace(b"Whole", b"Who\x00le"))
put("csvimport", "tab-quote", b"\x00" + head_lines(2, 1).replace(b"Whole", b'Wh\t"ole'))
