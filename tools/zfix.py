#!/usr/bin/python3
"""Test kit for the application-language files.

The application language's compiler is not part of the kit, so the tests
make their own object files, module interfaces, object libraries and resource
files from JSON descriptions, and decode such files back into JSON.

  zfix.py write DESCRIPTION.json OUTPUT     write the file a description names
  zfix.py write - OUTPUT                    the description on standard input
  zfix.py decode FILE                       JSON of every header and table;
                                            exit 1 when an invariant fails

decode reads objects ('zont'), libraries ('zlnt'), module interfaces
('dint') and resource files ('rFl5' / 'rFil'); a 'ZelI' resource is read as
an application ('zint' header, relocation lists, command table and names,
exports, initializer lists, debug records). "problems" lists what breaks the
loader's invariants: chain sites outside their segment or looping, names
outside the name space, tables outside the file, a library directory that is
not what its members' symbol tables give, application reference sites whose
word does not lie inside the code (8 .. code size - 1) or the data
(8 .. total data size - 1).

Description of an object file ("type": "object"):
  extended      false: 80-byte header; true: 112-byte header with chain
                block and initializer block
  resourceId    default -1            major  default 4
  revision      default 0             format default 5 (5, 6 or 7)
  flags         extra bits of header byte 13 (bit 0 follows "extended")
  versionStamp  [major, minor, sub] or 0 (default)
  code, data    hex text, or a number of zero bytes
  dataSpace     whole data size (default: the size of data)
  commands      [[number, handler offset], ...]
  stack         default 0             entry  default -1
  debug         hex text of the debug block (default empty)
  initializers  extended only: three lists of data offsets
  symbols       list of
      name, kind (default 1), visibility (default 1), public (default
      false), command (default false), offset, size, extra (word 24),
      flags (the whole flags word, instead of kind .. command),
      nameOffset (points into the name space; the name is not added),
      codeSites: offsets in the code segment,
      dataSites: offsets in the data segment; in an extended object a site
                 may be [offset, addend]
    The writer threads the chains: in the code segment (and the data
    segment of a plain object) each site's word holds the next site's
    offset, the last -1; an extended object's data chain is a list of
    chain-block records {site, next record or -1} and each site holds
    its addend.
  raw           deliberate damage applied to the finished bytes:
      words {"offset": value} 32-bit little-endian words,
      halves {"offset": value} 16-bit words, bytes {"offset": value},
      patch [[offset, hex]], truncate n, append hex, unchecked true
      (sites outside their segment are allowed)

Module interface or export specification ("type": "dint"): major (0x400),
format (1), moduleKind (1 machine language, 3 export specification),
userVersion, moduleName, symbols [{name, entry (the module's name, default
the same), kind, flags}], raw.

Object library ("type": "library"): members [{name, and one of object
(a description), hex, text, file}], optional flags per member (default 2
for data longer than 4 bytes that begins with the object tag, else 0),
headerRest (hex of the header bytes 36-155), major (4), minor (0), raw.
The symbol directory is built from the members' bytes.

Resource file ("type": "resource"): title, signature ("rFl5" default, or
"rFil"), formatVersion, callerVersion, platform (10), layout (nine words,
default the native layout), resources [{type (four characters), id, one of
hex / text / file / object / library, alias (rFil only), flags}], raw.
"""

import json
import struct
import sys


def tag(text):
    """A four-character constant: first character in the most significant byte."""
    b = text.encode("latin-1")
    return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]


TAG_ZONT = tag("zont")
TAG_ZLNT = tag("zlnt")
TAG_DINT = tag("dint")
TAG_ZINT = tag("zint")
TAG_RFL5 = tag("rFl5")
TAG_RFIL = tag("rFil")
TAG_ZELI = tag("ZelI")
TAG_POOL = 0x50533130

OBJ_HEADER = 80
OBJ_HEADER_EXT = 112
SYMBOL_RECORD = 28
ARCHIVE_HEADER = 156
MEMBER_ENTRY = 20
MAX_DIRECTORY_NAME = 2043
NATIVE_LAYOUT = [1, 2, 4, 4, 4, 8, 0, 0, 0]
DEFAULT_TITLE = "Tavromesquin Resource File - Version 5.0"


class FixError(Exception):
    pass


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def s32_at(buf, off):
    return struct.unpack_from("<i", buf, off)[0]


def u32_at(buf, off):
    return struct.unpack_from("<I", buf, off)[0]


def u16_at(buf, off):
    return struct.unpack_from("<H", buf, off)[0]


def segment_bytes(spec):
    if spec is None:
        return bytearray()
    if isinstance(spec, int):
        return bytearray(spec)
    return bytearray.fromhex(spec)


def put_word(seg, off, value, what, unchecked):
    if off < 0 or off + 4 > len(seg):
        if unchecked:
            return
        raise FixError("%s site %d lies outside its segment of %d bytes" % (what, off, len(seg)))
    seg[off:off + 4] = u32(value)


def apply_raw(out, raw):
    if not raw:
        return bytes(out)
    out = bytearray(out)

    def grow(end):
        if end > len(out):
            out.extend(bytes(end - len(out)))

    for key, value in raw.get("words", {}).items():
        o = int(key, 0)
        grow(o + 4)
        out[o:o + 4] = u32(value)
    for key, value in raw.get("halves", {}).items():
        o = int(key, 0)
        grow(o + 2)
        out[o:o + 2] = struct.pack("<H", value & 0xFFFF)
    for key, value in raw.get("bytes", {}).items():
        o = int(key, 0)
        grow(o + 1)
        out[o] = value & 0xFF
    for o, hx in raw.get("patch", []):
        b = bytes.fromhex(hx)
        grow(o + len(b))
        out[o:o + len(b)] = b
    if "truncate" in raw:
        del out[raw["truncate"]:]
    if "append" in raw:
        out.extend(bytes.fromhex(raw["append"]))
    return bytes(out)


# ---------------------------------------------------------------------------
# Object files
# ---------------------------------------------------------------------------

def write_object(d):
    extended = bool(d.get("extended", False))
    raw = d.get("raw", {})
    unchecked = bool(raw.get("unchecked", False))
    code = segment_bytes(d.get("code"))
    data = segment_bytes(d.get("data"))
    used = {"code": set(), "data": set()}

    def claim(segname, site):
        words = used[segname]
        for b in range(site, site + 4):
            if b in words and not unchecked:
                raise FixError("%s site %d overlaps another site" % (segname, site))
            words.add(b)

    names = bytearray()
    symtab = bytearray()
    chain = bytearray()
    for sym in d.get("symbols", []):
        name_off = sym.get("nameOffset", len(names))
        if "nameOffset" not in sym:
            names += sym["name"].encode("latin-1") + b"\0"
        flags = sym.get("flags")
        if flags is None:
            flags = (sym.get("kind", 1) & 7) | ((sym.get("visibility", 1) & 3) << 3)
            if sym.get("public", False):
                flags |= 0x20
            if sym.get("command", False):
                flags |= 0x40
        code_sites = list(sym.get("codeSites", []))
        code_head = code_sites[0] if code_sites else -1
        for i, site in enumerate(code_sites):
            claim("code", site)
            nxt = code_sites[i + 1] if i + 1 < len(code_sites) else -1
            put_word(code, site, nxt, "code", unchecked)
        data_sites = list(sym.get("dataSites", []))
        data_head = -1
        if extended:
            if data_sites:
                data_head = len(chain)
            for i, site in enumerate(data_sites):
                addend = 0
                if isinstance(site, list):
                    site, addend = site
                claim("data", site)
                put_word(data, site, addend, "data", unchecked)
                nxt = len(chain) + 8 if i + 1 < len(data_sites) else -1
                chain += u32(site) + u32(nxt)
        else:
            if data_sites:
                data_head = data_sites[0]
            for i, site in enumerate(data_sites):
                if isinstance(site, list):
                    raise FixError("addends need an extended object")
                claim("data", site)
                nxt = data_sites[i + 1] if i + 1 < len(data_sites) else -1
                put_word(data, site, nxt, "data", unchecked)
        symtab += (u32(name_off) + u32(flags) + u32(code_head) + u32(data_head)
                   + u32(sym.get("offset", 0)) + u32(sym.get("size", 0)) + u32(sym.get("extra", 0)))

    commands = bytearray()
    for number, handler in d.get("commands", []):
        commands += u32(number) + u32(handler)
    debug = segment_bytes(d.get("debug"))

    header_size = OBJ_HEADER_EXT if extended else OBJ_HEADER
    pos = header_size
    layout = {}
    order = [("code", code), ("data", data), ("commands", commands), ("symbols", symtab),
             ("names", names), ("debug", debug)]
    if extended:
        order.append(("chain", chain))
    body = bytearray()
    for key, blob in order:
        layout[key] = (pos, len(blob))
        body += blob
        pos += len(blob)
    init_lists = d.get("initializers")
    if extended:
        if init_lists is None:
            layout["init"] = (pos, 0)
        else:
            if len(init_lists) != 3:
                raise FixError("initializers need three lists")
            block_off = pos
            list_pos = pos + 28
            pairs = bytearray()
            lists = bytearray()
            for lst in init_lists:
                pairs += u32(list_pos + len(lists)) + u32(4 * len(lst))
                for w in lst:
                    lists += u32(w)
            body += u32(3) + pairs + lists
            layout["init"] = (block_off, 28 + len(lists))

    h = bytearray(header_size)
    h[0:4] = u32(TAG_ZONT)
    h[4:8] = u32(d.get("resourceId", -1))
    h[8:10] = struct.pack("<H", d.get("major", 4))
    h[10:12] = struct.pack("<H", d.get("revision", 0) & 0xFFFF)
    h[12] = d.get("format", 5)
    h[13] = (d.get("flags", 0) & 0xFE) | (1 if extended else 0)
    stamp = d.get("versionStamp", 0)
    if stamp:
        h[16] = stamp[0]
        h[17] = stamp[1]
        h[18:20] = struct.pack("<H", stamp[2])
    h[20:24] = u32(d.get("dataSpace", len(data)))
    fields = [(24, "code"), (32, "data"), (40, "commands"), (48, "symbols"), (56, "names"), (72, "debug")]
    if extended:
        fields += [(80, "chain"), (88, "init")]
    for off, key in fields:
        h[off:off + 4] = u32(layout[key][0])
        h[off + 4:off + 8] = u32(layout[key][1])
    h[64:68] = u32(d.get("stack", 0))
    h[68:72] = u32(d.get("entry", -1))
    return apply_raw(h + body, raw)


def object_header(buf):
    """The header fields of an object (min(112, size) bytes read, the rest zero)."""
    h = bytes(buf[:OBJ_HEADER_EXT]).ljust(OBJ_HEADER_EXT, b"\0")
    f = {
        "tag": u32_at(h, 0), "resourceId": s32_at(h, 4), "major": u16_at(h, 8),
        "revision": u16_at(h, 10), "format": h[12], "flags": h[13],
        "versionStamp": [h[16], h[17], u16_at(h, 18)], "dataSpace": u32_at(h, 20),
        "code": [u32_at(h, 24), u32_at(h, 28)], "data": [u32_at(h, 32), u32_at(h, 36)],
        "commands": [u32_at(h, 40), u32_at(h, 44)], "symbols": [u32_at(h, 48), u32_at(h, 52)],
        "names": [u32_at(h, 56), u32_at(h, 60)], "stack": u32_at(h, 64), "entry": s32_at(h, 68),
        "debug": [u32_at(h, 72), u32_at(h, 76)],
    }
    f["extended"] = bool(f["flags"] & 1)
    if f["extended"]:
        f["chain"] = [u32_at(h, 80), u32_at(h, 84)]
        f["init"] = [u32_at(h, 88), u32_at(h, 92)]
    return f


def inside(region, total):
    off, size = region
    return off + size <= total


def name_at(names, off):
    if off >= len(names):
        return None
    end = names.find(b"\0", off)
    if end < 0:
        return None
    return names[off:end].decode("latin-1")


def walk_chain(seg, head, what, problems, step):
    """Sites of a chain; step(site) gives the next link or None when unreadable."""
    sites = []
    seen = set()
    link = head
    while link != -1:
        if link in seen:
            problems.append("%s chain loops at %d" % (what, link))
            break
        seen.add(link)
        nxt = step(link)
        if nxt is None:
            problems.append("%s chain link %d lies outside" % (what, link))
            break
        site, link = nxt
        sites.append(site)
    return sites


def decode_object(buf, problems, where="object"):
    f = object_header(buf)
    out = {"header": f}
    size = len(buf)
    hsize = OBJ_HEADER_EXT if f["extended"] else OBJ_HEADER
    if size < hsize:
        problems.append("%s: shorter than its header" % where)
        return out
    if f["major"] != 4 or f["format"] not in (5, 6, 7):
        problems.append("%s: bad version %d format %d" % (where, f["major"], f["format"]))
    regions = ["code", "data", "commands", "symbols", "names", "debug"]
    if f["extended"]:
        regions += ["chain", "init"]
    for r in regions:
        if not inside(f[r], size):
            problems.append("%s: %s block lies outside the file" % (where, r))
            return out
    code = buf[f["code"][0]:f["code"][0] + f["code"][1]]
    data = buf[f["data"][0]:f["data"][0] + f["data"][1]]
    names = buf[f["names"][0]:f["names"][0] + f["names"][1]]
    chain = buf[f["chain"][0]:f["chain"][0] + f["chain"][1]] if f["extended"] else b""
    if f["dataSpace"] < f["data"][1]:
        problems.append("%s: data space smaller than the initialised data" % where)
    cmds = buf[f["commands"][0]:f["commands"][0] + f["commands"][1]]
    out["commands"] = [[s32_at(cmds, i), s32_at(cmds, i + 4)] for i in range(0, len(cmds) - 7, 8)]
    for number, handler in out["commands"]:
        if handler < 0 or handler >= len(code):
            problems.append("%s: command %d handler outside the code" % (where, number))
    if f["entry"] != -1 and not 0 <= f["entry"] < len(code):
        problems.append("%s: entry point outside the code" % where)

    def seg_step(seg):
        def step(link):
            if link < 0 or link + 4 > len(seg):
                return None
            return link, s32_at(seg, link)
        return step

    def chain_step(link):
        if link < 0 or link + 8 > len(chain):
            return None
        site = s32_at(chain, link)
        if site < 0 or site + 4 > len(data):
            problems.append("%s: chain record %d names data site %d outside the data" % (where, link, site))
        return site, s32_at(chain, link + 4)

    syms = []
    st = buf[f["symbols"][0]:f["symbols"][0] + f["symbols"][1]]
    if len(st) % SYMBOL_RECORD:
        problems.append("%s: symbol table size is not a multiple of 28" % where)
    for i in range(0, len(st) - SYMBOL_RECORD + 1, SYMBOL_RECORD):
        noff, flags, ch, dh, off, sz, extra = struct.unpack_from("<IIiiiiI", st, i)
        nm = name_at(names, noff)
        if nm is None:
            problems.append("%s: symbol %d has no name inside the name space" % (where, i // SYMBOL_RECORD))
        s = {"name": nm, "nameOffset": noff, "flags": flags, "kind": flags & 7,
             "visibility": (flags >> 3) & 3, "public": bool(flags & 0x20), "command": bool(flags & 0x40),
             "offset": off, "size": sz, "extra": extra}
        s["codeSites"] = walk_chain(code, ch, "%s: %s code" % (where, nm), problems, seg_step(code))
        if f["extended"]:
            sites = walk_chain(chain, dh, "%s: %s data" % (where, nm), problems, chain_step)
            s["dataSites"] = [[x, s32_at(data, x) if 0 <= x and x + 4 <= len(data) else None] for x in sites]
        else:
            s["dataSites"] = walk_chain(data, dh, "%s: %s data" % (where, nm), problems, seg_step(data))
        if s["public"]:
            kind = s["kind"]
            limit = {1: len(code), 2: len(data), 3: f["dataSpace"] - len(data)}.get(kind)
            if limit is not None and not 0 <= off <= limit:
                problems.append("%s: definition of %s lies outside its segment" % (where, nm))
        syms.append(s)
    out["symbols"] = syms
    if f["extended"] and f["init"][1]:
        ib = buf[f["init"][0]:f["init"][0] + f["init"][1]]
        if len(ib) < 28:
            problems.append("%s: initializer block shorter than 28 bytes" % where)
        else:
            count = s32_at(ib, 0)
            lists = []
            for k in range(3):
                lo, ls = u32_at(ib, 4 + 8 * k), u32_at(ib, 8 + 8 * k)
                if lo + ls > size:
                    problems.append("%s: initializer list %d outside the file" % (where, k + 1))
                    lists.append(None)
                    continue
                lists.append([s32_at(buf, lo + j) for j in range(0, ls - 3, 4)])
            out["initializers"] = {"count": count, "lists": lists}
            if count != 3:
                problems.append("%s: initializer count %d" % (where, count))
    return out


# ---------------------------------------------------------------------------
# Module interfaces and export specifications
# ---------------------------------------------------------------------------

def write_dint(d):
    names = bytearray()
    offsets = {}

    def add(text):
        if text not in offsets:
            offsets[text] = len(names)
            names.extend(text.encode("latin-1") + b"\0")
        return offsets[text]

    module_off = add(d.get("moduleName", "module"))
    recs = bytearray()
    for sym in d.get("symbols", []):
        first = add(sym["name"])
        second = add(sym.get("entry", sym["name"]))
        flags = sym.get("flags", sym.get("kind", 1) & 7)
        recs += u32(first) + u32(second) + u32(flags)
    h = bytearray(36)
    h[0:4] = u32(TAG_DINT)
    h[4:6] = struct.pack("<H", d.get("major", 0x400))
    h[6:8] = struct.pack("<H", d.get("format", 1))
    h[8:10] = struct.pack("<H", d.get("moduleKind", 1))
    h[12:16] = u32(d.get("userVersion", 0))
    h[16:20] = u32(module_off)
    h[20:24] = u32(36)
    h[24:28] = u32(len(recs))
    h[28:32] = u32(36 + len(recs))
    h[32:36] = u32(len(names))
    return apply_raw(h + recs + names, d.get("raw"))


def decode_dint(buf, problems):
    if len(buf) < 36:
        problems.append("module interface shorter than 36 bytes")
        return {}
    h = {"tag": u32_at(buf, 0), "major": u16_at(buf, 4), "format": u16_at(buf, 6),
         "moduleKind": u16_at(buf, 8), "userVersion": u32_at(buf, 12), "moduleNameOffset": u32_at(buf, 16),
         "symbols": [u32_at(buf, 20), u32_at(buf, 24)], "names": [u32_at(buf, 28), u32_at(buf, 32)]}
    out = {"header": h}
    for r in ("symbols", "names"):
        if not inside(h[r], len(buf)):
            problems.append("module interface: %s outside the file" % r)
            return out
    names = buf[h["names"][0]:h["names"][0] + h["names"][1]]
    out["moduleName"] = name_at(names, h["moduleNameOffset"])
    st = buf[h["symbols"][0]:h["symbols"][0] + h["symbols"][1]]
    syms = []
    for i in range(0, len(st) - 11, 12):
        a, b, fl = struct.unpack_from("<III", st, i)
        first, second = name_at(names, a), name_at(names, b)
        if first is None or second is None:
            problems.append("module interface: record %d names outside the name space" % (i // 12))
        syms.append({"name": first, "entry": second, "kind": fl & 7, "flags": fl})
    out["symbols"] = syms
    return out


# ---------------------------------------------------------------------------
# Object libraries
# ---------------------------------------------------------------------------

def member_is_object(data):
    return len(data) > 4 and u32_at(data, 0) == TAG_ZONT


def directory_names(data, problems, where):
    """Public global names of an object member, or None when it gets no block."""
    if len(data) < OBJ_HEADER:
        return None
    f = object_header(data)
    (so, ss), (no, ns) = f["symbols"], f["names"]
    if ss == 0 or ns == 0:
        return None
    if so + ss > len(data) or no + ns > len(data):
        problems.append("Bad object file %s" % where)
        return []
    names = data[no:no + ns]
    result = []
    for i in range(0, ss - SYMBOL_RECORD + 1, SYMBOL_RECORD):
        noff, flags = struct.unpack_from("<II", data, so + i)
        if not (flags & 0x20) or ((flags >> 3) & 3) != 1:
            continue
        nm = name_at(names, noff)
        if nm is None:
            problems.append("Bad object file %s" % where)
            return []
        if len(nm) > MAX_DIRECTORY_NAME:
            problems.append("Symbol name too long in %s" % where)
            return []
        if nm:  # an empty name would read as the block's end
            result.append(nm)
    return result


def write_library(d):
    names = bytearray()
    table = bytearray()
    directory = bytearray()
    area = bytearray()
    problems = []
    for pos, m in enumerate(d.get("members", [])):
        data = blob_data(m)
        nm = m["name"].encode("latin-1")
        flags = m.get("flags", 2 if member_is_object(data) else 0)
        table += u32(len(area)) + u32(len(data)) + u32(len(names)) + u32(len(nm) + 1) + u32(flags)
        names += nm + b"\0"
        if flags & 0x1E == 2:
            listed = directory_names(data, problems, m["name"])
            if listed is not None:
                directory += u32(pos)
                for s in listed:
                    b = s.encode("latin-1")
                    directory += u32(len(b)) + b + b"\0"
                directory += u32(0)
        area += data
    if problems and not d.get("raw", {}).get("unchecked", False):
        raise FixError("; ".join(problems))
    h = bytearray(ARCHIVE_HEADER)
    h[0:4] = u32(TAG_ZLNT)
    h[4:6] = struct.pack("<H", d.get("major", 4))
    h[6:8] = struct.pack("<H", d.get("minor", 0))
    names_off = ARCHIVE_HEADER
    table_off = names_off + len(names)
    dir_off = table_off + len(table)
    data_off = dir_off + len(directory)
    for i, v in enumerate([names_off, len(names), table_off, len(table), dir_off, len(directory), data_off]):
        h[8 + 4 * i:12 + 4 * i] = u32(v)
    rest = bytes.fromhex(d.get("headerRest", ""))[:120]
    h[36:36 + len(rest)] = rest
    return apply_raw(h + names + table + directory + area, d.get("raw"))


def decode_library(buf, problems):
    if len(buf) < ARCHIVE_HEADER:
        problems.append("library shorter than its header")
        return {}
    w = [u32_at(buf, 8 + 4 * i) for i in range(7)]
    h = {"tag": u32_at(buf, 0), "major": u16_at(buf, 4), "minor": u16_at(buf, 6),
         "names": [w[0], w[1]], "members": [w[2], w[3]], "directory": [w[4], w[5]], "dataArea": w[6],
         "rest": buf[36:156].hex()}
    out = {"header": h}
    if (h["major"], h["minor"]) != (4, 0):
        problems.append("library version %d.%d" % (h["major"], h["minor"]))
    for r in ("names", "members", "directory"):
        if not inside(h[r], len(buf)):
            problems.append("library: %s outside the file" % r)
            return out
    if h["members"][1] % MEMBER_ENTRY:
        problems.append("library: member table size not a multiple of 20")
    names = buf[w[0]:w[0] + w[1]]
    mt = buf[w[2]:w[2] + w[3]]
    members = []
    for i in range(0, len(mt) - MEMBER_ENTRY + 1, MEMBER_ENTRY):
        doff, dsize, noff, nlen, flags = struct.unpack_from("<IIIII", mt, i)
        nm = names[noff:noff + nlen]
        ok = noff + nlen <= len(names) and nlen > 0 and nm.find(b"\0") == nlen - 1
        if not ok:
            problems.append("library: member %d name broken" % (i // MEMBER_ENTRY))
        m = {"name": nm[:-1].decode("latin-1") if ok else None, "dataOffset": doff, "size": dsize,
             "nameOffset": noff, "nameLength": nlen, "flags": flags}
        if w[6] + doff + dsize > len(buf):
            problems.append("library: member %d data outside the file" % (i // MEMBER_ENTRY))
        else:
            data = buf[w[6] + doff:w[6] + doff + dsize]
            if flags & 0x1E == 2 and len(data) >= OBJ_HEADER:
                m["object"] = decode_object(data, problems, "member %s" % m["name"])
        members.append(m)
    out["members"] = members
    dirb = buf[w[4]:w[4] + w[5]]
    blocks = []
    p = 0
    last = -1
    while p < len(dirb):
        if p + 4 > len(dirb):
            problems.append("library: directory block cut off")
            break
        position = s32_at(dirb, p)
        p += 4
        if not last < position < len(members):
            problems.append("library: directory block position %d out of order" % position)
        last = position
        syms = []
        while True:
            if p + 4 > len(dirb):
                problems.append("library: directory block cut off")
                p = len(dirb)
                break
            n = s32_at(dirb, p)
            p += 4
            if n == 0:
                break
            if n < 0 or n > MAX_DIRECTORY_NAME or p + n + 1 > len(dirb) or dirb[p + n] != 0:
                problems.append("library: directory name broken")
                p = len(dirb)
                break
            syms.append(dirb[p:p + n].decode("latin-1"))
            p += n + 1
        blocks.append({"member": position, "names": syms})
    out["directory"] = blocks
    # The directory must be what the members' symbol tables say.
    expect = []
    for pos, m in enumerate(members):
        if m["flags"] & 0x1E != 2 or w[6] + m["dataOffset"] + m["size"] > len(buf):
            continue
        data = buf[w[6] + m["dataOffset"]:w[6] + m["dataOffset"] + m["size"]]
        listed = directory_names(data, problems, m["name"])
        if listed is not None:
            expect.append({"member": pos, "names": listed})
    if expect != blocks:
        problems.append("library: directory differs from the members' public global symbols")
    return out


# ---------------------------------------------------------------------------
# Resource files and application resources
# ---------------------------------------------------------------------------

def blob_data(spec):
    """The bytes of a library member or a resource."""
    if "hex" in spec:
        return bytes.fromhex(spec["hex"])
    if "text" in spec:
        return spec["text"].encode("latin-1")
    if "file" in spec:
        with open(spec["file"], "rb") as fh:
            return fh.read()
    if "object" in spec:
        return write_object(spec["object"])
    if "library" in spec:
        return write_library(spec["library"])
    raise FixError("%s has no data" % spec.get("name", "entry"))


def write_resource(d):
    sig = d.get("signature", "rFl5")
    rfl5 = sig == "rFl5"
    h = bytearray(340)
    title = d.get("title", DEFAULT_TITLE).encode("latin-1")[:63]
    h[0:len(title)] = title
    h[len(title)] = 0x1A
    h[64:68] = u32(d.get("formatVersion", 0x500 if rfl5 else 0x400))
    h[68:72] = u32(d.get("callerVersion", 0))
    h[72:76] = u32(tag(sig))
    h[84:88] = u32(d.get("platform", 10 if rfl5 else 0))
    if rfl5:
        h[88:92] = u32(1)
        for i, v in enumerate(d.get("layout", NATIVE_LAYOUT)):
            h[92 + 4 * i:96 + 4 * i] = u32(v)
    body = bytearray()
    types = {}
    for r in d.get("resources", []):
        data = blob_data(r)
        off = 340 + len(body)
        body += data
        types.setdefault(r["type"], []).append((r, off, len(data)))
    type_entries = []
    for tname, items in types.items():
        items.sort(key=lambda it: struct.unpack("<i", u32(it[0].get("id", 0)))[0])
        dir_off = 340 + len(body)
        for r, off, size in items:
            e = bytearray(32)
            e[0:4] = u32(r.get("flags", 0))
            e[4:8] = u32(r.get("id", 0))
            e[8:12] = u32(off)
            e[12:16] = u32(size)
            if not rfl5 and "alias" in r:
                a = r["alias"].encode("latin-1")[:16]
                e[16:16 + len(a)] = a
            body += e
        type_entries.append((tname, len(items), dir_off))
    tt_off = 340 + len(body)
    for tname, count, dir_off in type_entries:
        body += u32(0) + u32(tag(tname)) + u32(count) + u32(dir_off) + bytes(8)
    if type_entries:
        h[76:80] = u32(tt_off)
        h[80:84] = u32(len(type_entries))
    return apply_raw(h + body, d.get("raw"))


def fourcc(v):
    return "".join(chr((v >> s) & 0xFF) for s in (24, 16, 8, 0))


def decode_pool(buf, problems):
    if len(buf) < 72 or u32_at(buf, 0) != TAG_POOL:
        problems.append("export string pool: bad header")
        return {}
    bo, bc, bs, eo, es, so, ss = (u32_at(buf, 4 + 4 * i) for i in range(7))
    if bo + bs > len(buf) or eo + es > len(buf) or so + ss > len(buf):
        problems.append("export string pool: arrays outside")
        return {}
    strings = buf[so:so + ss]
    entries = []
    for i in range(0, es - 15, 16):
        soff, nxt, _, value = struct.unpack_from("<IiII", buf, eo + i)
        entries.append({"name": name_at(strings, soff), "next": nxt, "value": value})
    return {"buckets": bc, "entries": entries}


def decode_application(res, problems):
    if len(res) < 216 or u32_at(res, 0) != TAG_ZINT:
        problems.append("application resource: bad header")
        return {}
    W = lambda o: u32_at(res, o)
    cs, ds, total = W(20), W(28), W(32)
    h = {"major": u16_at(res, 4), "minor": u16_at(res, 6), "revision": u16_at(res, 8),
         "versionStamp": [res[12], res[13], u16_at(res, 14)], "code": [W(16), cs], "data": [W(24), ds],
         "totalData": total, "commands": [W(36), W(40)], "commandNames": [W(44), W(48)],
         "namesTable": [W(52), W(56)], "debug": [W(60), W(64)], "dataToData": [W(68), W(72)],
         "entry": W(76), "stack": W(80), "modules": [W(100), W(104)], "codeToData": [W(108), W(112)],
         "dataToCode": [W(116), W(120)], "codeToCode": [W(124), W(128)], "flags": W(132),
         "nativeNames": [W(140), W(144)], "nativeSites": [W(148), W(152)], "nativeRecords": [W(156), W(160)],
         "exportPool": [W(172), W(176)], "exportValues": [W(180), W(184)], "initializerCount": W(188),
         "initializers": [[W(192 + 8 * k), W(196 + 8 * k)] for k in range(3)]}
    out = {"header": h}
    regions = ["code", "data", "commands", "commandNames", "namesTable", "debug", "dataToData", "modules",
               "codeToData", "dataToCode", "codeToCode", "exportPool", "exportValues"]
    for r in regions:
        if not inside(h[r], len(res)):
            problems.append("application: %s outside the resource" % r)
            return out
    code = res[h["code"][0]:h["code"][0] + cs]
    data = res[h["data"][0]:h["data"][0] + ds]

    def words(region):
        o, s = region
        return [s32_at(res, o + i) for i in range(0, s - 3, 4)]

    checks = [("codeToCode", code, cs, "code"), ("codeToData", code, total, "data"),
              ("dataToCode", data, cs, "code"), ("dataToData", data, total, "data")]
    for key, seg, limit, what in checks:
        sites = words(h[key])
        out[key] = sites
        for s in sites:
            if s < 0 or s + 4 > len(seg):
                problems.append("application: %s site %d outside its segment" % (key, s))
                continue
            v = s32_at(seg, s)
            if not 8 <= v < limit:
                problems.append("application: %s site %d holds %d, outside the %s" % (key, s, v, what))
    cmds = words(h["commands"])
    out["commandTable"] = [[cmds[i], cmds[i + 1]] for i in range(0, len(cmds) - 1, 2)]
    names_tab = res[h["namesTable"][0]:h["namesTable"][0] + h["namesTable"][1]]
    cn = words(h["commandNames"])
    out["commandNames"] = [{"handler": cn[i], "name": name_at(names_tab, cn[i + 1]), "checksum": cn[i + 2]}
                           for i in range(0, len(cn) - 2, 3)]
    for c in out["commandNames"]:
        if c["name"] is None:
            problems.append("application: command name outside the names table")
        elif c["checksum"] != sum(struct.unpack("%db" % len(c["name"]), c["name"].encode("latin-1"))):
            problems.append("application: checksum of %s" % c["name"])
    ev = words(h["exportValues"])
    out["exportValues"] = [[ev[i], ev[i + 1]] for i in range(0, len(ev) - 1, 2)]
    if h["exportPool"][1]:
        out["exportPool"] = decode_pool(res[h["exportPool"][0]:h["exportPool"][0] + h["exportPool"][1]], problems)
    if h["modules"][1] >= 8:
        mo = h["modules"][0]
        out["moduleTable"] = {"marker": s32_at(res, mo), "count": s32_at(res, mo + 4)}
    out["initializerLists"] = []
    for o, s in h["initializers"]:
        if o + s > len(res):
            problems.append("application: initializer list outside the resource")
            continue
        lst = words([o, s])
        out["initializerLists"].append(lst)
        for v in lst:
            if not 8 <= v < total:
                problems.append("application: initializer %d outside the data" % v)
    for number, handler in out["commandTable"]:
        if not 8 <= handler < cs:
            problems.append("application: command %d handler %d outside the code" % (number, handler))
    if h["entry"] and not 8 <= h["entry"] < cs:
        problems.append("application: entry point %d outside the code" % h["entry"])
    for kind, value in out["exportValues"]:
        limit = {5: cs, 3: total}.get(kind)
        if limit is not None and not 8 <= value < limit:
            problems.append("application: export value %d of kind %d outside its segment" % (value, kind))
    out["debugInputs"] = decode_debug(res, h["debug"], problems)
    return out


def decode_debug(res, region, problems):
    """The per-object records of the debug information."""
    off, size = region
    end = off + size
    inputs = []
    while off < end:
        if off + 24 > end:
            problems.append("application: debug record cut off")
            break
        last = struct.unpack_from("<H", res, off)[0]
        code_base, code_end, data_base, bss, block = struct.unpack_from("<iiiiI", res, off + 4)
        rec = {"last": last, "codeBase": code_base, "codeEnd": code_end, "dataBase": data_base,
               "uninitialisedAddress": bss, "blockSize": block}
        off += 24
        if block < 56 or off + block > end:
            problems.append("application: debug block of %d bytes does not fit" % block)
            inputs.append(rec)
            break
        rec["sections"] = [list(struct.unpack_from("<II", res, off + 8 * k)) for k in range(7)]
        inputs.append(rec)
        off += block
        if last == 1:
            break
    if inputs and inputs[-1].get("last") != 1:
        problems.append("application: the last debug record is not marked last")
    return inputs


def decode_resource(buf, problems):
    if len(buf) < 340:
        problems.append("resource file shorter than its header")
        return {}
    title = buf[0:64].split(b"\x1a")[0].decode("latin-1")
    h = {"title": title, "formatVersion": u32_at(buf, 64), "callerVersion": u32_at(buf, 68),
         "signature": fourcc(u32_at(buf, 72)), "typeTable": u32_at(buf, 76), "typeCount": u32_at(buf, 80),
         "platform": u32_at(buf, 84), "layoutFlag": u32_at(buf, 88),
         "layout": [s32_at(buf, 92 + 4 * i) for i in range(9)]}
    out = {"header": h, "types": []}
    if h["typeTable"] + 24 * h["typeCount"] > len(buf):
        problems.append("resource file: type table outside the file")
        return out
    for t in range(h["typeCount"]):
        o = h["typeTable"] + 24 * t
        flags, tid, count, doff = struct.unpack_from("<IIII", buf, o)
        te = {"flags": flags, "type": fourcc(tid), "entries": []}
        if doff + 32 * count > len(buf):
            problems.append("resource file: directory of %s outside the file" % te["type"])
            out["types"].append(te)
            continue
        for k in range(count):
            e = doff + 32 * k
            ef, rid, off, size = struct.unpack_from("<IiII", buf, e)
            entry = {"flags": ef, "id": rid, "offset": off, "size": size}
            if h["layoutFlag"] & 1:
                entry["alias"] = list(struct.unpack_from("<IIII", buf, e + 16))
            else:
                entry["alias"] = buf[e + 16:e + 32].rstrip(b"\0").decode("latin-1")
            if off + size > len(buf):
                problems.append("resource file: data of %s %d outside the file" % (te["type"], rid))
            elif tid == TAG_ZELI and not ef:
                entry["application"] = decode_application(buf[off:off + size], problems)
            te["entries"].append(entry)
        out["types"].append(te)
    return out


def decode(buf):
    problems = []
    if len(buf) >= 4 and u32_at(buf, 0) == TAG_ZONT:
        out = {"type": "object"}
        out.update(decode_object(buf, problems))
    elif len(buf) >= 4 and u32_at(buf, 0) == TAG_ZLNT:
        out = {"type": "library"}
        out.update(decode_library(buf, problems))
    elif len(buf) >= 4 and u32_at(buf, 0) == TAG_DINT:
        out = {"type": "dint"}
        out.update(decode_dint(buf, problems))
    elif len(buf) >= 76 and u32_at(buf, 72) in (TAG_RFL5, TAG_RFIL):
        out = {"type": "resource"}
        out.update(decode_resource(buf, problems))
    else:
        out = {"type": "unknown", "size": len(buf)}
        problems.append("not an object, library, module interface or resource file")
    out["problems"] = problems
    return out


WRITERS = {"object": write_object, "dint": write_dint, "library": write_library, "resource": write_resource}


def build(description):
    kind = description.get("type")
    if kind not in WRITERS:
        raise FixError("unknown type %r" % kind)
    return WRITERS[kind](description)


def main(args):
    if len(args) == 3 and args[0] == "write":
        text = sys.stdin.read() if args[1] == "-" else open(args[1], encoding="utf-8").read()
        try:
            data = build(json.loads(text))
        except FixError as e:
            print("zfix: %s" % e, file=sys.stderr)
            return 2
        with open(args[2], "wb") as fh:
            fh.write(data)
        return 0
    if len(args) == 2 and args[0] == "decode":
        with open(args[1], "rb") as fh:
            out = decode(fh.read())
        json.dump(out, sys.stdout, indent=1)
        sys.stdout.write("\n")
        return 1 if out["problems"] else 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
