// Struct layout for every kind of data properties against gcc: the same
// declarations compiled by gcc with ms_struct and typedefs whose alignment
// is set to the properties' alignments give the expected sizes, alignments,
// member offsets and bit positions.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lang_fixture.h"
#include "types.h"

using namespace quarctest;

namespace {

struct Props {
  const char* name;
  const char* pragma;  // selects the properties in a source
  int charA, shortA, longA, doubleA;
};

const Props kProps[] = {
    {"native", "native", 1, 2, 4, 8}, {"pc", "pc", 1, 1, 1, 1},         {"mac", "mac", 1, 2, 2, 2},
    {"sparc", "sparc", 1, 2, 4, 8},   {"4x", "4x", 1, 2, 4, 8},         {"vax", "vaxData", 1, 1, 1, 1},
    {"rs6000", "rs6000", 1, 2, 4, 4}, {"longAlign2", "longAlign 2", 1, 2, 2, 8},
};

// Member declarations with placeholder type words: C_ char, S_ short, L_
// long, D_ double, US_ unsigned short, UL_ unsigned long, UC_ unsigned char.
struct Shape {
  const char* name;
  const char* body;
  const char* members;  // in order; '*' marks a bit field
};

const Shape kShapes[] = {
    {"charLong", "C_ c; L_ l;", "c l"},
    {"charShortChar", "C_ c; S_ s; C_ d;", "c s d"},
    {"charDoubleShort", "C_ c; D_ d; S_ s;", "c d s"},
    {"doubleChar", "D_ d; C_ c;", "d c"},
    {"shortArrayLong", "S_ a; C_ b[3]; L_ c;", "a b c"},
    {"nested", "C_ c; struct { C_ x; L_ y; } in; C_ d;", "c in d"},
    {"nestedDouble", "S_ c; struct { C_ x; D_ y; } in[2]; C_ d;", "c in d"},
    {"arrayOfStructs", "C_ c; struct { S_ a; C_ b; } arr[3]; C_ z;", "c arr z"},
    {"twoDimensions", "C_ a[2][3]; S_ s; UC_ u;", "a s u"},
    {"shortBits", "US_ a : 5; US_ b : 5; US_ c : 6; US_ d : 1;", "*a *b *c *d"},
    {"longBitsCross", "UL_ a : 3; UL_ b : 30;", "*a *b"},
    {"longThenShortBits", "UL_ x : 3; US_ y : 3;", "*x *y"},
    {"charThenShortBits", "C_ c; US_ a : 4; C_ d;", "c *a d"},
    {"fullLongBits", "UL_ a : 32; UL_ b : 1; C_ c;", "*a *b c"},
    {"charLongBitsShort", "C_ c; UL_ a : 7, b : 9; S_ s;", "c *a *b s"},
    {"shortLongShortBits", "US_ a : 4; UL_ b : 4; US_ c : 4;", "*a *b *c"},
    {"bitsThenDouble", "US_ x : 4, y : 4, z : 8; D_ d; C_ name[4];", "*x *y *z d name"},
    {"sixteenShortBits", "US_ a : 16; US_ b : 16; US_ c : 1;", "*a *b *c"},
};

std::string substitute(std::string text, bool forC) {
  const std::vector<std::pair<std::string, std::string>> words = {
      {"US_", forC ? "qus" : "unsigned short"}, {"UL_", forC ? "qul" : "unsigned long"},
      {"UC_", forC ? "quc" : "unsigned char"},  {"C_", forC ? "qc" : "char"},
      {"S_", forC ? "qs" : "short"},            {"L_", forC ? "ql" : "long"},
      {"D_", forC ? "qd" : "double"},
  };
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [from, to] : words) {
      if (text.compare(i, from.size(), from) == 0) {
        out += to;
        i += from.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> result;
  for (std::string w; in >> w;) result.push_back(w);
  return result;
}

// The C program that prints, for each shape, its size, its alignment and
// per member its byte offset or (bit fields) its first bit.
std::string cProgram(const Props& p) {
  std::ostringstream c;
  c << "#include <stdio.h>\n#include <stddef.h>\n#include <string.h>\n#include <stdint.h>\n"
    << "typedef int8_t __attribute__((aligned(" << p.charA << "))) qc;\n"
    << "typedef uint8_t __attribute__((aligned(" << p.charA << "))) quc;\n"
    << "typedef int16_t __attribute__((aligned(" << p.shortA << "))) qs;\n"
    << "typedef uint16_t __attribute__((aligned(" << p.shortA << "))) qus;\n"
    << "typedef int32_t __attribute__((aligned(" << p.longA << "))) ql;\n"
    << "typedef uint32_t __attribute__((aligned(" << p.longA << "))) qul;\n"
    << "typedef double __attribute__((aligned(" << p.doubleA << "))) qd;\n"
    << "static int firstBit(const unsigned char* b, size_t n) {\n"
    << "  for (size_t i = 0; i < n * 8; ++i) if (b[i / 8] & (1u << (i % 8))) return (int)i;\n"
    << "  return -1;\n}\n";
  for (const Shape& s : kShapes)
    c << "struct __attribute__((ms_struct)) " << s.name << " { " << substitute(s.body, true) << " };\n";
  c << "int main(void) {\n";
  for (const Shape& s : kShapes) {
    c << "  { struct " << s.name << " v; (void)v; printf(\"" << s.name << " %d %d\", (int)sizeof(struct " << s.name
      << "), (int)_Alignof(struct " << s.name << "));\n";
    for (const std::string& m : words(s.members)) {
      if (m[0] == '*') {
        c << "    memset(&v, 0, sizeof v); v." << m.substr(1)
          << " = 1; printf(\" b%d\", firstBit((unsigned char*)&v, sizeof v));\n";
      } else {
        c << "    printf(\" %d\", (int)offsetof(struct " << s.name << ", " << m << "));\n";
      }
    }
    c << "    printf(\"\\n\"); }\n";
  }
  c << "  return 0;\n}\n";
  return c.str();
}


// Our layout of every shape in the same line form.
std::string ourLayouts(const ScratchDir& dir, const Props& p) {
  std::string source = std::string("#pragma ") + p.pragma + "\n";
  for (const Shape& s : kShapes)
    source += std::string("typedef struct { ") + substitute(s.body, false) + " } " + s.name + ";\n";
  std::string lines;
  const std::string messages = compileInProcess(dir, source, [&] {
    for (const Shape& s : kShapes) {
      const RscType* t = typedefType(s.name);
      if (!t) continue;
      lines += std::string(s.name) + " " + std::to_string(rscType_size(t)) + " " + std::to_string(rscType_alignment(t));
      for (const MemberLayout& m : membersOf(t))
        lines += m.bit >= 0 ? " b" + std::to_string(m.bit) : " " + std::to_string(m.offset);
      lines += "\n";
    }
  });
  EXPECT_EQ(messages, "") << p.name;
  return lines;
}

// Where this compiler's rules and gcc's ms_struct layout differ, this
// compiler's rules hold. All differences are bit fields whose unit type is
// aligned to less than its size (packed layouts, long alignment 2): here a
// unit starts at the offset rounded down to the unit type's alignment and a
// field that does not fit moves on by that alignment, and a struct of such
// fields aligns like its members; gcc keeps whole 16- or 32-bit units and
// aligns the struct to the unit's size.
struct Known {
  const char* props;
  const char* line;
};
const Known kDifferences[] = {
    {"pc", "shortBits 3 1 b0 b5 b10 b16"},
    {"pc", "longBitsCross 5 1 b0 b8"},
    {"pc", "longThenShortBits 2 1 b0 b8"},
    {"pc", "charThenShortBits 3 1 0 b8 2"},
    {"pc", "fullLongBits 6 1 b0 b32 5"},
    {"pc", "charLongBitsShort 5 1 0 b8 b15 3"},
    {"pc", "shortLongShortBits 3 1 b0 b8 b16"},
    {"pc", "sixteenShortBits 5 1 b0 b16 b32"},
    {"vax", "shortBits 3 1 b0 b5 b10 b16"},
    {"vax", "longBitsCross 5 1 b0 b8"},
    {"vax", "longThenShortBits 2 1 b0 b8"},
    {"vax", "charThenShortBits 3 1 0 b8 2"},
    {"vax", "fullLongBits 6 1 b0 b32 5"},
    {"vax", "charLongBitsShort 5 1 0 b8 b15 3"},
    {"vax", "shortLongShortBits 3 1 b0 b8 b16"},
    {"vax", "sixteenShortBits 5 1 b0 b16 b32"},
    {"mac", "longBitsCross 6 2 b0 b16"},
    {"mac", "longThenShortBits 4 2 b0 b16"},
    {"mac", "fullLongBits 8 2 b0 b32 6"},
    {"mac", "charLongBitsShort 6 2 0 b16 b23 4"},
    {"mac", "shortLongShortBits 6 2 b0 b16 b32"},
    {"longAlign2", "longBitsCross 6 2 b0 b16"},
    {"longAlign2", "longThenShortBits 4 2 b0 b16"},
    {"longAlign2", "fullLongBits 8 2 b0 b32 6"},
    {"longAlign2", "charLongBitsShort 6 2 0 b16 b23 4"},
    {"longAlign2", "shortLongShortBits 6 2 b0 b16 b32"},
};

TEST(QuarcLayout, MatchesGccForEveryDataPropertySet) {
  if (std::system("gcc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gcc not available";
  for (const Props& p : kProps) {
    ScratchDir dir;
    dir.write("layout.c", cProgram(p));
    const std::string build = "cd '" + dir.path() + "' && gcc -std=c11 -w -o layout layout.c 2>&1 && ./layout";
    std::string expected = commandOutput(build);
    ASSERT_NE(expected.find("charLong"), std::string::npos) << expected;
    // The known differences replace gcc's lines.
    std::istringstream in(expected);
    std::string merged;
    for (std::string line; std::getline(in, line);) {
      const std::string shape = line.substr(0, line.find(' '));
      for (const Known& k : kDifferences) {
        const std::string known = k.line;
        if (p.name == std::string(k.props) && known.compare(0, shape.size() + 1, shape + " ") == 0) line = known;
      }
      merged += line + "\n";
    }
    EXPECT_EQ(ourLayouts(dir, p), merged) << p.name;
  }
}

TEST(QuarcLayout, VariableSizedStructsAndLayoutFixedAtDefinition) {
  ScratchDir dir;
  int32_t sizes[4] = {}, aligns[4] = {}, offsets[4] = {};
  const std::string out = compileInProcess(dir,
                                           "typedef struct { long count; char text[]; } V;\n"
                                           "typedef struct { char c; long l; } N;\n"
                                           "#pragma longAlign 0\n"
                                           "typedef struct { char c; long l; } P;\n"
                                           "typedef struct { char c; char t[]; } W;\n",
                                           [&] {
                                             const char* names[] = {"V", "N", "P", "W"};
                                             for (int i = 0; i < 4; ++i) {
                                               RscType* t = typedefType(names[i]);
                                               ASSERT_NE(t, nullptr);
                                               sizes[i] = rscType_size(t);
                                               aligns[i] = rscType_alignment(t);
                                               offsets[i] = membersOf(t).back().offset;
                                             }
                                           });
  EXPECT_EQ(out, "");
  EXPECT_EQ(sizes[0], 0);
  EXPECT_EQ(aligns[0], 4);
  EXPECT_EQ(offsets[0], 4);
  // N was laid out before the pragma and keeps its layout.
  EXPECT_EQ(sizes[1], 8);
  EXPECT_EQ(offsets[1], 4);
  EXPECT_EQ(sizes[2], 5);
  EXPECT_EQ(offsets[2], 1);
  // A variable-sized struct aligns to at least 4.
  EXPECT_EQ(aligns[3], 4);
}

TEST(QuarcTypes, DeclarationErrors) {
  struct Case {
    const char* source;
    const char* messages;
  };
  const Case cases[] = {
      {"typedef struct { unsigned int x : 33; } T;", "src.r(1): Bit field too large.\n"},
      {"typedef struct { unsigned short x : 17; } T;", "src.r(1): Bit field too large.\n"},
      {"typedef struct { long x : 3; } T;",
       "src.r(1): bad struct definition: bit field must be unsigned int or unsigned short.\n"},
      {"typedef struct { int x : 33; } T;",
       "src.r(1): bad struct definition: bit field must be unsigned int or unsigned short.\n"},
      {"typedef struct { char *p; long a; } T;", "src.r(1): bad declaration\n"},
      {"typedef union { char a; long b; } U;", "src.r(1): Unions not supported.\n"},
      {"typedef void V;", "src.r(1): type void not supported\n"},
      {"typedef struct { long f(); long a; } T;",
       "src.r(1): Functions are not supported by the resource compiler.\n"
       "src.r(1): a function cannot be a struct or union member.\n"},
      {"typedef long F(long);", "src.r(1): Functions are not supported by the resource compiler.\n"},
      {"typedef long x : 3;", "src.r(1): \":\" not expected.  Only structures may have bit fields.\n"},
      {"struct s { long a; };\nstruct s { long b; };", "src.r(2): structure or union tag redeclared\n"},
      {"struct s { long a; };\nunion s { long b; };",
       "src.r(2): Unions not supported.\nsrc.r(2): structure or union tag redeclared\n"},
      {"typedef struct { } E;", "src.r(1): bad struct definition: no fields defined.\n"},
      {"typedef struct { 5; long a; } T;", "src.r(1): bad struct/union definition: expected type\n"},
      {"typedef struct { long 5, b; } T;", ""},
      {"typedef long 5;", "src.r(1): bad declaration\n"},
      {"typedef struct { foo a; long b; } T;", "src.r(1): bad struct/union definition: expected type\n"},
      {"typedef long A;\ntypedef short A;", "src.r(2): Symbols cannot be redeclared.\n"},
      {"typedef struct;", "src.r(1): bad struct/union declaration\n"},
      {"typedef struct { struct later x; } T;\ntypedef char S[sizeof(T)];",
       "src.r(1): struct/union definition for 'later' is incomplete.\n"},
      {"typedef struct { char x[3]; long 7; } T;", ""},
      {"typedef struct { long a; char x[3] 4; } T;", "src.r(1): expected ;, got LONGCONST\n"},
      {"typedef struct { char a[3] x; } T;", "src.r(1): expected ;, got IDENT\n"},
      {"typedef struct { struct { long a; } 7; } T;", "src.r(1): Invalid type for constant structure member.\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    EXPECT_EQ(compileInProcess(dir, c.source), c.messages) << c.source;
  }
}

TEST(QuarcTypes, BaseTypesAndTypedefs) {
  ScratchDir dir;
  std::vector<int32_t> sizes;
  const std::string out = compileInProcess(
      dir,
      "typedef int I; typedef float F; typedef unsigned U; typedef unsigned char UC; typedef short int SI;\n"
      "typedef long int LI; typedef unsigned short int USI; typedef I A[3]; typedef A B[2];\n",
      [&] {
        for (const char* n : {"I", "F", "U", "UC", "SI", "LI", "USI", "A", "B"}) {
          RscType* t = typedefType(n);
          sizes.push_back(t ? rscType_size(t) : -1);
        }
        EXPECT_EQ(typedefType("I")->kind, TYPE_LONG);
        EXPECT_EQ(typedefType("F")->kind, TYPE_DOUBLE);
        EXPECT_EQ(typedefType("U")->kind, TYPE_ULONG);
      });
  EXPECT_EQ(out, "");
  EXPECT_EQ(sizes, (std::vector<int32_t>{4, 8, 4, 1, 2, 4, 2, 12, 24}));
}

TEST(QuarcTypes, DeeplyNestedStructsAreAnError) {
  ScratchDir dir;
  std::string source = "typedef ";
  for (int i = 0; i < 5000; ++i) source += "struct { ";
  source += "long a; ";
  for (int i = 0; i < 5000; ++i) source += "} m; ";
  source += "} T;\n";
  const std::string out = compileInProcess(dir, source);
  EXPECT_NE(out.find("struct declarations nested too deeply"), std::string::npos) << out.substr(0, 300);
}

}  // namespace
