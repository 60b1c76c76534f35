// Data definitions: the items of a class's type as a 'dDef' resource (always
// little-endian words), when they are made (first resource, -r, never for
// 4x), the messages that stop them, and the C text of -zs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler_fixture.h"
#include "rsc_reader.h"

using namespace quarctest;

namespace {

using Output = CompiledFile;

// The words of a data definition: the count, then four per item.
std::vector<int32_t> words(const Output& o, const char (&type)[5]) {
  const std::string d = o.file.data(RSCTYPE_DDEF, static_cast<int32_t>(fourChar(type)));
  std::vector<int32_t> w;
  for (size_t i = 0; i + 4 <= d.size(); i += 4) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(d[i + k]);
    w.push_back(static_cast<int32_t>(v));
  }
  return w;
}

TEST(QuarcDataDefs, ItemsOfTheType) {
  struct Case {
    const char* name;
    const char* pragmas;
    const char* type;
    const char* init;
    std::vector<int32_t> words;
  };
  const Case cases[] = {
      {"long and short", "", "struct { long a; short b; }", "{ 0 }",
       {4, 7, 4, 0, 3, 3, 4, 0, 14, 2, 2, 0, 0, 8, 4, 3, 3}},
      {"big-endian attributes, little-endian words", "#pragma bigEndian\n", "struct { long a; short b; }", "{ 0 }",
       {4, 7, 4, 0, 3, 3, 4, 2, 14, 2, 2, 1, 0, 8, 4, 3, 3}},
      {"open char array", "", "struct { long n; char t[]; }", "{ 0, \"\" }",
       {6, 7, 4, 0, 3, 3, 4, 0, 14, 3, 4, 0, 0, 5, 0, 0, 1, 1, 1, 0, 1, 8, 4, 3, 3}},
      {"array whole type", "", "short[3]", "{ 0 }", {2, 5, 0, 3, 1, 2, 2, 0, 1 | 2 | (2 << 2)}},
      {"bit-field units", "", "struct { unsigned short a:4, b:12; unsigned long c:32; char d; }", "{ 0 }",
       {5, 7, 4, 0, 3, 2, 2, 0, 14, 3, 4, 0, 0, 1, 1, 0, 0, 8, 4, 2, 3}},
      {"nested struct and array of structs", "",
       "struct { char c; struct { short s; } in; struct { char x; } arr[2]; }", "{ 0 }",
       {10, 7, 2, 0, 2, 1, 2, 0, 10, 7, 2, 0, 2, 2, 2, 0, 10, 8, 2, 2, 2, 5, 0, 2, 3, 7, 1, 0, 1, 1, 1, 0, 7,
        8, 1, 1, 1, 8, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    std::string declaration = c.type;
    const size_t bracket = declaration.rfind("struct", 0) == 0 ? std::string::npos : declaration.find('[');
    declaration = bracket == std::string::npos ? declaration + " T" : declaration.substr(0, bracket) + " T" + declaration.substr(bracket);
    Output o = compileSource(std::string(c.pragmas) + "typedef " + declaration + ";\nresourceclass T 'FOO1';\nT 1 = " + c.init + ";\n");
    EXPECT_EQ(o.run.exitCode, 0) << c.name << o.run.out;
    EXPECT_EQ(words(o, "FOO1"), c.words) << c.name;
  }
}

TEST(QuarcDataDefs, WhenTheyAreMade) {
  const std::string source = "typedef long A; typedef short B;\nresourceclass A 'AAAA', B 'BBBB';\nB 1 = 1;\n";
  Output x4 = compileSource(source, {"-f4x"});
  EXPECT_EQ(x4.file.type(RSCTYPE_DDEF), nullptr);
  // Without -r only a class with a resource gets one, after its first resource.
  Output plain = compileSource(source);
  ASSERT_NE(plain.file.type(RSCTYPE_DDEF), nullptr);
  EXPECT_EQ(plain.file.type(RSCTYPE_DDEF)->directory.size(), 1u);
  EXPECT_EQ(plain.file.types[0].entry.typeId, fourChar("BBBB"));
  // -r makes them at the declaration: 'dDef' first, also for A.
  Output early = compileSource(source, {"-r"});
  EXPECT_EQ(early.file.types[0].entry.typeId, RSCTYPE_DDEF);
  EXPECT_EQ(early.file.type(RSCTYPE_DDEF)->directory.size(), 2u);
  // Classes first used through extended attributes get one too.
  Output ext = compileSource(
      "typedef struct __extattrlist__ { long n; } X; typedef long A;\n"
      "resourceclass X 'xAtL', A 'AAAA' extendedAttributes;\nA 1 = 1 extendedAttributes { 2 };\n");
  ASSERT_EQ(ext.run.exitCode, 0) << ext.run.out;
  EXPECT_FALSE(words(ext, "xAtL").empty());
  EXPECT_FALSE(words(ext, "AAAA").empty());
}

TEST(QuarcDataDefs, MessagesAreNoErrors) {
  Output uneven = compileSource(
      "typedef struct { unsigned short a:4; long b; } T;\nresourceclass T 'FOO1';\nT 1 = { 1, 2 };\n");
  EXPECT_EQ(uneven.run.exitCode, 0);
  EXPECT_EQ(uneven.run.err, "src.r(3): Bitfields must be grouped evenly.\n");
  EXPECT_EQ(uneven.file.type(RSCTYPE_DDEF), nullptr);
  ASSERT_NE(uneven.file.type(fourChar("FOO1")), nullptr);

  Output onion = compileSource("typedef union { long a; } U;\nresourceclass U 'UUUU';\n", {"-r"});
  EXPECT_NE(onion.run.err.find("src.r(2): a data definition cannot be generated for a UNION\n"), std::string::npos)
      << onion.run.err;
}

TEST(QuarcDataDefs, CText) {
  Output o = compileSource(
      "typedef struct tagged { long a; short b; char t[]; } T;\nresourceclass T 'FOO1';\nT 1 = { 1, 2, \"x\" };\n",
      {"-zs"});
  EXPECT_EQ(o.run.exitCode, 0);
  EXPECT_EQ(withoutBanner(o.run.out),
            "DataDefBlock 'FOO1' = /*    struct tagged    */\n"
            "{\n"
            "    {DTYPE_STRUCT,\t4,\t0,\tDTYPE_LONG},\n"
            "    {DTYPE_LONG,\t4,\tATTR_L_LE,\tFIRSTMEM | S_ALIGN(DTYPE_LONG) }, \t/*  a  */\n"
            "    {DTYPE_SHORT,\t2,\tATTR_S_LE,\t0}, \t/*  b  */\n"
            "    {DTYPE_LONG,\t4,\tATTR_L_LE,\t0}, \t/*  elemCount-t  */\n"
            "    {DTYPE_ARRAY,\t0,\t0,\t\t\t1}, \t/*  t  */\n"
            "    {DTYPE_CHAR,\t1,\t0,\tARRAYMEM}, \t/*  t  */\n"
            "    {DTYPE_ENDSTRUCT,\t4,\tDTYPE_LONG,\tDTYPE_LONG}\n"
            "};\n\n");
  // The resource holds only the count 0.
  EXPECT_EQ(o.file.data(RSCTYPE_DDEF, static_cast<int32_t>(fourChar("FOO1"))), std::string(4, '\0'));
}

}  // namespace
