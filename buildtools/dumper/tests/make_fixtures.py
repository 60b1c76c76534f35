#!/usr/bin/python3
"""Writes the resource files fennic's tests run on, byte by byte with struct
(independent of the tool library's writer).

  make_fixtures.py OUTDIR

Every file is laid out as a resource file is: header, data blocks, one
directory per type, the type table at the end; each fixture then bends one
thing (a gap, an overlap, a wrapping count ...).
"""
import os
import struct
import sys

RFL5 = 0x72466C35
RFIL = 0x7246696C
TITLE = b"Tavromesquin Resource File - Version 5.0"
NATIVE = (1, 2, 4, 4, 4, 8, 0, 0, 0)
SPARC = (1, 2, 4, 4, 4, 8, 1, 2, 1)


def fourcc(text):
    return struct.unpack(">I", text.encode("latin-1"))[0]


def header(sig, platform, lflag, layout, tt_off, tt_count):
    h = bytearray(340)
    h[:len(TITLE)] = TITLE
    h[len(TITLE)] = 0x1A
    struct.pack_into("<iiIIIii", h, 64, 0x500, 0, sig, tt_off, tt_count, platform, lflag)
    struct.pack_into("<9i", h, 92, *layout)
    return h


def ddef(items):
    return struct.pack("<i", len(items)) + b"".join(struct.pack("<4i", *i) for i in items)


class File:
    """types: list of (type text, [(id, data, alias text or None)])."""

    def __init__(self, sig=RFL5, platform=10, lflag=1, layout=NATIVE):
        self.sig, self.platform, self.lflag, self.layout = sig, platform, lflag, layout
        self.types = []
        self.gap_after_data = 0

    def add(self, type_text, rid, data, alias=None):
        for t, entries in self.types:
            if t == type_text:
                entries.append((rid, data, alias))
                return self
        self.types.append((type_text, [(rid, data, alias)]))
        return self

    def build(self, bend=None):
        """bend(kind, record) may change each record before it is packed:
        kind 'entry' gets [flags, id, offset, size], 'type' [flags, type,
        count, dir offset], 'header' [type-table offset, count]."""
        bend = bend or (lambda kind, rec: None)
        body = bytearray()
        placed = []
        for t, entries in self.types:
            recs = []
            for rid, data, alias in sorted(entries, key=lambda e: e[0]):
                recs.append((rid, 340 + len(body), len(data), alias))
                body += data
            placed.append((t, recs))
        body += b"\0" * self.gap_after_data
        dirs = []
        for t, recs in placed:
            off = 340 + len(body)
            for rid, doff, size, alias in recs:
                rec = [0, rid, doff, size]
                bend("entry", rec)
                field = (alias or "").encode("latin-1")[:16].ljust(16, b"\0")
                body += struct.pack("<IiII", *rec) + field
            dirs.append([0, fourcc(t), len(recs), off])
        tt_off = 340 + len(body)
        for rec in dirs:
            bend("type", rec)
            body += struct.pack("<IIII", *rec) + b"\0" * 8
        hdr = [tt_off, len(dirs)]
        bend("header", hdr)
        return bytes(header(self.sig, self.platform, self.lflag, self.layout, hdr[0], hdr[1])) + bytes(body)


LONGS_BE = [(3, 4, 2, 0), (3, 4, 2, 0)]
LONGS_LE = [(3, 4, 0, 0), (3, 4, 0, 0)]
# One item of each printed form (see the data-definition printer test).
PRINTER_ITEMS = [
    (3, 4, 0, 14),   # FIRSTMEM | S_ALIGN(DTYPE_LONG) }
    (3, 4, 0, 15),   # ... | ARRAYMEM}
    (2, 2, 1, 0),    # 0}
    (1, 1, 0, 1),    # ARRAYMEM}
    (4, 8, 2, 0),    # ATTR_D_VD
    (3, 4, 7, 82),   # attribute and S_ALIGN codes without a name
    (5, 0, 3, 2),    # array
    (6, 0, 0, 0),    # void
    (7, 4, 0, 3),    # struct
    (8, 4, 3, 3),    # endstruct
    (9, 1, 2, 3),    # unknown code: separator only
    (7, 4, 0, 99),   # struct with an unnamed type code
]


def message_list(entries):
    out = struct.pack("<ii", 1, len(entries))
    for number, text in entries:
        t = text + b"\0"
        member = struct.pack("<iii", 1, number, len(t)) + t
        out += member + b"\0" * (-len(member) % 4)
    return out


def basic():
    f = File()
    f.add("Msgs", 1, b"Hello, world!\n\0")
    f.add("Msgs", 2, bytes(range(0, 40)))
    f.add("dDef", fourcc("Msgs"), ddef(LONGS_LE))
    return f


def fixtures():
    out = {}
    out["basic.rsc"] = basic().build()
    out["tl_over.rsc"] = out["basic.rsc"][:-1]
    out["zero_types.rsc"] = bytes(header(RFL5, 10, 1, NATIVE, 340, 0))

    g = basic()
    g.gap_after_data = 8
    out["gap.rsc"] = g.build()

    def overlap(kind, rec):
        if kind == "entry" and rec[1] == 2:
            rec[2] -= 4
    out["overlap.rsc"] = basic().build(overlap)

    def past_end(kind, rec):
        if kind == "entry" and rec[1] == 2:
            rec[3] = 100000
    out["past_end.rsc"] = basic().build(past_end)

    # 24 x 0x0AAAAAAB = 0x100000008: 8 in 32 bits.
    def wrap_types(kind, rec):
        if kind == "header":
            rec[1] = 0x0AAAAAAB
    out["wrap_types.rsc"] = basic().build(wrap_types)

    # 32 x 0x08000001 = 0x100000020: 32 in 32 bits.
    def wrap_dir(kind, rec):
        if kind == "type" and rec[1] == fourcc("Msgs"):
            rec[2] = 0x08000001
    out["wrap_dir.rsc"] = basic().build(wrap_dir)

    def wrap_data(kind, rec):
        if kind == "entry" and rec[1] == 2:
            rec[2], rec[3] = 0xFFFFFFF0, 0x20
    out["wrap_data.rsc"] = basic().build(wrap_data)

    def dir_off_end(kind, rec):
        if kind == "type" and rec[1] == fourcc("Msgs"):
            rec[3] = 0x7FFFFF00
    out["dir_off_end.rsc"] = basic().build(dir_off_end)

    # An extra type of no entries whose directory offset is 0.
    z = basic().build()
    tt_off, count = struct.unpack_from("<II", z, 76)
    z = bytearray(z + struct.pack("<IIII", 0, fourcc("Empt"), 0, 0) + b"\0" * 8)
    struct.pack_into("<I", z, 80, count + 1)
    out["empty_type_at_zero.rsc"] = bytes(z)

    r = File(sig=RFIL, platform=0, lflag=0, layout=(0,) * 9)
    r.add("Msgs", 1, b"one\0", "exactlysixteench")
    r.add("Msgs", 2, b"two\0", "short")
    r.add("Msgs", 3, b"three\0")
    out["rfil_alias.rsc"] = r.build()

    r10 = File(sig=RFIL, platform=10, lflag=0, layout=(0,) * 9)
    r10.add("Msgs", 1, b"one\0", "abc")
    out["rfil_platform10.rsc"] = r10.build()

    s = File(platform=4, layout=SPARC)
    s.add("Msgs", 7, bytes.fromhex("1122334455667788"))
    s.add("dDef", fourcc("Msgs"), ddef(LONGS_BE))
    out["sparc.rsc"] = s.build()

    d = File()
    d.add("Itms", 1, b"\0" * 4)
    d.add("dDef", fourcc("Itms"), ddef(PRINTER_ITEMS))
    d.add("Bad ", 1, b"\0" * 4)
    d.add("dDef", fourcc("Bad "), ddef([(3, 16, 0, 0)]))
    out["ddef_items.rsc"] = d.build()

    m = File()
    m.add("str#", 5, message_list([(1, b"first"), (-7, b"tab\there"), (300, b"")]))
    out["strlist.rsc"] = m.build()
    return out


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    for name, data in fixtures().items():
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
