// The header generator over resource files built byte by byte by
// cmdheader_tables.py (native and sparc forms of each case): the header
// text against golden files and against what the C preprocessor reads from
// it, REQ suppression, and every way a table can be unreadable.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include "cmdheader.h"
#include "compiler_fixture.h"

using namespace quarctest;

namespace {

constexpr uint32_t kCmdT = rscMgr_fourChar("CmdT");
constexpr uint32_t kCmdX = rscMgr_fourChar("CmdX");

struct Generated {
  int rc = 0;
  std::string err;
  std::string header;
  bool written = false;
};

class CmdHeaderTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = std::make_unique<ScratchDir>();
    const std::string command =
        "/usr/bin/python3 " CADKIT_SOURCE_DIR "/rsccompiler/tests/cmdheader_tables.py " + files_->path();
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() { files_.reset(); }

  // Generates the header of case.platform.rsc into a fresh file.
  Generated generate(const std::string& name, const std::string& platform, bool emitReq = true,
                     std::vector<CmdTableType> types = {{kCmdT}, {kCmdX}}) {
    const std::string header = out_.file("out.h");
    std::remove(header.c_str());
    Generated g;
    ::testing::internal::CaptureStderr();
    g.rc = cmdHdr_generateForTypes(files_->file(name + "." + platform + ".rsc").c_str(), header.c_str(), types,
                                   emitReq);
    g.err = ::testing::internal::GetCapturedStderr();
    g.written = out_.exists("out.h");
    if (g.written) g.header = out_.read("out.h");
    return g;
  }

  static std::unique_ptr<ScratchDir> files_;
  ScratchDir out_;
};
std::unique_ptr<ScratchDir> CmdHeaderTables::files_;

// The macros the C preprocessor defines when it reads the header.
std::map<std::string, uint32_t> preprocessorDefines(const std::string& headerFile) {
  std::map<std::string, uint32_t> defines;
  const std::string command = "gcc -E -dM -undef -x c " + headerFile;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return defines;
  char line[512];
  while (std::fgets(line, sizeof line, pipe)) {
    std::istringstream words(line);
    std::string define, name, value;
    words >> define >> name >> value;
    if (define == "#define" && name.rfind("CMD_", 0) == 0) defines[name] = uint32_t(std::stoul(value, nullptr, 16));
  }
  pclose(pipe);
  return defines;
}

TEST_F(CmdHeaderTables, NativeAndSparcGiveTheGoldenHeader) {
  for (const char* platform : {"native", "sparc"}) {
    SCOPED_TRACE(platform);
    Generated g = generate("tables", platform);
    EXPECT_EQ(g.rc, 0);
    EXPECT_EQ(g.err, "");
    EXPECT_EQ(g.header, golden("cmdheader_tables.h"));

    Generated noReq = generate("tables", platform, false);
    EXPECT_EQ(noReq.rc, 0);
    EXPECT_EQ(noReq.header, golden("cmdheader_tables_noreq.h"));
  }
}

// The values as the path of numbers gives them, read back by the C
// preprocessor: levels shifted by 24, 16, 8, 4 and 0, siblings' bits cleared.
TEST_F(CmdHeaderTables, PreprocessorReadsThePathValues) {
  const std::map<std::string, uint32_t> expected = {
      {"CMD_PLACE", 0x01000000},
      {"CMD_PLACE_LINE", 0x01020000},
      {"CMD_PLACE_ARC", 0x01030000},
      {"CMD_PLACE_CIRCLE", 0x017F0000},
      {"CMD_VIEW", 0x02000000},
      {"CMD_VIEW_ZOOM", 0x02010000},
      {"CMD_VIEW_ZOOM_IN", 0x02010100},
      {"CMD_VIEW_ZOOM_IN_FAST", 0x02010130},
      {"CMD_VIEW_ZOOM_IN_FAST_DEEPEST", 0x02010133},
      {"CMD_VIEW_ZOOM_OUT", 0x02010200},
      {"CMD_VIEW_PAN", 0x02020000},
      {"CMD_QUIT", 0x80000000},
      {"CMD_ZERO", 0x04000000},
      {"CMD_EXT", 0x01000000},
      {"CMD_EXT_ONE", 0x01050000},
      {"CMD_EXTREQ", 0x02000000},
      {"CMD_EXTREQ_TWO", 0x02060000},
  };
  Generated g = generate("tables", "sparc");
  ASSERT_EQ(g.rc, 0);
  EXPECT_EQ(preprocessorDefines(out_.file("out.h")), expected);

  // Without REQ entries their own lines go, their sub-entries stay.
  std::map<std::string, uint32_t> noReq = expected;
  for (const char* req : {"CMD_VIEW", "CMD_VIEW_ZOOM_IN", "CMD_EXTREQ"}) noReq.erase(req);
  ASSERT_EQ(generate("tables", "native", false).rc, 0);
  EXPECT_EQ(preprocessorDefines(out_.file("out.h")), noReq);
}

// A flag word declared as one long is written in the long order and loads
// right through the manager.
TEST_F(CmdHeaderTables, FlagWordDeclaredAsLong) {
  for (const char* platform : {"native", "sparc"}) {
    SCOPED_TRACE(platform);
    Generated g = generate("longflags", platform, true, {{kCmdT, false}, {kCmdX, false}});
    EXPECT_EQ(g.rc, 0);
    EXPECT_EQ(g.header, golden("cmdheader_tables.h"));
  }
}

TEST_F(CmdHeaderTables, LongNamesAndWideNumbers) {
  for (const char* platform : {"native", "sparc"}) {
    SCOPED_TRACE(platform);
    Generated g = generate("longname", platform);
    EXPECT_EQ(g.rc, 0);
    EXPECT_EQ(g.header, golden("cmdheader_longname.h"));
    // A number wider than its field spills into the fields above, and the
    // spilled bits stay for the following entries of the table.
    g = generate("spill", platform);
    EXPECT_EQ(g.rc, 0);
    EXPECT_EQ(g.header, golden("cmdheader_spill.h"));
  }
}

// Every failure: a message on standard error (the driver's " aborted."
// follows it), a non-zero result and no header file.
TEST_F(CmdHeaderTables, UnreadableTablesWriteNoHeader) {
  struct Case {
    const char* name;
    std::vector<CmdTableType> types;
    const char* message;
    const char* sparcMessage;  // where the manager refuses to convert the table
  };
  // The manager's code follows in the message.
  const char* const refused = "command table 1 of type 'CmdT' cannot be loaded (error -";
  const Case cases[] = {
      {"sixlevels", {{kCmdT}}, "sub commands exceeded maximum nest level - ", nullptr},
      {"missingsub", {{kCmdT}}, "command table 9 of type 'CmdT' not found in resource file - ", nullptr},
      {"nameoverrun",
       {{kCmdT}},
       "command table 1 of type 'CmdT' is damaged: entry 2 overruns the table (name) - ",
       refused},
      {"countoverrun",
       {{kCmdT}},
       "command table 1 of type 'CmdT' is damaged: the entry count 1073741824 is too large - ",
       refused},
      {"shortentries",
       {{kCmdT}},
       "command table 1 of type 'CmdT' is damaged: entry 3 overruns the table (fixed words) - ",
       refused},
      {"nocmd", {{kCmdT}, {kCmdX}}, "command table not found in resource file - ", nullptr},
      {"tables", {}, "command table not found in resource file - ", nullptr},
      {"nosuchfile", {{kCmdT}}, "cannot open resource file - ", nullptr},
  };
  for (const Case& c : cases) {
    for (const char* platform : {"native", "sparc"}) {
      SCOPED_TRACE(std::string(c.name) + "." + platform);
      Generated g = generate(c.name, platform, true, c.types);
      EXPECT_NE(g.rc, 0);
      if (std::string(platform) == "sparc" && c.sparcMessage)
        EXPECT_EQ(g.err.substr(0, std::strlen(c.sparcMessage)), c.sparcMessage) << g.err;
      else
        EXPECT_EQ(g.err, c.message);
      EXPECT_FALSE(g.written);
    }
  }
}

TEST_F(CmdHeaderTables, HeaderThatCannotBeCreated) {
  const std::string header = out_.file("no/such/folder/out.h");
  ::testing::internal::CaptureStderr();
  const int rc = cmdHdr_generateForTypes(files_->file("tables.native.rsc").c_str(), header.c_str(), {{kCmdT}}, true);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "cannot create header file - ");
}

// A failure leaves an older header as it was.
TEST_F(CmdHeaderTables, FailureKeepsAnOlderHeader) {
  out_.write("old.h", "#define OLD 1\n");
  ::testing::internal::CaptureStderr();
  const int rc = cmdHdr_generateForTypes(files_->file("missingsub.native.rsc").c_str(), out_.file("old.h").c_str(),
                                         {{kCmdT}}, true);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(rc, 0);
  EXPECT_EQ(out_.read("old.h"), "#define OLD 1\n");
}

// A header sent to a device is written through it; the device stays, after
// a good run and after a failed one.
TEST_F(CmdHeaderTables, ADeviceAsHeaderStaysADevice) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a device node";
  const std::string node = out_.file("null");
  ASSERT_EQ(mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  for (const char* rsc : {"tables.native.rsc", "missingsub.native.rsc"}) {
    ::testing::internal::CaptureStderr();
    cmdHdr_generateForTypes(files_->file(rsc).c_str(), node.c_str(), {{kCmdT}}, true);
    ::testing::internal::GetCapturedStderr();
    struct stat st{};
    ASSERT_EQ(stat(node.c_str(), &st), 0) << rsc;
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << rsc;
  }
}

// The resource file is read, never rewritten.
TEST_F(CmdHeaderTables, ResourceFileStaysAsWritten) {
  const std::string before = files_->read("tables.sparc.rsc");
  ASSERT_EQ(generate("tables", "sparc").rc, 0);
  EXPECT_EQ(files_->read("tables.sparc.rsc"), before);
}

}  // namespace
