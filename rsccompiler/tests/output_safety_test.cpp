// The compiler never loses a file it did not make: the output is refused
// over any file the compile read, a failed compile leaves an existing
// target as it was, a device as output stays a device, a directory is never
// an include, bad member types end in errors rather than a crash, and a
// listing that cannot be written is an error.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "compiler_fixture.h"

using namespace quarctest;

namespace {

const std::string kClass = "typedef long L;\nresourceclass L 'TEST';\n";
const std::string kOneResource = kClass + "L 1 = 5;\n";

// The names in dir other than the ones given (a work file left behind).
std::vector<std::string> strayFiles(const ScratchDir& dir, const std::vector<std::string>& known) {
  std::vector<std::string> stray;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (std::find(known.begin(), known.end(), name) == known.end()) stray.push_back(name);
  }
  return stray;
}

TEST(QuarcOutput, RefusedOverAnIncludedFileWhichStaysAsItWas) {
  const std::string header = "#define VALUE 5\n";
  struct Case {
    const char* label;
    std::vector<std::string> words;
    const char* output;
  };
  const Case cases[] = {
      {"beside the source", {"-iinc", "src.r", "-o", "defs.h"}, "defs.h"},
      {"found through -i", {"-iinc", "src.r", "-o", "inc/more.h"}, "inc/more.h"},
      {"through another name", {"-iinc", "src.r", "-o", "./inc/../inc/more.h"}, "inc/more.h"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("defs.h", header);
    dir.write("inc/more.h", "#define OTHER 6\n");
    dir.write("src.r", "#include \"defs.h\"\n#include <more.h>\n" + kClass + "L 1 = VALUE + OTHER;\n");
    RunResult r = runQuarc(c.words, dir.path());
    EXPECT_EQ(r.exitCode, 1) << c.label;
    EXPECT_NE(r.err.find("the output file would overwrite an included file"), std::string::npos)
        << c.label << ": " << r.err;
    EXPECT_EQ(dir.read("defs.h"), header) << c.label;
    EXPECT_EQ(dir.read("inc/more.h"), "#define OTHER 6\n") << c.label;
    EXPECT_EQ(strayFiles(dir, {"defs.h", "inc", "src.r"}), std::vector<std::string>{}) << c.label;
  }
}

TEST(QuarcOutput, FailedCompileLeavesTheExistingTargetAsItWas) {
  ScratchDir dir;
  dir.write("good.r", kOneResource);
  ASSERT_EQ(runQuarc({"good.r", "-o", "out.rsc"}, dir.path()).exitCode, 0);
  const std::string before = dir.read("out.rsc");
  ASSERT_FALSE(before.empty());
  struct stat st{};
  ASSERT_EQ(stat(dir.file("out.rsc").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~[] { mode_t m = umask(0); umask(m); return m; }());

  // Errors late in the source, after much has been written, and with an
  // alias table that needs the file re-opened.
  dir.write("bad.r", kClass + "#pragma alias \"a\"\nL 2 = 1;\nL 3 = undeclared;\n");
  RunResult r = runQuarc({"bad.r", "-o", "out.rsc"}, dir.path());
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(dir.read("out.rsc"), before);
  EXPECT_EQ(strayFiles(dir, {"good.r", "bad.r", "out.rsc"}), std::vector<std::string>{});
}

TEST(QuarcOutput, ADeviceAsOutputStaysADevice) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a device node";
  ScratchDir dir;
  const std::string node = dir.file("null");
  ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
  struct Case {
    const char* label;
    std::string source;
    int exitCode;
  };
  const Case cases[] = {
      {"good source", kOneResource, 0},
      {"alias table", kClass + "#pragma alias \"a\"\nL 1 = 1;\n", 0},
      {"error", kClass + "L 1 = undeclared;\n", 1},
      {"error after an alias", kClass + "#pragma alias \"a\"\nL 1 = 1;\nL 2 = undeclared;\n", 1},
  };
  for (const Case& c : cases) {
    dir.write("src.r", c.source);
    RunResult r = runQuarc({"src.r", "-o", "null"}, dir.path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.label << ": " << r.out << r.err;
    struct stat st{};
    ASSERT_EQ(stat(node.c_str(), &st), 0) << c.label;
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << c.label;
    EXPECT_EQ(st.st_rdev, makedev(1, 3)) << c.label;
  }
  EXPECT_EQ(strayFiles(dir, {"null", "src.r"}), std::vector<std::string>{});
}

TEST(QuarcInclude, ADirectoryIsNeverAnInclude) {
  ScratchDir dir;
  dir.write("d1/defs.h/placeholder", "");
  dir.write("d2/defs.h", "#define VALUE 7\n");
  dir.write("src.r", "#include \"defs.h\"\n" + kClass + "L 1 = VALUE;\n");
  RunResult found = runQuarc({"-id1", "-id2", "src.r"}, dir.path());
  EXPECT_EQ(found.exitCode, 0) << found.out << found.err;
  EXPECT_TRUE(dir.exists("src.rsc"));

  // Only directories of that name: the usual error.
  dir.write("only.r", "#include \"defs.h\"\n" + kClass + "L 1 = 1;\n");
  RunResult none = runQuarc({"-id1", "only.r"}, dir.path());
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.out.find("only.r(1): can't open #include file defs.h"), std::string::npos) << none.out;

  dir.write("abs.r", "#include \"/tmp\"\n" + kOneResource);
  RunResult absolute = runQuarc({"abs.r"}, dir.path());
  EXPECT_EQ(absolute.exitCode, 1);
  EXPECT_NE(absolute.out.find("abs.r(1): can't open #include file /tmp"), std::string::npos) << absolute.out;
  EXPECT_FALSE(dir.exists("abs.rsc"));
}

// Member types that once reached the writers with sizes they cannot hold.
TEST(QuarcBadMembers, EndInErrorsNotACrash) {
  struct Case {
    const char* label;
    std::string source;
    const char* message;
  };
  const Case cases[] = {
      {"array constant", "typedef struct { char 5[32]; long x; } T;\n", "Invalid type for constant structure member."},
      {"struct constant", "typedef struct { long a; } S;\ntypedef struct { S 5; long x; } T;\n",
       "Invalid type for constant structure member."},
      {"wide long bit field", "typedef struct { unsigned long a : 100; long x; } T;\n", "Bit field too large."},
      {"wide short bit field", "typedef struct { unsigned short a : 261; long x; } T;\n", "Bit field too large."},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("src.r", c.source + "resourceclass T 'TEST';\nT 1 = { 3, 4 };\n");
    RunResult r = runQuarc({"src.r"}, dir.path());
    EXPECT_EQ(r.exitCode, 1) << c.label << ": " << r.err;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.label << ": " << r.out;
    EXPECT_EQ(r.err.find("signal"), std::string::npos) << c.label << ": " << r.err;
    EXPECT_FALSE(dir.exists("src.rsc")) << c.label;
  }
}

}  // namespace

namespace {

// A listing sent to a full disk (/dev/full) is an error with a message,
// never a silent success.
TEST(QuarcOutput, AListingThatCannotBeWrittenIsAnError) {
  ScratchDir dir;
  dir.write("src.r", kOneResource);
  std::vector<std::string> commands = {std::string(QUARC_PATH) + " -p src.r"};
#ifdef FENNIC_PATH
  commands.push_back(std::string(QUARC_PATH) + " src.r >/dev/null && " + FENNIC_PATH + " -v src.rsc");
#endif
  for (const std::string& command : commands) {
    const int status =
        std::system(("cd " + dir.path() + " && { " + command + "; } >/dev/full 2>" + dir.file("err")).c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 1) << command;
    EXPECT_NE(dir.read("err").find("Error writing standard output"), std::string::npos)
        << command << ": " << dir.read("err");
  }
}

}  // namespace
