#!/usr/bin/python3
"""Reads catalog tables through Debian's dbf readers, for the catalog tests.

usage: catalog_dump.py schema TABLE   fields as "NAME TYPE LENGTH DECIMALS",
                                      by dbfread, then "--", then by dbf
       catalog_dump.py live TABLE     the live records, "RECNO" and each
                                      field's raw text after a tab
"""
import struct
import sys


def schema(path):
    import dbf
    import dbfread
    t = dbfread.DBF(path, load=False)
    for f in t.fields:
        print("%s %s %d %d" % (f.name, f.type, f.length, f.decimal_count))
    print("--")
    d = dbf.Table(path)
    d.open(dbf.READ_ONLY)
    for n in d.field_names:
        info = d.field_info(n)
        print("%s %s %d %d" % (n.upper(), chr(info[0]), info[1], info[2]))
    d.close()


def live(path):
    import dbfread
    t = dbfread.DBF(path, load=False, raw=True)
    with open(path, "rb") as f:
        data = f.read()
    hl = struct.unpack("<H", data[8:10])[0]
    rl = struct.unpack("<H", data[10:12])[0]
    count = struct.unpack("<I", data[4:8])[0]
    records = iter(t.records)
    for i in range(count):
        if data[hl + i * rl] == 0x2A:
            continue
        r = next(records)
        print(str(i + 1) + "".join("\t" + r[f.name].decode("latin-1") for f in t.fields))


if __name__ == "__main__":
    (schema if sys.argv[1] == "schema" else live)(sys.argv[2])
