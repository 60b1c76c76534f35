// sarnel's multi-byte switch: the configuration line at start follows the
// character configuration of the host's resource file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <iterator>

#include "archive/le_words.h"
#include "sarnel_run.h"
#include "toollib/mbchar.h"
#include "toollib/platform.h"
#include "toollib/rscfile.h"

namespace {

SarnelFolder folderForTest() {
  return SarnelFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

}  // namespace

// With a multi-byte configuration in the host's resource file the librarian
// says so at start; with a single-byte one, or none, it says nothing.
TEST(SarnelMultiByte, ConfigurationLineFollowsTheConfiguration) {
  SarnelFolder folder = folderForTest();
  // 'rtCf': eight header words (word 1: multi-byte processing), lead-byte and
  // trail-byte ranges, no character classes.
  auto config = [](uint32_t processing) {
    const uint32_t words[] = {0, processing, 0, 0, 0, 0, 1, 2, 2, 0x81, 0x9F, 0xE0, 0xFC, 1, 0x40, 0xFC};
    std::array<uint8_t, sizeof words> b{};
    for (size_t i = 0; i < std::size(words); ++i) leWord_putU32(b.data() + 4 * i, words[i]);
    return b;
  };
  // The file is made by its name relative to the folder: the manager refuses
  // names longer than its work buffers, and the build tree may lie deep.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path(""));
  rfHandle h = 0;
  const auto multi = config(1), single = config(0);
  const bool made = rscMgr_createFileForPlatform("vennadok.rsc", nullptr, 0, PLATFORM_NATIVE) == 0 &&
                    rscMgr_openFile(&h, "vennadok.rsc", RSCOPEN_WRITE) == 0 &&
                    rscMgr_add(h, MBCHAR_CONFIG_TYPE, 1, multi.data(), int32_t(multi.size()), "sjis") == 0 &&
                    rscMgr_add(h, MBCHAR_CONFIG_TYPE, 2, single.data(), int32_t(single.size()), "single") == 0;
  rscMgr_closeAll();
  std::filesystem::current_path(before);
  ASSERT_TRUE(made);

  // sarnel runs in the folder: a relative KV keeps the name short wherever
  // the build tree lies.
  const std::string kv = "KV=. ";
  const std::string line = "Multi-byte character processing enabled\n";
  SarnelResult on = folder.run({"t", "none.zl"}, kv + "KV_RTCONFIG=sjis");
  EXPECT_EQ(on.out.substr(0, kBanner.size() + line.size()), kBanner + line) << on.err;
  SarnelResult off = folder.run({"t", "none.zl"}, kv + "KV_RTCONFIG=single");
  EXPECT_EQ(off.out.find("Multi-byte"), std::string::npos);
  SarnelResult none = folder.run({"t", "none.zl"}, "KV=/nonexistent KV_RTCONFIG=sjis");
  EXPECT_EQ(none.out.find("Multi-byte"), std::string::npos);
}
