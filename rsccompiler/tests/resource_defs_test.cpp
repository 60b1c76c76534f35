// Resource classes and definitions: the top-level messages, the bytes the
// initialisers write (strings, open arrays, bit fields, constant members,
// byte orders), the ascending check and extended attribute lists.
#include <string>

#include <gtest/gtest.h>

#include "compiler_fixture.h"
#include "rsc_reader.h"

using namespace quarctest;

namespace {

using Compiled = CompiledFile;

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

const uint32_t kFoo = fourChar("FOO1");

TEST(QuarcResources, InitialiserBytes) {
  struct Case {
    const char* name;
    const char* source;  // defines class 'FOO1' and resource 1
    const char* bytes;
  };
  const Case cases[] = {
      {"struct zero-filled", "typedef struct { long a; short b; char c; } T; resourceclass T 'FOO1'; T 1 = { 7 };",
       "07 00 00 00 00 00 00 00"},
      {"open char array", "typedef struct { long n; char t[]; } T; resourceclass T 'FOO1'; T 1 = { 9, \"ab\" };",
       "09 00 00 00 03 00 00 00 61 62 00 00"},
      {"open char array big-endian",
       "#pragma bigEndian\ntypedef struct { long n; char t[]; } T; resourceclass T 'FOO1'; T 1 = { 9, \"ab\" };",
       "00 00 00 09 00 00 00 03 61 62 00 00"},
      {"four characters without terminator", "typedef char T[4]; resourceclass T 'FOO1'; T 1 = \"abcd\";",
       "61 62 63 64"},
      {"shorter string zero-filled", "typedef char T[4]; resourceclass T 'FOO1'; T 1 = \"a\\x42\";", "61 42 00 00"},
      {"bit fields 4 4 8",
       "typedef struct { unsigned short a:4, b:4, c:8; } T; resourceclass T 'FOO1'; T 1 = { 1, 2, 3 };", "21 03"},
      {"bit fields little-endian under bigEndian",
       "#pragma bigEndian\ntypedef struct { unsigned long a:4, b:12; unsigned long c:16; } T;"
       "resourceclass T 'FOO1'; T 1 = { 0xF, 0xABC, 0x1234 };",
       "cf ab 34 12"},
      {"bit fields masked to their width",
       "typedef struct { unsigned short a:3, b:13; } T; resourceclass T 'FOO1'; T 1 = { 15, -1 };", "ff ff"},
      {"constant members take no initialiser",
       "typedef struct { short 0x1234; long a; char 'x'; } T; resourceclass T 'FOO1'; T 1 = { 5 };",
       "34 12 00 00 05 00 00 00 78 00 00 00"},
      {"open array of longs",
       "typedef struct { short n; long v[]; } T; resourceclass T 'FOO1'; T 1 = { 1, { 2, 3 } };",
       "01 00 00 00 02 00 00 00 02 00 00 00 03 00 00 00"},
      {"open array whole type", "typedef short T[]; resourceclass T 'FOO1'; T 1 = { 1, 2, 3 };",
       "03 00 00 00 01 00 02 00 03 00"},
      {"fixed array zero-filled", "typedef short T[4]; resourceclass T 'FOO1'; T 1 = { 1, 2 };",
       "01 00 02 00 00 00 00 00"},
      {"nested braces elided",
       "typedef struct { struct { char a; char b; } in[2]; char c; } T; resourceclass T 'FOO1'; T 1 = { 1, 2, 3, 4, 5 };",
       "01 02 03 04 05"},
      {"doubles by order",
       "typedef struct { double d; } T; resourceclass T 'FOO1'; T 1 = { 1.5 };", "00 00 00 00 00 00 f8 3f"},
      {"big-endian double and short",
       "#pragma sparc\ntypedef struct { double d; short s; } T; resourceclass T 'FOO1'; T 1 = { 1.5, 258 };",
       "3f f8 00 00 00 00 00 00 01 02 00 00 00 00 00 00"},
      {"middle-endian longs are written little-endian",
       "#pragma middleEndian\ntypedef long T; resourceclass T 'FOO1'; T 1 = 0x01020304;", "04 03 02 01"},
      {"VAX D double", "#pragma vaxdDoubles\ntypedef double T; resourceclass T 'FOO1'; T 1 = 1.0;",
       "80 40 00 00 00 00 00 00"},
      {"scalar in braces, converted", "typedef char T; resourceclass T 'FOO1'; T 1 = { 300 };", "2c"},
      {"escapes", "typedef char T[]; resourceclass T 'FOO1'; T 1 = \"\\t\\101\\x7e\";", "04 00 00 00 09 41 7e 00"},
  };
  for (const Case& c : cases) {
    Compiled r = compileSource(c.source);
    EXPECT_EQ(r.run.exitCode, 0) << c.name << r.run.out;
    EXPECT_EQ(hex(r.file.data(kFoo, 1)), c.bytes) << c.name;
  }
}

TEST(QuarcResources, ResourcesStartAlignedAndGetTheirIds) {
  Compiled r = compileSource(
      "typedef struct { char c; } C; typedef struct { double d; } D;\n"
      "resourceclass C 'FOO1', D 'DBL1';\n"
      "C 1 = { 1 }, 2 = { 2 };\nD 5 = { 1.0 }, -1 = { 2.0 }, 3 = { 3.0 };\n");
  ASSERT_TRUE(r.file.ok) << r.run.out;
  const RawType* c = r.file.type(kFoo);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->directory.size(), 2u);
  for (const RscDirEntry& e : c->directory) EXPECT_EQ(e.offset % 4, 0u);
  const RawType* d = r.file.type(fourChar("DBL1"));
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->directory.size(), 3u);
  EXPECT_EQ(d->directory[0].id, -1);
  EXPECT_EQ(d->directory[1].id, 3);
  EXPECT_EQ(d->directory[2].id, 5);
  for (const RscDirEntry& e : d->directory) EXPECT_EQ(e.offset % 8, 0u);
}

TEST(QuarcResources, Messages) {
  struct Case {
    const char* source;
    const char* out;  // without the banner
    int exitCode;
  };
  const Case cases[] = {
      {"x 1 = 2;\n", "src.r(1): Syntax not recognized\n", 1},
      {"typedef long T;\nT 1 = 2;\n", "src.r(2): No resource class defined.\n", 1},
      {"resourceclass nosuch 'A';\n", "src.r(1): Name of defined type expected.\n", 1},
      {"typedef long T;\nresourceclass T 0;\n", "src.r(2): 0 is not a valid resource class number.\n", 1},
      {"typedef long T;\nresourceclass T 'A';\nresourceclass T 'B';\n",
       "src.r(3): A type cannot be assigned a new resource class.\n", 1},
      {"typedef long T;\nresourceclass T 'A' T;\n", "src.r(2): Expected a comma or semicolon.\n", 1},
      {"typedef long T;\nresourceclass T 'A';\nT 1 += 2;\n", "src.r(3): Expected '=' followed by initialization.\n", 1},
      {"register long x;\n", "src.r(1): register not supported\nsrc.r(1): Syntax not recognized\n", 1},
      {"typedef char T[2];\nresourceclass T 'A';\nT 1 = \"abc\";\n", "src.r(3): String is too long.\n", 1},
      {"typedef short T[2];\nresourceclass T 'A';\nT 1 = { 1, 2, 3 };\n", "src.r(3): too many initializers\n", 1},
      {"typedef struct { long a; } T;\nresourceclass T 'A';\nT 1 = { 1, 2 };\n", "src.r(3): too many initializers\n", 1},
      {"typedef struct { long a; } T;\nresourceclass T 'A';\nT 1 = 5;\n",
       "src.r(3): bad structure initialization: '{' expected\n", 1},
      {"typedef short T[2];\nresourceclass T 'A';\nT 1 = 5;\n", "src.r(3): bad array initialization: '{' expected\n", 1},
      {"typedef struct { long a; long b; } T;\nresourceclass T 'A';\nT 1 = { 1 2 };\n",
       "src.r(3): bad structure initialization: '}' or ',' expected\n", 1},
      {"typedef short T[3];\nresourceclass T 'A';\nT 1 = { 1 2 };\n",
       "src.r(3): bad array initialization: '}' expected.\n", 1},
      {"typedef struct { long n; char t[]; long z; } T;\nresourceclass T 'A';\nT 1 = { 1, \"x\" };\n",
       "src.r(3): Variable sized resources must be completely initialized.\n", 1},
      {"typedef long T;\nresourceclass T 'A';\nT 1 = 2 extendedAttributes { 1 };\n",
       "src.r(3): extendedAttributes not valid for type T\n\n", 1},
      {"typedef long T;\nresourceclass T 'A' extendedAttributes;\nT 1 = 2 extendedAttributes { 1 };\n",
       "src.r(3): ExtAttrList type must be defined for extended attributes\n", 1},
      {"typedef long T;\nresourceclass T 'A';\nT 1 = 1.5;\n", "", 0},
      {"typedef struct { long a; } T;\nresourceclass T 'A' ascending 1;\nT 1 = { 5 };\n", "", 0},
  };
  for (const Case& c : cases) {
    Compiled r = compileSource(c.source);
    EXPECT_EQ(withoutBanner(r.run.out), c.out) << c.source;
    EXPECT_EQ(r.run.exitCode, c.exitCode) << c.source;
    if (c.exitCode) {
      EXPECT_FALSE(r.file.ok) << c.source;
    }
  }
  Compiled dup = compileSource("typedef long A; typedef short B;\nresourceclass A 'SAME', B 'SAME';\nA 1 = 1;\nB 1 = 2;\n");
  EXPECT_EQ(dup.run.exitCode, 1);
  EXPECT_EQ(dup.run.err, "src.r(4): duplicate Type Identifier. Check \"resourceclass\".\n");
  EXPECT_FALSE(dup.file.ok);
}

TEST(QuarcResources, AscendingCheck) {
  const std::string classes =
      "typedef struct { long key; long value; } Entry;\n"
      "typedef struct { long count; Entry list[]; } Table;\n"
      "resourceclass Table 'TabL' ascending 2 1;\n";
  Compiled bad = compileSource(classes + "Table 1 = { 3, { {1, 0}, {3, 0}, {2, 0} } };\n");
  EXPECT_EQ(withoutBanner(bad.run.out), "src.r(4): Field number 1 must be in ascending order\n");
  EXPECT_EQ(bad.run.exitCode, 1);
  Compiled good = compileSource(classes + "Table 1 = { 3, { {1, 9}, {3, 8}, {7, 7} } };\n");
  EXPECT_EQ(good.run.exitCode, 0) << good.run.out;
  // The equal key is refused as well.
  Compiled equal = compileSource(classes + "Table 1 = { 2, { {4, 0}, {4, 1} } };\n");
  EXPECT_EQ(equal.run.exitCode, 1);
}

TEST(QuarcResources, ExtendedAttributeLists) {
  Compiled r = compileSource(
      "typedef struct __extattrlist__ { long count; long values[]; } ExtList;\n"
      "typedef struct { long a; } Cmd;\n"
      "resourceclass ExtList 'xAtL', Cmd 'CmdT' extendedAttributes;\n"
      "#pragma alias \"mine\"\n"
      "Cmd 7 = { 1 } extendedAttributes { 2, { 10, 20 } }, 8 = { 2 };\n",
      {"-f4x"});
  ASSERT_TRUE(r.file.ok) << r.run.out;
  const RawType* list = r.file.type(fourChar("xAtL"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->directory.size(), 1u);
  EXPECT_EQ(list->directory[0].id, 7);
  EXPECT_STREQ(list->directory[0].aliasText, "CmdT");
  EXPECT_EQ(hex(r.file.data(fourChar("xAtL"), 7)), "02 00 00 00 02 00 00 00 0a 00 00 00 14 00 00 00");
  const RawType* cmd = r.file.type(fourChar("CmdT"));
  ASSERT_NE(cmd, nullptr);
  ASSERT_EQ(cmd->directory.size(), 2u);
  EXPECT_STREQ(cmd->directory[0].aliasText, "mine");
  EXPECT_STREQ(cmd->directory[1].aliasText, "");
}

TEST(QuarcResources, TranslatedStrings) {
  ScratchDir dir;
  // The translation file is made by the compiler itself: a 'CXlt' resource.
  std::string table = "typedef unsigned char X[256];\nresourceclass X 'CXlt';\nX -1 = {";
  for (int i = 0; i < 256; ++i) table += std::to_string(i >= 'a' && i <= 'z' ? i - 32 : i) + (i < 255 ? "," : "};\n");
  dir.write("table.r", table);
  ASSERT_EQ(runQuarc({"-f4x", "table.r"}, dir.path()).exitCode, 0);
  dir.write("src.r",
            "typedef char T[]; resourceclass T 'FOO1';\nT 1 = \"ab\";\n#pragma translate \"table.rsc\"\nT 2 = \"ab\";\n");
  RunResult run = runQuarc({"src.r"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  RawFile f = readRaw(dir.read("src.rsc"));
  EXPECT_EQ(hex(f.data(kFoo, 1)), "03 00 00 00 61 62 00");
  EXPECT_EQ(hex(f.data(kFoo, 2)), "03 00 00 00 41 42 00");
}

}  // namespace
