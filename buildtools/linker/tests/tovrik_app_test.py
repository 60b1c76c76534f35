#!/usr/bin/python3
"""The application files tovrik writes, checked with the test kit's decoder.

Objects, libraries and module interfaces are made by tools/zfix.py from
descriptions; each link's application file is decoded by zfix.py (which
also checks the loader's invariants) and its words are read with struct.
The programs come from the environment: TOVRIK, and SARNEL and FENNIC when
they are built (the tests that need them are skipped otherwise).
"""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools"))
import zfix  # noqa: E402

TOVRIK = os.environ.get("TOVRIK", "")
SARNEL = os.environ.get("SARNEL", "")
FENNIC = os.environ.get("FENNIC", "")
HEADER = 216


def fn(name, offset=0, **more):
    return dict(name=name, kind=1, public=True, offset=offset, **more)


def ext(name, kind=1, **more):
    return dict(name=name, kind=kind, **more)


def obj(symbols, code=16, data=0, **more):
    d = {"type": "object", "code": code, "data": data, "symbols": symbols}
    d.update(more)
    return d


def words(buf, off, count):
    return list(struct.unpack_from("<%di" % count, buf, off))


class Link(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tovrik_app_")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def put(self, name, desc):
        with open(self.path(name), "wb") as fh:
            fh.write(desc if isinstance(desc, bytes) else zfix.build(desc))

    def run_in(self, argv, prefix=None):
        cmd = (prefix or []) + argv
        env = dict(os.environ)
        env.pop("TOVRIK_STDLIB", None)
        p = subprocess.run(cmd, cwd=self.dir, capture_output=True, env=env)
        return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")

    def link(self, *args, prefix=None):
        return self.run_in([TOVRIK] + list(args), prefix)

    def linked(self, *args):
        rc, out, err = self.link(*args)
        self.assertEqual(rc, 0, err)
        return out, err

    def app(self, name="a.za"):
        """(decoded application, resource bytes, decoded file)."""
        with open(self.path(name), "rb") as fh:
            buf = fh.read()
        d = zfix.decode(buf)
        self.assertEqual(d["problems"], [])
        zeli = [t for t in d["types"] if t["type"] == "ZelI"]
        self.assertEqual(len(zeli), 1)
        self.assertEqual(len(zeli[0]["entries"]), 1)
        e = zeli[0]["entries"][0]
        return e["application"], buf[e["offset"]:e["offset"] + e["size"]], d

    def assertNoApp(self, name="a.za"):
        self.assertFalse(os.path.exists(self.path(name)))

    def assertAppKept(self, content, name="a.za"):
        # A failed link leaves an older file of the name as it was, and no
        # work file of its own beside it.
        with open(self.path(name), "rb") as fh:
            self.assertEqual(fh.read(), content)
        self.assertEqual([n for n in os.listdir(self.path("")) if n.startswith("tovrik")], [])


class Layout(Link):
    def test_minimal_program_sections(self):
        self.put("a.zo", obj([], code=20, data=12))
        out, err = self.linked("a.zo")
        self.assertEqual(err, "warning: application has no command names or numbers, and no \"main\".\n")
        a, res, _ = self.app()
        h = a["header"]
        self.assertEqual(h["code"], [216, 28])
        self.assertEqual(h["data"], [244, 24])
        self.assertEqual(h["totalData"], 24)
        # After the data: 8 zero bytes, then the (empty) tables at 276.
        self.assertEqual(res[268:276], bytes(8))
        for key in ("commands", "commandNames", "namesTable", "modules", "exportValues"):
            self.assertEqual(h[key], [276, 0], key)
        for key in ("dataToData", "codeToData", "dataToCode", "codeToCode", "exportPool", "nativeNames",
                    "nativeSites", "nativeRecords"):
            self.assertEqual(h[key], [0, 0], key)
        self.assertEqual(h["initializers"], [[0, 0]] * 3)
        self.assertEqual(h["initializerCount"], 0)
        self.assertEqual(h["debug"], [276, 24 + 56])
        self.assertEqual(h["flags"], 0x30)
        self.assertEqual(h["revision"], 0)
        self.assertEqual(h["versionStamp"], [5, 7, 0x10e])
        self.assertEqual(h["stack"], 1000)
        self.assertEqual(struct.unpack_from("<I", res, 0)[0], zfix.tag("zint"))

    def test_relocation_lists_and_values(self):
        # a.zo: code 16, data 8 (+8 reserved), 24 bytes of uninitialised data.
        self.put("a.zo", obj([fn("main"),
                              ext("helper", codeSites=[4]),
                              ext("table", kind=2, codeSites=[8], dataSites=[0]),
                              ext("buffer", kind=3, codeSites=[12]),
                              ext("helper2", kind=1, dataSites=[4])],
                             code=16, data=8, dataSpace=32, entry=0))
        self.put("b.zo", obj([fn("helper", 4), fn("helper2", 8),
                              dict(name="table", kind=2, public=True, offset=4, size=4),
                              dict(name="buffer", kind=3, public=True, offset=8, size=16)],
                             code=12, data=8, dataSpace=32))
        self.linked("a.zo", "b.zo")
        a, res, _ = self.app()
        h = a["header"]
        cs, ds = h["code"][1], h["data"][1]
        self.assertEqual((cs, ds), (36, 24))
        code = res[216:216 + cs]
        data = res[216 + cs:216 + cs + ds]
        # helper = 24 + 4, helper2 = 32, table = 16 + 4, buffer = DS + 24 + 8.
        self.assertEqual(a["codeToCode"], [8 + 4])
        self.assertEqual(a["codeToData"], [8 + 8, 8 + 12])
        self.assertEqual(a["dataToData"], [8 + 0])
        self.assertEqual(a["dataToCode"], [8 + 4])
        self.assertEqual(words(code, 12, 1), [28])
        self.assertEqual(words(code, 16, 2), [20, ds + 24 + 8])
        self.assertEqual(words(data, 8, 2), [20, 32])
        self.assertEqual(h["totalData"], ds + 24 + 24)
        self.assertEqual(h["entry"], 8)

    def test_reference_to_uninitialised_data(self):
        self.put("a.zo", obj([fn("main"), dict(name="v", kind=3, public=True, offset=8, size=4),
                              ext("v", kind=3, codeSites=[4])], code=12, data=12, dataSpace=40))
        self.linked("a.zo")
        a, res, _ = self.app()
        ds = a["header"]["data"][1]
        self.assertEqual(ds, 24)
        self.assertEqual(a["codeToData"], [12])
        self.assertEqual(words(res, 216 + 12, 1), [ds + 8])

    def test_local_symbols_resolve_inside_their_object(self):
        self.put("a.zo", obj([fn("main"),
                              dict(name="here", kind=1, visibility=2, public=True, offset=8, codeSites=[4]),
                              dict(name="dat", kind=2, visibility=3, public=True, offset=4, dataSites=[0]),
                              dict(name="zero", kind=3, visibility=2, public=True, offset=4, codeSites=[12])],
                             code=16, data=8, dataSpace=16))
        self.put("b.zo", obj([dict(name="here", kind=1, visibility=2, public=True, offset=0, codeSites=[0])], code=8))
        self.linked("a.zo", "b.zo")
        a, res, _ = self.app()
        ds = a["header"]["data"][1]
        self.assertEqual(words(res, 216 + 12, 1), [16])
        self.assertEqual(words(res, 216 + 20, 1), [ds + 4])
        self.assertEqual(words(res, 216 + 24, 1), [24])  # b.zo's own "here"
        self.assertEqual(words(res, 216 + 32 + 8, 1), [12])
        self.assertEqual(sorted(a["codeToCode"]), [12, 24])

    def test_command_names_and_checksums(self):
        names = ["go", "cmd\xe9"]
        self.put("a.zo", obj([fn("go", 0, command=True), fn("cmd\xe9", 8, command=True), fn("plain", 4)],
                             commands=[[0x101, 0], [0x102, 8], [0x103, 8]]))
        out, err = self.linked("a.zo")
        self.assertEqual(err, "")
        a, res, _ = self.app()
        self.assertEqual(a["commandTable"], [[0x101, 8], [0x102, 16], [0x103, 16]])
        sums = [sum(struct.unpack("%db" % len(n), n.encode("latin-1"))) for n in names]
        self.assertLess(sums[1], sum(map(ord, names[1])))
        self.assertEqual(a["commandNames"], [{"handler": 8, "name": "go", "checksum": sums[0]},
                                             {"handler": 16, "name": "cmd\xe9", "checksum": sums[1]}])
        h = a["header"]
        self.assertEqual(h["commandNames"][1], 24)
        self.assertEqual(h["namesTable"][1], 3 + 5)

    def test_many_command_names_span_groups(self):
        syms = [fn("c%02d" % i, 0, command=True) for i in range(23)]
        self.put("a.zo", obj(syms))
        self.linked("a.zo")
        a, _, _ = self.app()
        self.assertEqual([c["name"] for c in a["commandNames"]], ["c%02d" % i for i in range(23)])

    def test_stack_rules(self):
        self.put("a.zo", obj([fn("main")], stack=1500, entry=0))
        self.linked("a.zo")
        self.assertEqual(self.app()[0]["header"]["stack"], 2500)
        rc, out, err = self.link("-s1200", "a.zo")
        self.assertEqual(rc, 0)
        self.assertEqual(err, "warning: a.zo requires 1500 bytes of stack space\n"
                              "         Overriding user specification.\n")
        self.assertEqual(self.app()[0]["header"]["stack"], 2500)
        rc, out, err = self.link("-s1600", "a.zo")
        self.assertEqual(err, "")
        self.assertEqual(self.app()[0]["header"]["stack"], 1600)

    def test_flags_from_options(self):
        self.put("a.zo", obj([fn("main")], entry=0))
        for args, flags in ((["-r-"], 0x20), (["-csoff"], 0x10), (["-csoff", "-r-"], 0), ([], 0x30)):
            self.linked(*(args + ["a.zo"]))
            self.assertEqual(self.app()[0]["header"]["flags"], flags, args)

    def test_format_revision_and_resource_id(self):
        self.put("a.zo", obj([fn("main")], revision=3, format=7, resourceId=77))
        self.put("b.zo", obj([], revision=9, versionStamp=[1, 2, 3]))
        self.linked("a.zo", "b.zo")
        a, _, d = self.app()
        h = a["header"]
        self.assertEqual((h["major"], h["minor"], h["revision"]), (5, 1, 9))
        self.assertEqual(h["versionStamp"], [1, 2, 3])
        self.assertEqual(d["types"][0]["entries"][0]["id"], 77)

    def test_initializer_lists(self):
        self.put("a.zo", obj([fn("main")], data=8, extended=True, initializers=[[0, 4], [], [12]]))
        self.put("b.zo", obj([], data=16, extended=True, initializers=[[8], [4], []]))
        self.put("c.zo", obj([], data=4, extended=True))
        self.linked("a.zo", "b.zo", "c.zo")
        a, _, _ = self.app()
        h = a["header"]
        self.assertEqual(h["initializerCount"], 3)
        self.assertTrue(h["flags"] & 0x40)
        self.assertEqual(a["initializerLists"], [[8, 12, 24], [20], [20]])
        with open(self.path("a.za"), "rb") as fh:
            linked = fh.read()
        buf = zfix.build(obj([], data=8, extended=True, initializers=[[0], [], []]))
        init_off = zfix.object_header(buf)["init"][0]
        raw = bytearray(buf)
        raw[init_off:init_off + 4] = struct.pack("<i", 2)
        self.put("d.zo", bytes(raw))
        rc, _, err = self.link("a.zo", "d.zo")
        self.assertEqual(rc, 1)
        self.assertEqual(err, "### d.zo: Invalid OZEL initializer information.\nFatal error: aborting\n")
        self.assertAppKept(linked)

    def test_extended_data_chain_adds_the_previous_contents(self):
        self.put("a.zo", obj([fn("main"), dict(name="tab", kind=2, public=True, offset=0, size=8),
                              ext("tab", kind=2, dataSites=[[8, 4], [12, 0]]),
                              ext("main", kind=1, dataSites=[[4, 2]])],
                             data=16, extended=True))
        self.linked("a.zo")
        a, res, _ = self.app()
        data = res[216 + 24:]
        self.assertEqual(words(data, 8 + 8, 2), [8 + 4, 8])
        self.assertEqual(words(data, 8 + 4, 1), [8 + 2])
        self.assertEqual(sorted(a["dataToData"]), [16, 20])
        self.assertEqual(a["dataToCode"], [12])


class Debug(Link):
    # Seven pairs: the header, then sections 1 to 6 of 4 bytes each.
    BLOCK = b"".join(struct.pack("<II", o, s) for o, s in
                     [(0, 56), (56, 4), (60, 4), (64, 4), (68, 4), (72, 4), (76, 4)])
    BLOCK += b"".join(bytes([k]) * 4 for k in range(1, 7))

    def debug_of(self, args):
        self.put("a.zo", obj([fn("main")], entry=0, debug=self.BLOCK.hex()))
        self.put("b.zo", obj([], code=8))
        self.linked(*(args + ["a.zo", "b.zo"]))
        a, res, _ = self.app()
        return a, res

    def test_levels(self):
        a, _ = self.debug_of(["-go"])
        self.assertEqual(a["header"]["debug"], [0, 0])
        a, res = self.debug_of([])
        first, second = a["debugInputs"]
        self.assertEqual(first["sections"], [[0, 56], [56, 4], [60, 0], [60, 0], [60, 0], [60, 4], [64, 4]])
        self.assertEqual(first["blockSize"], 56 + 12)
        off = a["header"]["debug"][0] + 24 + 56
        self.assertEqual(res[off:off + 12], bytes([1]) * 4 + bytes([5]) * 4 + bytes([6]) * 4)
        for args in (["-g"], ["-gd"], ["-gD"]):
            a, res = self.debug_of(args)
            first = a["debugInputs"][0]
            self.assertEqual(first["sections"], [[0, 56], [56, 4], [60, 4], [64, 4], [68, 4], [72, 4], [76, 4]])
            off = a["header"]["debug"][0] + 24 + 56
            self.assertEqual(res[off:off + 24], self.BLOCK[56:])

    def test_records_and_empty_block(self):
        a, _ = self.debug_of([])
        first, second = a["debugInputs"]
        self.assertEqual((first["last"], first["codeBase"], first["codeEnd"], first["dataBase"]), (0, 8, 23, 8))
        self.assertEqual(first["uninitialisedAddress"], a["header"]["data"][1])
        self.assertEqual((second["last"], second["codeBase"], second["codeEnd"]), (1, 24, 31))
        self.assertEqual(second["blockSize"], 56)
        self.assertEqual(second["sections"], [[0, 0]] * 7)
        self.assertEqual(a["header"]["debug"][1], 24 + 68 + 24 + 56)

    def test_bad_debug_blocks(self):
        for block in (bytes(40), self.BLOCK[:48] + struct.pack("<II", 76, 8) + self.BLOCK[56:]):
            self.put("a.zo", obj([fn("main")], debug=block.hex()))
            rc, _, err = self.link("a.zo")
            self.assertEqual(rc, 1)
            self.assertEqual(err, "### a.zo: Bad object file\nFatal error: aborting\n")


class Modules(Link):
    def interface(self, name, symbols, kind=2, **more):
        d = {"type": "dint", "moduleKind": kind, "moduleName": "mod", "userVersion": 0x1234, "symbols": symbols}
        d.update(more)
        self.put(name, d)

    def module_table(self, a, res):
        off, size = a["header"]["modules"]
        marker, count = words(res, off, 2)
        entry = words(res, off + 8, 9)
        return marker, count, entry

    def test_module_entry_with_two_records(self):
        self.put("a.zo", obj([fn("main"), ext("f1", codeSites=[4, 12]), ext("f2")], entry=0))
        self.interface("m.zd", [{"name": "f1", "entry": "_f1"}, {"name": "unused"}, {"name": "f2"}])
        self.linked("a.zo", "m.zd")
        a, res, _ = self.app()
        h = a["header"]
        self.assertEqual(h["flags"] & 1, 1)
        marker, count, e = self.module_table(a, res)
        self.assertEqual((marker, count), (1, 1))
        self.assertEqual(e[0:4], [0x1234, 1, 0, 2])
        rec = e[4]
        self.assertEqual(e[7], 32)
        self.assertEqual(e[8], 32 + 12)
        records = words(res, rec, 8)
        sites = words(res, rec + 32, 3)
        names = res[rec + 44:rec + e[5]]
        self.assertEqual(sites, [12, 20, -1])
        self.assertEqual(names, b"mod\0_f1\0f1\0f2\0" + bytes(2))
        self.assertEqual(records, [4, 8, -1, 0, 11, 11, -1, -1])
        self.assertEqual(e[5] % 4, 0)
        # The site words are cleared.
        self.assertEqual(words(res, 216 + 12, 1), [0])
        self.assertEqual(a["codeToCode"], [])

    def test_interface_before_objects_or_unused_is_dropped(self):
        self.interface("m.zd", [{"name": "f1"}])
        self.put("a.zo", obj([fn("main"), ext("f1", codeSites=[4])], entry=0))
        rc, _, err = self.link("m.zd", "a.zo")
        self.assertEqual(rc, 1)
        self.assertIn("####Unresolved symbol f1 in a.zo.\n", err)
        self.put("b.zo", obj([fn("f1")]))
        self.linked("a.zo", "b.zo", "m.zd")
        a, res, _ = self.app()
        self.assertEqual(a["header"]["flags"] & 1, 0)
        self.assertEqual(a["header"]["modules"][1], 0)

    def test_machine_language_module_and_native_tables(self):
        self.put("a.zo", obj([fn("main"), ext("nat", kind=5, codeSites=[4], dataSites=[0]), ext("fun", codeSites=[8])],
                             data=4, entry=0))
        self.interface("m.zd", [{"name": "nat", "kind": 5}, {"name": "fun", "kind": 5}], kind=1)
        rc, out, err = self.link("a.zo", "m.zd")
        self.assertEqual(rc, 1)
        self.assertIn("###Warning m.zd: fun cannot be resolved from a machine language library\n"
                      "###Warning m.zd: fun was not declared as nativeCode\n", err)
        self.assertIn("####Unresolved symbol fun in a.zo.\n", err)
        self.put("b.zo", obj([fn("fun")]))
        self.linked("a.zo", "m.zd", "b.zo")
        a, res, _ = self.app()
        h = a["header"]
        self.assertEqual(h["flags"] & 0x81, 0x81)
        self.assertEqual(self.module_table(a, res)[2][1], 0)
        so, ss = h["nativeSites"]
        self.assertEqual(words(res, so, ss // 4), [12, -1, 8, -1])
        no, ns = h["nativeNames"]
        self.assertEqual(res[no:no + ns], b"nat\0")
        ro, rs = h["nativeRecords"]
        self.assertEqual(words(res, ro, rs // 4), [0, 0, 2, 0])
        self.assertEqual((so + ss, no + ns), (no, ro))

    def test_interface_warnings_and_errors(self):
        self.put("a.zo", obj([fn("main"), ext("f1", codeSites=[4]), ext("d1", kind=2, codeSites=[8])], entry=0))
        self.interface("m.zd", [{"name": "main"}, {"name": "d1", "kind": 1}, {"name": "f1"}])
        rc, _, err = self.link("a.zo", "m.zd")
        self.assertEqual(rc, 1)
        self.assertEqual(err.split("\n")[:3], [
            "###Warning m.zd: main previously defined. Ignoring new definition",
            "Previously defined in a.zo.",
            "### m.zd: incompatible declarations for 'd1'"])
        self.assertNoApp()

    def test_bad_interfaces_are_fatal(self):
        self.put("a.zo", obj([fn("main"), ext("f1", codeSites=[4])], entry=0))
        good = zfix.build({"type": "dint", "symbols": [{"name": "f1"}]})
        cases = [("Bad version number.", {"4": 0x300}), ("Bad version number.", {"6": 2})]
        for message, halves in cases:
            self.put("m.zd", {"type": "dint", "symbols": [{"name": "f1"}], "raw": {"halves": halves}})
            rc, _, err = self.link("a.zo", "m.zd")
            self.assertEqual((rc, err), (1, "### m.zd: %s\nFatal error: aborting\n" % message))
        damaged = [
            {"words": {"24": 0x1000}},          # symbol table beyond the file
            {"words": {"36": 0x100}},           # a name offset outside the name space
            {"words": {"16": 0x100}},           # the module's name outside
            {"truncate": len(good) - 1},        # the name space runs past the end
            {"truncate": 30},
        ]
        for raw in damaged:
            self.put("m.zd", {"type": "dint", "symbols": [{"name": "f1"}], "raw": raw})
            rc, _, err = self.link("a.zo", "m.zd")
            self.assertEqual((rc, err), (1, "### m.zd: Bad module interface file\nFatal error: aborting\n"), raw)
            self.assertNoApp()


class Exports(Link):
    def program(self):
        self.put("a.zo", obj([fn("main"), fn("run", 4), dict(name="table", kind=2, public=True, offset=4, size=4),
                              dict(name="space", kind=3, public=True, offset=0, size=8),
                              dict(name="hidden", kind=1, visibility=2, public=True, offset=8)],
                             data=8, dataSpace=16, entry=0))

    def spec(self, symbols, **more):
        d = {"type": "dint", "moduleKind": 3, "symbols": symbols}
        d.update(more)
        self.put("x.zx", d)

    def test_exported_values_and_pool(self):
        self.program()
        self.spec([{"name": "ignored", "entry": "space", "kind": 3}, {"name": "run"},
                   {"name": "table", "kind": 3}, {"name": "main", "kind": 0}])
        self.linked("-ex.zx", "a.zo")
        a, res, _ = self.app()
        h = a["header"]
        ds = h["data"][1]
        self.assertTrue(h["flags"] & 0x8)
        # Defined-list order: main, run, table, space.
        self.assertEqual(a["exportValues"], [[0, 8], [5, 12], [3, 12], [3, ds + 0]])
        pool = a["exportPool"]
        self.assertEqual(pool["buckets"], 97)
        self.assertEqual({e["name"]: e["value"] for e in pool["entries"]}, {"main": 0, "run": 1, "table": 2, "space": 3})
        po, ps = h["exportPool"]
        self.assertEqual(res[po:po + 4], b"01SP")
        self.assertEqual(ps, 72 + 4 * 97 + 16 * 4 + len("main\0run\0table\0space\0"))
        self.assertEqual(h["exportValues"][1], 32)

    def test_every_error_fails_the_link(self):
        self.program()
        cases = [
            ([{"name": "nothere"}], "'nothere' not defined or is static, cannot be exported"),
            ([{"name": "hidden"}], "'hidden' not defined or is static, cannot be exported"),
            ([{"name": "table", "kind": 1}], "expected 'table' to be a function\n### x.zx: cannot export 'table'"),
            ([{"name": "run", "kind": 3}], "expected 'run' to be in a data segment\n### x.zx: cannot export 'run'"),
        ]
        for symbols, message in cases:
            self.spec(symbols)
            rc, _, err = self.link("-ex.zx", "a.zo")
            self.assertEqual(rc, 1)
            self.assertEqual(err, "### x.zx: %s\nUnrecoverable errors detected.  Output file not created.\n" % message)
            self.assertNoApp()
        self.spec([{"name": "run"}], moduleKind=1)
        self.assertIn("### x.zx: not an ZEL library specification\n", self.link("-ex.zx", "a.zo")[2])
        self.put("x.zx", obj([]))
        self.assertIn("### x.zx: expected a dynamic link specification for the exports file\n",
                      self.link("-ex.zx", "a.zo")[2])
        self.spec([{"name": "run"}], raw={"words": {"32": 0x1000}})
        self.assertIn("### x.zx: bad export specification file\n", self.link("-ex.zx", "a.zo")[2])
        rc, _, err = self.link("-enone.zx", "a.zo")
        self.assertEqual((rc, err), (1, "### none.zx: unable to open export specification file\n"
                                        "Unrecoverable errors detected.  Output file not created.\n"))
        self.assertNoApp()


class Failures(Link):
    def test_unresolved_symbol_keeps_an_older_file_and_writes_the_map(self):
        lib = {"type": "library", "members": [
            {"name": "mem.zo", "object": obj([fn("wanted"), ext("absent", codeSites=[0])])}]}
        self.put("lib.zl", lib)
        self.put("a.zo", obj([fn("main"), ext("wanted", codeSites=[4])], entry=0))
        with open(self.path("a.za"), "wb") as fh:
            fh.write(b"stale")
        rc, _, err = self.link("-m", "a.zo", "lib.zl")
        self.assertEqual(rc, 1)
        self.assertEqual(err, "####Unresolved symbol absent in mem.zo (lib.zl).\n"
                              "Unrecoverable errors detected.  Output file not created.\n")
        self.assertAppKept(b"stale")
        with open(self.path("a.zm")) as fh:
            self.assertIn("\nabsent                     UNRESOLVED   CODE         \n", fh.read())

    def test_bad_reference_chains(self):
        base = [fn("main"), ext("f", codeSites=[4]), fn("f", 8)]
        damages = [
            {"words": {"84": 40}},        # the code site holds a link beyond the code
            {"words": {"84": 4}},         # the site links to itself
            {"words": {"84": 0xFFFFFFF0}},
        ]
        for raw in damages:
            d = obj(base, raw=dict(raw, unchecked=True))
            self.put("a.zo", d)
            rc, _, err = self.link("a.zo")
            self.assertEqual((rc, err), (1, "### a.zo: Bad reference chain\nFatal error: aborting\n"), raw)
            self.assertNoApp()
        # An extended data chain whose record names a site outside the data.
        d = obj([fn("main"), ext("main", dataSites=[[0, 0]])], data=8, extended=True)
        buf = bytearray(zfix.build(d))
        chain_off = zfix.object_header(buf)["chain"][0]
        buf[chain_off:chain_off + 4] = struct.pack("<i", 6)
        self.put("a.zo", bytes(buf))
        rc, _, err = self.link("a.zo")
        self.assertEqual((rc, err), (1, "### a.zo: Bad reference chain\nFatal error: aborting\n"))
        buf[chain_off:chain_off + 8] = struct.pack("<ii", 0, 0)  # record links to itself
        self.put("a.zo", bytes(buf))
        self.assertEqual(self.link("a.zo")[2], "### a.zo: Bad reference chain\nFatal error: aborting\n")

    def test_write_failure_leaves_no_application(self):
        self.put("a.zo", obj([fn("main")], code=1000, entry=0))
        rc, _, err = self.run_in(["sh", "-c", "trap '' XFSZ; exec prlimit --fsize=1400 \"$0\" a.zo", TOVRIK])
        self.assertEqual(rc, 1, err)
        self.assertTrue(err.endswith("Fatal error: aborting\n"), err)
        self.assertNoApp()

    def test_fatal_while_writing_leaves_no_application(self):
        self.put("a.zo", obj([fn("main"), ext("f", codeSites=[4])], raw={"words": {"84": 40}, "unchecked": True}))
        self.put("b.zo", obj([fn("f")]))
        rc, _, err = self.link("b.zo", "a.zo", "-ab")
        self.assertEqual(rc, 1)
        self.assertNoApp("b.za")
        self.assertEqual(sorted(os.listdir(self.dir)), ["a.zo", "b.zo"])


class Programs(Link):
    def test_end_to_end_with_a_library(self):
        if not SARNEL or not os.path.exists(SARNEL):
            self.skipTest("sarnel is not built")
        # main.zo calls util_a and util_b and reads counter; the library's
        # util.zo defines util_a and calls util_b in more.zo, which defines
        # counter and an uninitialised buffer.
        self.put("main.zo", obj([fn("main", command=True), ext("util_a", codeSites=[4, 8]),
                                 ext("util_b", codeSites=[12]), ext("counter", kind=2, codeSites=[16], dataSites=[0]),
                                 ext("buffer", kind=3, dataSites=[4])],
                                code=20, data=8, entry=0, commands=[[1, 0]]))
        self.put("util.zo", obj([fn("util_a", 4), ext("util_b", codeSites=[0]), ext("counter", kind=2, codeSites=[8])],
                                code=12))
        self.put("more.zo", obj([fn("util_b", 0), dict(name="counter", kind=2, public=True, offset=0, size=4),
                                 dict(name="buffer", kind=3, public=True, offset=0, size=64),
                                 ext("util_a", dataSites=[4])],
                                code=8, data=8, dataSpace=72))
        self.put("unused.zo", obj([fn("never")]))
        rc, out, err = self.run_in([SARNEL, "ac", "lib.zl", "util.zo", "unused.zo", "more.zo"])
        self.assertEqual(rc, 0, err)
        self.linked("-m", "main.zo", "lib.zl")
        a, res, _ = self.app("main.za")
        h = a["header"]
        cs, ds = h["code"][1], h["data"][1]
        # Code: main 8..27, util 28..39, more 40..47. Data: main 8..15, more 16..23.
        self.assertEqual((cs, ds), (48, 24))
        util_a, util_b, counter, buffer = 28 + 4, 40, 16, ds + 0
        code = res[216:216 + cs]
        data = res[216 + cs:216 + cs + ds]
        expect_code = {12: util_a, 16: util_a, 20: util_b, 24: counter, 28: util_b, 36: counter}
        expect_data = {8: counter, 12: buffer, 20: util_a}
        self.assertEqual(sorted(a["codeToCode"] + a["codeToData"]), sorted(expect_code))
        self.assertEqual(sorted(a["dataToCode"] + a["dataToData"]), sorted(expect_data))
        for site, value in expect_code.items():
            self.assertEqual(words(code, site, 1), [value], site)
        for site, value in expect_data.items():
            self.assertEqual(words(data, site, 1), [value], site)
        self.assertEqual(a["dataToCode"], [20])
        self.assertEqual(sorted(a["codeToData"]), [24, 36])
        self.assertEqual(a["commandNames"][0]["name"], "main")
        self.assertEqual([r["codeBase"] for r in a["debugInputs"]], [8, 28, 40])

    def test_fennic_reads_the_application(self):
        if not FENNIC or not os.path.exists(FENNIC):
            self.skipTest("fennic is not built")
        self.put("a.zo", obj([fn("main")], entry=0))
        self.linked("-tmytask", "a.zo")
        rc, out, err = self.run_in([FENNIC, "-x", "a.za"])
        self.assertEqual(rc, 0, out + err)
        rc, out, err = self.run_in([FENNIC, "a.za"])
        self.assertEqual(rc, 0, out + err)
        self.assertRegex(out, r"\(ZelI\) -    1 resources\n  resourceId=\('?MAIN'?\)")
        self.assertIn("Alias=(MYTASK)", out)


if __name__ == "__main__":
    if not TOVRIK:
        print("TOVRIK is not set", file=sys.stderr)
        sys.exit(2)
    unittest.main()
