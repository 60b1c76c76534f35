#!/usr/bin/python3
"""Independent reader of resource files for the tests.

Prints the header, the types and every live resource of a resource file, and
checks that every structure lies inside the file and that no two overlap.
With --compact it also checks that the parts fill the file without a gap.
Exit status 1 (with a message on standard error) when a check fails.

Output lines:
  header SIG VERSION CALLERVERSION PLATFORM LAYOUTFLAG TITLE
  layout W0 .. W8
  type TYPE COUNT DIROFFSET
  res TYPE ID SIZE OFFSET ALIAS|-
"""
import struct
import sys


def fail(text):
    sys.stderr.write(text + "\n")
    sys.exit(1)


def typetext(v):
    return struct.pack(">I", v).decode("latin-1")


def main():
    args = sys.argv[1:]
    compact = "--compact" in args
    name = [a for a in args if not a.startswith("--")][0]
    data = open(name, "rb").read()
    if len(data) < 340:
        fail("short header")
    title = data[:64].split(b"\x1a")[0]
    version, callerversion, sig, tt_off, tt_count, platform, lflag = struct.unpack_from("<iiIIIii", data, 64)
    layout = struct.unpack_from("<9i", data, 92)
    if sig not in (0x72466C35, 0x7246696C):
        fail("bad signature")
    print("header %s %d %d %d %d %s" % (typetext(sig), version, callerversion, platform, lflag,
                                        title.decode("latin-1")))
    print("layout " + " ".join(str(w) for w in layout))
    parts = [(0, 340, "header")]
    if tt_count:
        parts.append((tt_off, 24 * tt_count, "type table"))
    aliasform = lflag & 1
    aliases = {}
    types = []
    for i in range(tt_count):
        flags, tid, count, dir_off = struct.unpack_from("<IIII", data, tt_off + 24 * i)
        if flags & 1:
            continue
        types.append((tid, count, dir_off))
        if count:
            parts.append((dir_off, 32 * count, "directory " + typetext(tid)))
    for tid, count, dir_off in types:
        print("type %s %d %d" % (typetext(tid), count, dir_off))
    # The alias tables of an 'rFl5' file, by type: (hash, number) -> text.
    resources = []
    for tid, count, dir_off in types:
        for k in range(count):
            e = dir_off + 32 * k
            if e + 32 > len(data):
                fail("directory beyond the end")
            flags, rid, off, size = struct.unpack_from("<IiII", data, e)
            if flags:
                continue
            resources.append((tid, rid, off, size, data[e + 16:e + 32]))
            parts.append((off, size, "data %s %d" % (typetext(tid), rid)))
    for tid, rid, off, size, field in resources:
        if tid != 0x416C6961 or not aliasform:
            continue
        blob = data[off:off + size]
        n = struct.unpack_from("<I", blob, 4)[0]
        pos = 8
        for _ in range(n):
            info = struct.unpack_from("<I", blob, pos)[0]
            h, num, res_id = struct.unpack_from("<IIi", blob, pos + 4)
            pos += 4 + 4 * info
            tlen = struct.unpack_from("<I", blob, pos)[0]
            text = blob[pos + 4:pos + 4 + tlen].split(b"\0")[0].decode("latin-1")
            pos += 4 + ((tlen + 3) & ~3)
            aliases[(rid & 0xFFFFFFFF, h, num)] = text
    for tid, rid, off, size, field in resources:
        if aliasform:
            h, num, length = struct.unpack_from("<III", field, 0)
            alias = aliases.get((tid, h, num), "?") if length else "-"
        else:
            alias = field.split(b"\0")[0].decode("latin-1") or "-"
        print("res %s %d %d %d %s" % (typetext(tid), rid, size, off, alias))
    parts.sort()
    end = 0
    for off, size, what in parts:
        if off + size > len(data):
            fail("%s runs off the end of the file" % what)
        if off < end:
            fail("%s overlaps the part before it" % what)
        if compact and off != end:
            fail("gap before %s" % what)
        end = max(end, off + size)
    if compact and end != len(data):
        fail("free space at the end of the file")


main()
