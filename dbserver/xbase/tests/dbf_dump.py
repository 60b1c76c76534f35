#!/usr/bin/python3
"""Dumps a dbf table through an independent reader, for the kit's tests.

usage: dbf_dump.py dbfread|dbf TABLE

Prints "H version count" for the header, then one line per record:
"R" or "D" (deleted), then each field value after a tab: text without
trailing blanks, numbers "%.4f", dates CCYYMMDD, logicals T/F/?, memo text
with newlines as \\n; fields of other types are left out.
"""
import datetime
import struct
import sys


def fmt(v):
    if v is None:
        return "?"
    if isinstance(v, bool):
        return "T" if v else "F"
    if isinstance(v, (int, float)):
        return "%.4f" % float(v)
    if isinstance(v, datetime.date):
        return v.strftime("%Y%m%d")
    if isinstance(v, bytes):
        v = v.decode("latin-1")
    # dbfread counts a dBase IV memo length without the 8-byte block head,
    # so it reads 8 bytes of the block's zero padding after the text.
    return str(v).rstrip("\0").rstrip(" ").replace("\n", "\\n").replace("\r", "\\r")


def with_dbfread(path):
    import dbfread
    t = dbfread.DBF(path, load=True, char_decode_errors="replace", encoding="latin-1")
    with open(path, "rb") as f:
        head = f.read(8)
    print("H %02x %d" % (head[0], struct.unpack("<I", head[4:8])[0]))
    names = [f.name for f in t.fields if f.type in "CDNFLM"]
    # dbfread lists live and deleted records apart; put them back in file order.
    live, dead = list(t.records), list(t.deleted)
    with open(path, "rb") as f:
        data = f.read()
    hl = struct.unpack("<H", data[8:10])[0]
    rl = struct.unpack("<H", data[10:12])[0]
    count = min(struct.unpack("<I", data[4:8])[0], (len(data) - hl) // rl)
    li = di = 0
    for i in range(count):
        if data[hl + i * rl] == 0x2A:
            r, mark = dead[di], "D"
            di += 1
        else:
            r, mark = live[li], "R"
            li += 1
        print(mark + "".join("\t" + fmt(r[n]) for n in names))


def with_dbf(path):
    import dbf
    t = dbf.Table(path)
    t.open(dbf.READ_ONLY)
    with open(path, "rb") as f:
        head = f.read(8)
    print("H %02x %d" % (head[0], len(t)))
    names = [n for n in t.field_names if t.field_info(n)[0] in (ord(c) for c in "CDNFLM")]
    for r in t:
        mark = "D" if dbf.is_deleted(r) else "R"
        vals = []
        for n in names:
            v = r[n]
            if isinstance(v, dbf.Date) or type(v).__name__ == "Date":
                v = v._date if hasattr(v, "_date") else v
                v = None if v is None else v
            if t.field_info(n)[0] == ord("M") and v in ("", b""):
                v = None  # an empty memo, as dbfread gives it
            vals.append(fmt(v))
        print(mark + "".join("\t" + x for x in vals))
    t.close()


if __name__ == "__main__":
    (with_dbfread if sys.argv[1] == "dbfread" else with_dbf)(sys.argv[2])
