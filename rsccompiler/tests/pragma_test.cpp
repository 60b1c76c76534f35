// Pragmas: prefix resolution over the pragma words, the data-property words
// and the platform names; data properties with their one-slot push; the
// warning states and their stacks; version, title, alias, translation
// table and the warnings of each.
#include <string>

#include <gtest/gtest.h>

#include "data_props.h"
#include "lang_fixture.h"
#include "pragma_state.h"
#include "toollib/rscfile.h"

using namespace quarctest;

namespace {

struct Seen {
  DataProps props{};
  PragmaState pragmas;
};

Seen compilePragmas(const std::string& source, std::string* messages, const std::vector<std::string>& options = {}) {
  ScratchDir dir;
  Seen seen;
  *messages = compileInProcess(
      dir, source,
      [&] {
        seen.props = rscComp_dataProps;
        seen.pragmas = rscComp_pragmas;
      },
      options);
  return seen;
}

TEST(QuarcPragmas, PrefixResolution) {
  std::string m;
  Seen s = compilePragmas("#pragma V 1f\n#pragma n\n", &m);
  EXPECT_EQ(m, "");
  EXPECT_EQ(s.pragmas.versionWord, 0x1F);
  EXPECT_EQ(s.props.platformId, PLATFORM_NATIVE);  // "n" is noAnsiDeclOn, not native

  s = compilePragmas("#pragma sp\n", &m);
  EXPECT_EQ(s.props.platformId, dataConv_getPlatformId("sparc"));
  EXPECT_EQ(s.props.layout.longOrder, BYTEORDER_BIG_LONG);

  // "vax" is the start of the data word vaxdDoubles: the platform stays.
  s = compilePragmas("#pragma vax\n", &m);
  EXPECT_EQ(s.props.platformId, PLATFORM_NATIVE);
  EXPECT_EQ(s.props.layout.doubleOrder, BYTEORDER_VAXD);
  s = compilePragmas("#pragma vaxData\n", &m);
  EXPECT_EQ(s.props.platformId, dataConv_getPlatformId("vax"));

  s = compilePragmas("#pragma nosuchthing at all\n#pragma\n", &m);
  EXPECT_EQ(m, "src.r(1) : warning: pragma not recognized.\n");
}

TEST(QuarcPragmas, DataProperties) {
  std::string m;
  Seen s = compilePragmas("#pragma sparc\n#pragma littleEndian long\n", &m);
  EXPECT_EQ(s.props.layout.longOrder, 0);
  EXPECT_EQ(s.props.layout.shortOrder, BYTEORDER_BIG_SHORT);
  EXPECT_EQ(s.props.layout.doubleOrder, BYTEORDER_BIG_DOUBLE);

  s = compilePragmas("#pragma bigEndian short\n#pragma middleEndian x\n#pragma littleEndian longer\n", &m);
  EXPECT_EQ(s.props.layout.shortOrder, 1);
  EXPECT_EQ(s.props.layout.longOrder, BYTEORDER_MIDDLE);
  EXPECT_EQ(s.props.layout.doubleOrder, 0);

  s = compilePragmas("#pragma bigEndian\n#pragma longAlign 0\n#pragma doubleAlign 2\n#pragma charAlign -4\n", &m);
  EXPECT_EQ(s.props.layout.shortOrder, 1);
  EXPECT_EQ(s.props.layout.longOrder, 2);
  EXPECT_EQ(s.props.layout.doubleOrder, 1);
  EXPECT_EQ(s.props.layout.longAlign, 1);
  EXPECT_EQ(s.props.layout.doubleAlign, 2);
  EXPECT_EQ(s.props.layout.charAlign, 1);

  // The -f platform is in effect until a pragma changes it.
  s = compilePragmas("", &m, {"-fmac"});
  EXPECT_EQ(s.props.platformId, dataConv_getPlatformId("mac"));
  EXPECT_EQ(s.props.layout.longAlign, 2);
}

TEST(QuarcPragmas, PushAndPopOfDataProperties) {
  std::string m;
  Seen s = compilePragmas(
      "#pragma longAlign 2\n#pragma pushDataProps\n#pragma longAlign 8\n#pragma pushDataProps\n"
      "#pragma bigEndian\n#pragma popDataProps\n#pragma popDataProps\n",
      &m);
  EXPECT_EQ(m,
            "src.r(4) : warning: Data properties cannot be pushed again\n"
            "src.r(7) : warning: There are no pushed properties to be popped\n");
  EXPECT_EQ(s.props.layout.longAlign, 2);
  EXPECT_EQ(s.props.layout.longOrder, 0);
}

TEST(QuarcPragmas, SelectPackedKeepsThePlatformId) {
  std::string m;
  ScratchDir dir;
  compileInProcess(dir, "#pragma sparc\n", [&] {
    DataLayout saved;
    dataProps_save(&saved);
    dataProps_selectPacked();
    EXPECT_EQ(rscComp_dataProps.layout.longAlign, 1);
    EXPECT_EQ(rscComp_dataProps.layout.longOrder, 0);
    EXPECT_EQ(rscComp_dataProps.platformId, dataConv_getPlatformId("sparc"));
    dataProps_restore(&saved);
    EXPECT_EQ(rscComp_dataProps.layout.longOrder, BYTEORDER_BIG_LONG);
    EXPECT_EQ(rscComp_dataProps.platformId, dataConv_getPlatformId("sparc"));
  });
}

TEST(QuarcPragmas, WarningStates) {
  std::string m;
  Seen s = compilePragmas(
      "#pragma incompatiblePointers push error\n#pragma incompatiblePointers pop\n"
      "#pragma incompatibleReturn = IGNORE\n"
      "#pragma noReturnStatement\tpop\n"
      "#pragma undeclaredFunction foo warn\n"
      "#pragma noAnsiDeclaration maybe\n",
      &m);
  EXPECT_EQ(s.pragmas.warnings[WARN_INCOMPATIBLE_POINTERS].value, 1);
  EXPECT_EQ(s.pragmas.warnings[WARN_INCOMPATIBLE_RETURN].value, 0);
  EXPECT_EQ(s.pragmas.warnings[WARN_UNDECLARED_FUNCTION].value, 0);  // "foo" was taken as the state word
  EXPECT_EQ(m,
            "src.r(4) : warning: cannot pop, nothing is pushed\n"
            "src.r(5) : warning: Expected \"push\".\n"
            "src.r(5) : warning: Expected \"pop\", \"ignore\", \"warn\", or \"error\"\n"
            "src.r(6) : warning: Expected \"pop\", \"ignore\", \"warn\", or \"error\"\n");

  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += "#pragma incompatiblePointerParameters push " + std::string(i % 2 ? "warn\n" : "error\n");
  s = compilePragmas(eleven + "#pragma incompatiblePointerParameters pop\n", &m);
  EXPECT_EQ(m, "src.r(11) : warning: Cannot push, too many pushed already\n");
  // The tenth push saved the state of the ninth pragma (error).
  EXPECT_EQ(s.pragmas.warnings[WARN_INCOMPATIBLE_POINTER_PARAMETERS].value, 2);
}

TEST(QuarcPragmas, WordsWithArguments) {
  std::string m;
  const std::string longTitle(80, 't');
  Seen s = compilePragmas("#pragma Ident \"" + longTitle + "\"\n#pragma preserve50Typedefs on\n"
                          "#pragma preserve50Typedefs ON\n#pragma alias \"first\"\n#pragma alias \"second\"\n"
                          "#pragma removeBlt strcpy\n#pragma suppressREQCmds\n",
                          &m);
  EXPECT_EQ(s.pragmas.title, "\"" + std::string(64, 't'));
  EXPECT_TRUE(s.pragmas.preserveTypedefs);
  EXPECT_EQ(s.pragmas.pendingAlias, "second");
  EXPECT_EQ(m, "src.r(6) : warning: builtin (strcpy) not found\n");

  s = compilePragmas("#pragma Version zz\n#pragma Version\n#pragma Ident\n#pragma preserve50Typedefs maybe\n"
                     "typedef long T;\n#pragma pointerToNative (T, Q)\n",
                     &m);
  EXPECT_EQ(s.pragmas.versionWord, 0);
  EXPECT_EQ(m,
            "src.r(2): Hexadecinmal Version expected.\n"
            "src.r(3): Ident string for resource file expected.\n"
            "src.r(4): invalid argument for preserve50Typedefs: expected ON or OFF\n"
            "src.r(6): 'T': expected a function-pointer typedef\n"
            "src.r(6): 'Q': expected a typedef\n");
  // Warnings are not given after an error of the same item: a source of their own.
  compilePragmas("\n\n\n\n\n\n#pragma alias first\n#pragma translate x\n#pragma translate \"x\n", &m);
  EXPECT_EQ(m,
            "src.r(7) : warning: alias name could not be parsed.\n"
            "src.r(7) : warning: #pragma directive ignored.\n"
            "src.r(8) : warning: Translation file name expected.\n"
            "src.r(8) : warning: #pragma directive ignored.\n"
            "src.r(9) : warning: Translation file name expected in quotes.\n"
            "src.r(9) : warning: #pragma directive ignored.\n");
}

// A resource file holding a 'CXlt' table (or, with table false, something
// else).
void writeTranslationFile(const std::string& name, bool table) {
  ASSERT_EQ(rscMgr_createFile(name.c_str(), nullptr, 0), 0);
  rfHandle h = 0;
  ASSERT_EQ(rscMgr_openFile(&h, name.c_str(), RSCOPEN_WRITE), 0);
  uint8_t bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  ASSERT_EQ(rscMgr_add(h, table ? 0x43586C74u : 0x4F746872u, -1, bytes, 256, nullptr), 0);
  rscMgr_closeFile(h);
}

TEST(QuarcPragmas, TranslationTable) {
  ScratchDir dir;
  dir.write("sub/.keep", "");
  writeTranslationFile(dir.file("sub/upper.rsc"), true);
  writeTranslationFile(dir.file("other.rsc"), false);
  bool on = false;
  uint8_t a = 0;
  std::string m = compileInProcess(
      dir, "#pragma translate \"upper.rsc\"\n",
      [&] {
        on = rscComp_pragmas.translateOn;
        a = rscComp_pragmas.translation[static_cast<int>('a')];
      },
      {"-t" + dir.file("sub")});
  EXPECT_EQ(m, "");
  EXPECT_TRUE(on);
  EXPECT_EQ(a, 'A');

  m = compileInProcess(dir, "#pragma translate \"" + dir.file("other.rsc") + "\"\n", [&] { on = rscComp_pragmas.translateOn; });
  EXPECT_FALSE(on);
  EXPECT_EQ(m,
            "src.r(1) : warning: Cannot load character translate table.\n"
            "src.r(1) : warning: #pragma directive ignored.\n");

  dir.write("t.r", "#pragma translate \"missing.rsc\"\n");
  RunResult r = runQuarc({"-t", "tdir", "t.r"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "t.r(1): Cannot load translation resource file:\ntdir/missing.rsc.\n");
  EXPECT_FALSE(dir.exists("t.rsc"));
}

}  // namespace
