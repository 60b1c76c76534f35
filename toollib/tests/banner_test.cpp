// Tests of the banner line and the console output wrappers.
#include <gtest/gtest.h>

#include <string>

#include "toollib/args.h"

namespace {

std::string banner(const char* title, const char* version) {
  ::testing::internal::CaptureStdout();
  toolArgs_printBanner(title, version);
  return ::testing::internal::GetCapturedStdout();
}

TEST(Banner, VersionIsCutAtParenthesisThenBeforeItsLastDot) {
  EXPECT_EQ(banner("Title", "05.07.01.14 "), "Title 05.07.01\n");
  EXPECT_EQ(banner("T", "05.07.01.09 "), "T 05.07.01\n");
  EXPECT_EQ(banner("T", "1.2.3 (build 4.5)"), "T 1.2\n");
  EXPECT_EQ(banner("T", "nodots"), "T nodots\n");
  EXPECT_EQ(banner("T", ""), "T \n");
}

TEST(Banner, LongTextsAreCutNeverOverrun) {
  const std::string longVersion = std::string(70, '1') + "." + std::string(100, '2') + ".3";
  // Only 79 characters of the version are used: the last dot among them is at 70.
  EXPECT_EQ(banner("T", longVersion.c_str()), "T " + std::string(70, '1') + "\n");
  const std::string longTitle(1000, 't');
  const std::string out = banner(longTitle.c_str(), "1.2");
  EXPECT_EQ(out, std::string(TOOLOUT_MAX, 't'));
}

TEST(ConsoleOutput, FormatsOnceAndCutsLongOutput) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(toolOut_print("%s=%d\n", "100%d%s", 7), 10);
  const std::string big(5000, 'x');
  EXPECT_EQ(toolOut_print("%s", big.c_str()), TOOLOUT_MAX);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "100%d%s=7\n" + std::string(TOOLOUT_MAX, 'x'));

  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  toolOut_printError("err %u\n", 3u);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "err 3\n");
}

int printThroughArgs(const char* format, ...) __attribute__((format(printf, 1, 2)));
int printThroughArgs(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = toolOut_printArgs(format, args);
  va_end(args);
  return n;
}

TEST(ConsoleOutput, ArgumentListForm) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(printThroughArgs("%c%c%s", 'a', 'b', "c"), 3);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "abc");
}

}  // namespace
