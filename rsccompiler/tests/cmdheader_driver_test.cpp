// quarc -h and -ho as users run them, where the header cannot be made: the
// header would overwrite the input, the resource file or (for the name
// derived from the input) an included file, or the resource file holds no command table. The
// resource file and the exit code stay as without -h.
#include <gtest/gtest.h>

#include "compiler_fixture.h"

using namespace quarctest;

namespace {

constexpr const char* kSource =
    "#include \"foo.h\"\n"
    "typedef struct { long a; } Thing;\n"
    "resourceclass Thing 'Thng';\n"
    "Thing 1 = { 1 };\n";
constexpr const char* kIncluded = "/* settings of foo */\n";

TEST(CmdHeaderDriver, RefusesToOverwriteAnInput) {
  struct Case {
    std::vector<std::string> words;
    std::string header;
    std::string message;
  };
  const Case cases[] = {
      {{"-h", "foo.r"}, "foo.h", "header file foo.h would overwrite an included file - "},
      {{"-h", "sub/../foo.r"}, "sub/../foo.h", "header file sub/../foo.h would overwrite an included file - "},
      {{"-h", "-zi", "foo.r"}, "foo.h", "header file foo.h would overwrite an included file - "},
      {{"-hofoo.r", "foo.r"}, "foo.r", "header file foo.r would overwrite the input file - "},
      {{"-ho", "./foo.r", "foo.r"}, "./foo.r", "header file ./foo.r would overwrite the input file - "},
      {{"-hofoo.rsc", "foo.r"}, "foo.rsc", "header file foo.rsc would overwrite the resource file - "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words[1]);
    ScratchDir dir;
    dir.write("foo.r", kSource);
    dir.write("foo.h", kIncluded);
    dir.write("sub/.keep", "");
    RunResult r = runQuarc(c.words, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(withoutBanner(r.out), "   Generating header file (" + c.header + ") ... aborted.\n");
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(dir.read("foo.h"), kIncluded);
    EXPECT_EQ(dir.read("foo.r"), kSource);
    EXPECT_EQ(dir.read("foo.rsc").substr(0, 12), "Tavromesquin");
  }
}

// An included file may be named as the header with -ho: the user asked for it.
TEST(CmdHeaderDriver, NamedHeaderMayBeAnIncludedFile) {
  ScratchDir dir;
  dir.write("foo.r", kSource);
  dir.write("foo.h", kIncluded);
  RunResult r = runQuarc({"-ho", "foo.h", "foo.r"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "command table not found in resource file - ");
}

TEST(CmdHeaderDriver, NoCommandTable) {
  ScratchDir dir;
  dir.write("foo.r", kSource);
  dir.write("foo.h", kIncluded);
  RunResult r = runQuarc({"-hobar.h", "foo.r"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(withoutBanner(r.out), "   Generating header file (bar.h) ... aborted.\n");
  EXPECT_EQ(r.err, "command table not found in resource file - ");
  EXPECT_FALSE(dir.exists("bar.h"));
  EXPECT_TRUE(dir.exists("foo.rsc"));
}

}  // namespace
