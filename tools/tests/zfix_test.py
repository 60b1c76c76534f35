#!/usr/bin/python3
"""Checks of the test kit tools/zfix.py: the bytes it writes, read back with
Python's struct module at the offsets of the formats, and the problems its
decoder finds in damaged files."""

import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(HERE))
import zfix  # noqa: E402


def words(buf, off, n):
    return list(struct.unpack_from("<%di" % n, buf, off))


class ObjectWriter(unittest.TestCase):
    def test_plain_header_and_sections(self):
        d = {"type": "object", "revision": 2, "format": 7, "versionStamp": [5, 7, 0x10e], "code": 12, "data": 8,
             "dataSpace": 16, "stack": 64, "entry": 4, "commands": [[3, 8]], "resourceId": 77,
             "symbols": [{"name": "f", "kind": 1, "public": True, "offset": 4, "command": True}]}
        b = zfix.build(d)
        self.assertEqual(b[0:4], b"tnoz")
        self.assertEqual(struct.unpack_from("<iHHBB", b, 4), (77, 4, 2, 7, 0))
        self.assertEqual(struct.unpack_from("<BBH", b, 16), (5, 7, 0x10e))
        code, csz, data, dsz, cmd, cmdsz, sym, symsz, nm, nmsz, stack, entry, dbg, dbgsz = \
            struct.unpack_from("<IIIIIIIIIIIiII", b, 24)
        self.assertEqual(struct.unpack_from("<I", b, 20)[0], 16)
        self.assertEqual((code, csz, data, dsz), (80, 12, 92, 8))
        self.assertEqual((cmd, cmdsz, sym, symsz), (100, 8, 108, 28))
        self.assertEqual((nm, nmsz, stack, entry), (136, 2, 64, 4))
        self.assertEqual((dbg, dbgsz), (138, 0))
        self.assertEqual(len(b), 138)
        self.assertEqual(words(b, cmd, 2), [3, 8])
        self.assertEqual(struct.unpack_from("<IIiiii", b, sym), (0, 0x20 | 0x40 | 0x08 | 1, -1, -1, 4, 0))
        self.assertEqual(b[nm:nm + 2], b"f\0")

    def test_plain_chains_are_threaded_through_the_segments(self):
        d = {"type": "object", "code": 16, "data": 8,
             "symbols": [{"name": "g", "kind": 2, "codeSites": [8, 0, 12], "dataSites": [4, 0]}]}
        b = zfix.build(d)
        code = words(b, 80, 4)
        self.assertEqual(code[2], 0)     # site 8 -> next site 0
        self.assertEqual(code[0], 12)    # site 0 -> next site 12
        self.assertEqual(code[3], -1)    # site 12 ends the chain
        self.assertEqual(words(b, 96, 2), [-1, 0])  # data: site 4 -> 0, site 0 ends
        sym = struct.unpack_from("<I", b, 48)[0]
        self.assertEqual(words(b, sym + 8, 2), [8, 4])

    def test_extended_chain_block_addends_and_initializers(self):
        d = {"type": "object", "extended": True, "code": 4, "data": 12,
             "symbols": [{"name": "v", "kind": 3, "dataSites": [[8, 5], [0, 0]]}],
             "initializers": [[4], [], [0, 8]]}
        b = zfix.build(d)
        self.assertEqual(b[13], 1)
        chain_off, chain_size, init_off, init_size = struct.unpack_from("<IIII", b, 80)
        self.assertEqual(chain_size, 16)
        self.assertEqual(words(b, chain_off, 4), [8, 8, 0, -1])
        self.assertEqual(words(b, 112 + 4, 3), [0, 0, 5])  # data words hold the addends
        sym = struct.unpack_from("<I", b, 48)[0]
        self.assertEqual(words(b, sym + 8, 2), [-1, 0])
        self.assertEqual(init_size, 28 + 12)
        blk = words(b, init_off, 7)
        self.assertEqual(blk[0], 3)
        self.assertEqual([blk[2], blk[4], blk[6]], [4, 0, 8])
        self.assertEqual(words(b, blk[1], 1), [4])
        self.assertEqual(words(b, blk[5], 2), [0, 8])

    def test_sites_outside_or_overlapping_are_refused_unless_unchecked(self):
        bad = {"type": "object", "code": 8, "symbols": [{"name": "x", "codeSites": [6]}]}
        self.assertRaises(zfix.FixError, zfix.build, bad)
        overlap = {"type": "object", "code": 8, "symbols": [{"name": "x", "codeSites": [0]},
                                                            {"name": "y", "codeSites": [2]}]}
        self.assertRaises(zfix.FixError, zfix.build, overlap)
        bad["raw"] = {"unchecked": True}
        zfix.build(bad)

    def test_raw_overrides(self):
        d = {"type": "object", "code": 4, "raw": {"words": {"48": 999}, "bytes": {"12": 9}, "halves": {"8": 3},
                                                  "patch": [[80, "aabb"]], "truncate": 83, "append": "01"}}
        b = zfix.build(d)
        self.assertEqual(struct.unpack_from("<I", b, 48)[0], 999)
        self.assertEqual((b[12], struct.unpack_from("<H", b, 8)[0]), (9, 3))
        self.assertEqual(b[80:], b"\xaa\xbb\x00\x01")


class LibraryWriter(unittest.TestCase):
    def lib(self):
        obj = {"code": 4, "symbols": [{"name": "pub", "public": True}, {"name": "ext"},
                                      {"name": "loc", "public": True, "visibility": 2},
                                      {"name": "dat", "kind": 2, "public": True}]}
        return zfix.build({"type": "library", "members": [
            {"name": "a.zo", "object": obj}, {"name": "b", "text": "tnoz"}, {"name": "c.zo", "object": obj}]})

    def test_layout(self):
        b = self.lib()
        self.assertEqual(b[0:4], b"tnlz")
        major, minor, no, ns, mo, ms, do, ds, da = struct.unpack_from("<HHIIIIIII", b, 4)
        self.assertEqual((major, minor, no), (4, 0, 156))
        self.assertEqual(b[no:no + ns], b"a.zo\0b\0c.zo\0")
        self.assertEqual((mo, ms), (156 + ns, 60))
        self.assertEqual(do, mo + ms)
        self.assertEqual(da, do + ds)
        m = [struct.unpack_from("<IIIII", b, mo + 20 * i) for i in range(3)]
        self.assertEqual([x[4] for x in m], [2, 0, 2])
        self.assertEqual([x[2:4] for x in m], [(0, 5), (5, 2), (7, 5)])
        self.assertEqual(m[1][0], m[0][1])
        self.assertEqual(b[da + m[1][0]:da + m[1][0] + 4], b"tnoz")
        expect = b""
        for pos in (0, 2):
            expect += struct.pack("<i", pos) + struct.pack("<I", 3) + b"pub\0" + struct.pack("<I", 3) + b"dat\0" \
                + struct.pack("<I", 0)
        self.assertEqual(b[do:do + ds], expect)

    def test_decode_agrees_and_finds_damage(self):
        b = self.lib()
        out = zfix.decode(b)
        self.assertEqual(out["problems"], [])
        self.assertEqual(out["directory"], [{"member": 0, "names": ["pub", "dat"]},
                                            {"member": 2, "names": ["pub", "dat"]}])
        damaged = bytearray(b)
        do = struct.unpack_from("<I", b, 24)[0]
        damaged[do + 8 + 3] = ord("x")  # the NUL of the first name
        self.assertTrue(zfix.decode(bytes(damaged))["problems"])

    def test_bad_object_member_is_refused(self):
        obj = {"code": 4, "symbols": [{"name": "p", "public": True}], "raw": {"words": {"52": 2800}}}
        self.assertRaises(zfix.FixError, zfix.build, {"type": "library", "members": [{"name": "a", "object": obj}]})
        long_obj = {"code": 4, "symbols": [{"name": "n" * 2044, "public": True}]}
        self.assertRaises(zfix.FixError, zfix.build,
                          {"type": "library", "members": [{"name": "a", "object": long_obj}]})


class OtherFormats(unittest.TestCase):
    def test_dint(self):
        b = zfix.build({"type": "dint", "moduleKind": 3, "userVersion": 9, "moduleName": "mod",
                        "symbols": [{"name": "a", "kind": 1}, {"name": "b", "entry": "c", "kind": 3}]})
        self.assertEqual(b[0:4], b"tnid")
        self.assertEqual(struct.unpack_from("<HHHH", b, 4), (0x400, 1, 3, 0))
        uv, mn, so, ss, no, ns = struct.unpack_from("<IIIIII", b, 12)
        self.assertEqual((uv, mn, so, ss, no), (9, 0, 36, 24, 60))
        self.assertEqual(b[no:no + ns], b"mod\0a\0b\0c\0")
        self.assertEqual(words(b, 36, 6), [4, 4, 1, 6, 8, 3])

    def test_resource_file_with_application(self):
        cs, ds = 16, 8
        res = bytearray(216 + cs + ds + 8)
        struct.pack_into("<I", res, 0, zfix.TAG_ZINT)
        struct.pack_into("<II", res, 16, 216, cs)
        struct.pack_into("<III", res, 24, 216 + cs, ds, ds + 4)
        lists = len(res)
        res += struct.pack("<ii", 8, 12)        # code->code sites, code->data sites
        struct.pack_into("<II", res, 124, lists, 4)
        struct.pack_into("<II", res, 108, lists + 4, 4)
        struct.pack_into("<i", res, 216 + 8, 12)   # inside the code
        struct.pack_into("<i", res, 216 + 12, 10)  # inside the data
        d = {"type": "resource", "resources": [{"type": "ZelI", "id": 1, "hex": res.hex()},
                                               {"type": "strL", "id": -3, "text": "x"}]}
        b = zfix.build(d)
        self.assertEqual(b[72:76], b"5lFr")
        self.assertEqual(b[40], 0x1A)
        self.assertEqual(struct.unpack_from("<III", b, 84), (10, 1, 1))
        out = zfix.decode(b)
        self.assertEqual(out["problems"], [])
        app = out["types"][0]["entries"][0]["application"]
        self.assertEqual((app["codeToCode"], app["codeToData"]), ([8], [12]))
        struct.pack_into("<i", res, 216 + 12, ds + 4)  # one past the data
        d["resources"][0]["hex"] = res.hex()
        self.assertTrue(zfix.decode(zfix.build(d))["problems"])


class DebugInformation(unittest.TestCase):
    def test_records_and_their_end(self):
        block = struct.pack("<14I", *([56, 0] * 7))
        rec = struct.pack("<HHiiiiI", 0, 0, 8, 27, 8, 40, 56) + block
        last = struct.pack("<HHiiiiI", 1, 0, 28, 40, 16, 48, 56) + block
        res = b"\0" * 4 + rec + last
        problems = []
        out = zfix.decode_debug(res, [4, len(rec) + len(last)], problems)
        self.assertEqual(problems, [])
        self.assertEqual([r["codeBase"] for r in out], [8, 28])
        problems = []
        zfix.decode_debug(res, [4, len(rec)], problems)
        self.assertTrue(any("not marked last" in p for p in problems))
        problems = []
        zfix.decode_debug(res, [4, len(rec) - 1], problems)
        self.assertTrue(any("does not fit" in p for p in problems))


class ObjectDecoder(unittest.TestCase):
    def test_chain_loop_and_stray_site(self):
        d = {"type": "object", "code": 8, "symbols": [{"name": "f", "codeSites": [0, 4]}],
             "raw": {"words": {"84": 0}}}  # site 4 points back at 0
        self.assertTrue(any("loops" in p for p in zfix.decode(zfix.build(d))["problems"]))
        d["raw"] = {"words": {"84": 100}}
        self.assertTrue(any("outside" in p for p in zfix.decode(zfix.build(d))["problems"]))


class CommandLine(unittest.TestCase):
    def test_write_and_decode(self):
        with tempfile.TemporaryDirectory() as tmp:
            desc = os.path.join(tmp, "d.json")
            out = os.path.join(tmp, "o.zo")
            with open(desc, "w") as fh:
                json.dump({"type": "object", "code": 4}, fh)
            tool = os.path.join(os.path.dirname(HERE), "zfix.py")
            self.assertEqual(subprocess.run([sys.executable, tool, "write", desc, out]).returncode, 0)
            r = subprocess.run([sys.executable, tool, "decode", out], capture_output=True, text=True)
            self.assertEqual(r.returncode, 0)
            self.assertEqual(json.loads(r.stdout)["type"], "object")
            with open(out, "r+b") as fh:
                fh.truncate(60)
            r = subprocess.run([sys.executable, tool, "decode", out], capture_output=True, text=True)
            self.assertEqual(r.returncode, 1)


if __name__ == "__main__":
    unittest.main()
