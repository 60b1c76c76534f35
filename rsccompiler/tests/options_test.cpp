// The option parser in-process: what each word sets, in both forms where an
// option takes a name, and the platform an -f prefix selects.
#include <gtest/gtest.h>

#include "rsccompiler/diagnostics.h"
#include "rsccompiler/driver.h"
#include "rsccompiler/options.h"
#include "rsccompiler/platform_choice.h"

namespace {

struct QuarcOptions : ::testing::Test {
  void SetUp() override { rscComp_startUp(); }
  void TearDown() override { rscComp_release(); }
  int parse(std::vector<std::string> words) {
    words.insert(words.begin(), "quarc");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    ::testing::internal::CaptureStderr();
    const int r = rscOpt_parse(static_cast<int>(argv.size()), argv.data());
    err = ::testing::internal::GetCapturedStderr();
    return r;
  }
  std::string err;
};

TEST_F(QuarcOptions, NamesInBothForms) {
  ASSERT_EQ(parse({"-oout.rsc", "-i", "inc1", "-iinc2", "-t", "tr", "-ho", "h.h", "src"}), RSCOPT_OK) << err;
  const CompilerOptions& o = rscComp_options;
  EXPECT_EQ(o.outputName, "out.rsc");
  EXPECT_EQ(o.includeDirs, (std::vector<std::string>{"inc1", "inc2"}));
  EXPECT_EQ(o.translationDirs, (std::vector<std::string>{"tr"}));
  EXPECT_TRUE(o.headerWanted);
  EXPECT_EQ(o.headerName, "h.h");
  EXPECT_EQ(o.inputName, "src.r");
  ASSERT_EQ(parse({"-o", "x.rsc", "-hoinline.h", "a.b.c"}), RSCOPT_OK);
  EXPECT_EQ(rscComp_options.outputName, "x.rsc");
  EXPECT_EQ(rscComp_options.headerName, "inline.h");
  EXPECT_EQ(rscComp_options.inputName, "a.b.c");
}

TEST_F(QuarcOptions, SwitchesAndCounters) {
  ASSERT_EQ(parse({"-c", "-hx", "-p", "-p", "-v", "-v", "-v", "-r", "-zi", "-zs", "f.r"}), RSCOPT_OK);
  const CompilerOptions& o = rscComp_options;
  EXPECT_FALSE(o.emitReqMacros);
  EXPECT_TRUE(o.headerWanted);
  EXPECT_EQ(o.headerName, "");
  EXPECT_EQ(o.listing, 2);
  EXPECT_EQ(o.verbose, 3);
  EXPECT_TRUE(o.dataDefPerClass && o.includeAgain && o.dataDefAsC);
  ASSERT_EQ(parse({"-p", "-pi", "f.r"}), RSCOPT_OK);
  EXPECT_EQ(rscComp_options.listing, 0);
  EXPECT_TRUE(rscComp_options.includeTrace);
}

TEST_F(QuarcOptions, PlatformPrefixes) {
  const std::pair<const char*, int32_t> cases[] = {
      {"-f", 0}, {"-fsp", 4}, {"-fna", 10}, {"-fnative", 10}, {"-fpc", 1}, {"-fmacM", 19}, {"-fclipperE", 20},
  };
  for (const auto& [word, id] : cases) {
    rscComp_selectPlatformByName("mac");
    ASSERT_EQ(parse({word, "f.r"}), RSCOPT_OK);
    EXPECT_EQ(rscComp_platform.platformId, id) << word;
    EXPECT_EQ(err, "");
  }
  rscComp_selectPlatformByName("sparc");
  ASSERT_EQ(parse({"-fPC", "f.r"}), RSCOPT_OK);
  EXPECT_EQ(err, "Unknown platform PC\n");
  EXPECT_EQ(rscComp_platform.platformId, 4);
}

}  // namespace
