// quarc -h over compiled command tables: native and sparc compiles of one
// source give the same header (the golden file that the byte-built tables
// of cmdheader_tables.py give too), with flag words declared as bit fields
// or as one long, -c and #pragma suppressREQCmds, a compilation with
// errors, and a table nested six deep.
#include <gtest/gtest.h>

#include "compiler_fixture.h"

using namespace quarctest;

namespace {

const std::string& source() {
  static const std::string text = golden("cmdheader_cmds.r");
  return text;
}

struct Case {
  std::vector<std::string> words;
  std::string prefix;  // put before the source
  std::string golden;
  std::string source = "cmdheader_cmds.r";
};

TEST(CmdHeaderCompile, NativeAndSparcGiveOneHeader) {
  const Case cases[] = {
      {{}, "", "cmdheader_tables.h"},
      {{"-fsparc"}, "", "cmdheader_tables.h"},
      {{"-c"}, "", "cmdheader_tables_noreq.h"},
      {{"-fsparc", "-c"}, "", "cmdheader_tables_noreq.h"},
      {{"-fsparc"}, "#pragma suppressREQCmds\n", "cmdheader_tables_noreq.h"},
      {{"-fpc"}, "", "cmdheader_tables.h"},
      {{}, "", "cmdheader_tables.h", "cmdheader_longflags.r"},
      {{"-fsparc"}, "", "cmdheader_tables.h", "cmdheader_longflags.r"},
      {{"-fsparc", "-c"}, "", "cmdheader_tables_noreq.h", "cmdheader_longflags.r"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = c.words;
    words.push_back("-h");
    words.push_back("cmds.r");
    SCOPED_TRACE(c.source + " " + ::testing::PrintToString(words) + c.prefix);
    ScratchDir dir;
    dir.write("cmds.r", c.prefix + golden(c.source));
    RunResult r = runQuarc(words, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(withoutBanner(r.out), "   Generating header file (cmds.h) ... done.\n");
    EXPECT_EQ(dir.read("cmds.h"), golden(c.golden));
  }
}

TEST(CmdHeaderCompile, ErrorsWriteNoHeader) {
  ScratchDir dir;
  dir.write("cmds.r", source() + "CmdTable 7 = { { 1, 0, 0, 0, \"x\" } } }\n");
  RunResult r = runQuarc({"-h", "cmds.r"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(withoutBanner(r.out).find("Generating header file"), std::string::npos);
  EXPECT_FALSE(dir.exists("cmds.h"));
  EXPECT_FALSE(dir.exists("cmds.rsc"));
}

TEST(CmdHeaderCompile, SixLevels) {
  ScratchDir dir;
  dir.write("cmds.r", source() + "CmdTable 0 = { { 1, 1, PLACEMENT, NONE, \"top\" } };\n");
  RunResult r = runQuarc({"-hodeep.h", "cmds.r"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(withoutBanner(r.out), "   Generating header file (deep.h) ... aborted.\n");
  EXPECT_EQ(r.err, "sub commands exceeded maximum nest level - ");
  EXPECT_FALSE(dir.exists("deep.h"));
  EXPECT_TRUE(dir.exists("cmds.rsc"));
}

}  // namespace
