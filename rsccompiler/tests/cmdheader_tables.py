#!/usr/bin/python3
"""Resource files with command tables for the header generator's tests, built
byte by byte as the compiler writes them: long words in the platform's long
order, the flag word of an entry as a bit-field unit (least significant byte
first under every order), names as a long count with the terminating zero
included, each entry padded to a multiple of 4. Platform files other than the
native one get the data definition of each command-table type.

    cmdheader_tables.py OUTDIR     writes <case>.native.rsc and <case>.sparc.rsc
"""
import struct
import sys

PLATFORMS = {
    # id, layout (alignments of char, short, long, int, float, double; orders
    # of short, long, double), long byte order for struct
    "native": (10, (1, 2, 4, 4, 4, 8, 0, 0, 0), "<"),
    "sparc": (4, (1, 2, 4, 4, 4, 8, 1, 2, 1), ">"),
}

TITLE = b"Tavromesquin Resource File - Version 5.0"


def four(text):
    return struct.unpack(">I", text.encode("latin-1"))[0]


CMDT = four("CmdT")
CMDX = four("CmdX")
DDEF = four("dDef")


def entry(name, number, cls=0, req=False, sub=0):
    return (name, number, cls, req, sub)


def table_bytes(type_id, entries, order, flag_order, count=None, name_lengths=None):
    """One command table; count and name_lengths override the true values.
    flag_order is "<" for a flag word of bit fields, the long order for one
    declared as a single long."""
    out = struct.pack(order + "I", len(entries) if count is None else count)
    for i, (name, number, cls, req, sub) in enumerate(entries):
        raw = name.encode("latin-1") + b"\0"
        length = len(raw) if not name_lengths or name_lengths[i] is None else name_lengths[i]
        if type_id == CMDX:
            flags = (cls & 0x3F) | (0x100 if req else 0)
            body = struct.pack(order + "iI", number, sub) + struct.pack(flag_order + "I", flags)
        else:
            flags = (sub & 0xFF) | ((cls & 0x3F) << 8) | (0x10000 if req else 0)
            body = struct.pack(order + "I", number) + struct.pack(flag_order + "I", flags)
        body += struct.pack(order + "I", length) + raw
        body += b"\0" * (-len(body) % 4)
        out += body
    return out


def data_def(type_id, layout):
    """The definition of a command table: entry count, then an open array of
    entry structs (number, [sub-table id,] flag unit, name count, names)."""
    long_align, long_order = layout[2], layout[7]
    words = 4 if type_id == CMDX else 3
    items = [(3, long_align, long_order, 15), (5, 0, 0, words + 3), (7, long_align, 0, 3),
             (3, long_align, long_order, 15)]
    items += [(3, long_align, long_order, 1)] * (words - 1)
    items += [(5, 0, 0, 1), (1, 1, 0, 1), (8, long_align, 3, 3)]
    return struct.pack("<I", len(items)) + b"".join(struct.pack("<4i", *i) for i in items)


def resource_file(platform, resources):
    """resources: (type id, id, bytes) in the order of compilation."""
    pid, layout, _ = PLATFORMS[platform]
    data = b""
    placed = []  # (type, id, offset, size)
    types = []
    for type_id, rid, blob in resources:
        data += b"\0" * (-(340 + len(data)) % 4)
        placed.append((type_id, rid, 340 + len(data), len(blob)))
        data += blob
        if type_id not in types:
            types.append(type_id)
    body = b""
    type_table = b""
    for t in types:
        entries = sorted((p for p in placed if p[0] == t), key=lambda p: p[1])
        dir_offset = 340 + len(data) + len(body)
        for _, rid, off, size in entries:
            body += struct.pack("<IiII", 0, rid, off, size) + b"\0" * 16
        type_table += struct.pack("<IIII", 0, t, len(entries), dir_offset) + b"\0" * 8
    table_offset = 340 + len(data) + len(body)
    header = TITLE + b"\x1a"
    header += b"\0" * (64 - len(header))
    header += struct.pack("<iiIIIii", 0x500, 0, four("rFl5"), table_offset, len(types), pid, 1)
    header += struct.pack("<9i", *layout)
    header += b"\0" * (340 - len(header))
    return header + data + body + type_table


# The cases: each a list of (type id, id, entries[, count override[, name
# length overrides]]) in the order of compilation.
ORDER_CASE = [
    (four("Othr"), 1, None),
    (CMDT, 2, [entry("line", 2), entry("arc", 3), entry("circle", 0x7F, 40)]),
    (CMDT, 1, [entry("place", 1, 1, sub=2), entry("view", 2, 2, req=True, sub=3), entry("Quit", 0x80, 28),
               entry("Zero", 4, 0)]),
    (CMDT, 3, [entry("zoom", 1, 0, sub=4), entry("pan", 2, 27)]),
    (CMDT, 4, [entry("in", 1, 0, req=True, sub=5), entry("out", 2, 0)]),
    (CMDT, 5, [entry("fast", 3, 0, sub=6)]),
    (CMDT, 6, [entry("deepest", 3, 0)]),
    (CMDT, 7, [entry("unreached", 9, 9)]),
    (CMDX, 20, [entry("ext", 1, 1, sub=21), entry("extreq", 2, 5, req=True, sub=22)]),
    (CMDX, 21, [entry("one", 5, 0)]),
    (CMDX, 22, [entry("two", 6, 63)]),
]

CASES = {
    "tables": ORDER_CASE,
    # Six levels: the sixth table is entered from the fifth.
    "sixlevels": [
        (CMDT, 1, [entry("a", 1, 1, sub=2), entry("after", 2, 1)]),
        (CMDT, 2, [entry("b", 1, 0, sub=3)]),
        (CMDT, 3, [entry("c", 1, 0, sub=4)]),
        (CMDT, 4, [entry("d", 1, 0, sub=5)]),
        (CMDT, 5, [entry("e", 1, 0, sub=6)]),
        (CMDT, 6, [entry("f", 1, 0)]),
    ],
    # A sub-table that no resource provides.
    "missingsub": [(CMDT, 1, [entry("a", 1, 1, sub=9), entry("b", 2, 1)])],
    # A name length beyond the resource.
    "nameoverrun": [(CMDT, 1, [entry("a", 1, 1), entry("bb", 2, 1)], None, [None, 4000])],
    # An entry count beyond the resource.
    "countoverrun": [(CMDT, 1, [entry("a", 1, 1)], 0x40000000)],
    # Four entries counted, two present (with room for the fixed words of
    # more).
    "shortentries": [(CMDT, 1, [entry("a" * 13, 1, 1), entry("b" * 13, 2, 1)], 4)],
    # A name of 200 characters and a name without its terminating zero.
    "longname": [(CMDT, 1, [entry("n" * 200, 1, 3), entry("last", 2, 3)], None, [None, 4])],
    # Numbers wider than their level's field.
    "spill": [
        (CMDT, 1, [entry("top", 0x102, 1, sub=2), entry("next", 1, 1)]),
        (CMDT, 2, [entry("wide", 0x1FF, 0), entry("plain", 1, 0)]),
    ],
    # No command table at all.
    "nocmd": [(four("Othr"), 1, None)],
}


# Cases whose flag word is declared as one long.
LONG_FLAG_CASES = {"longflags": ORDER_CASE}


def build(case, platform):
    _, _, order = PLATFORMS[platform]
    flag_order = order if case in LONG_FLAG_CASES else "<"
    resources = []
    ddefs = []
    for spec in {**CASES, **LONG_FLAG_CASES}[case]:
        type_id, rid, entries = spec[:3]
        if entries is None:
            blob = struct.pack(order + "I", 0x12345678)
        else:
            blob = table_bytes(type_id, entries, order, flag_order, *spec[3:])
        resources.append((type_id, rid, blob))
        if platform != "native" and type_id not in ddefs:
            ddefs.append(type_id)
            if entries is not None:
                resources.append((DDEF, type_id, data_def(type_id, PLATFORMS[platform][1])))
            else:
                resources.append((DDEF, type_id, struct.pack("<I4i", 1, 3, 4, 2, 14)))
    return resource_file(platform, resources)


def main():
    out = sys.argv[1]
    for case in {**CASES, **LONG_FLAG_CASES}:
        for platform in PLATFORMS:
            with open(f"{out}/{case}.{platform}.rsc", "wb") as f:
                f.write(build(case, platform))


if __name__ == "__main__":
    main()
