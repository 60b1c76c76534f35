// The statement error levels: which errors and warnings are printed and
// counted after others in the same statement.
#include <gtest/gtest.h>

#include "rsccompiler/diagnostics.h"

namespace {

struct QuarcLevels : ::testing::Test {
  void SetUp() override {
    rscComp_resetDiagnostics();
    rscComp_position = SourcePosition{"s.r", 7};
    ::testing::internal::CaptureStdout();
  }
  std::string printed() { return ::testing::internal::GetCapturedStdout(); }
};

TEST_F(QuarcLevels, MinorOnlyAsTheFirstError) {
  rscComp_errorMinor("first");
  rscComp_errorMinor("second");
  rscComp_errorMajor("major");
  rscComp_resetStatementLevel();
  rscComp_errorMinor("next statement");
  EXPECT_EQ(printed(), "s.r(7): first\ns.r(7): major\ns.r(7): next statement\n");
  EXPECT_EQ(rscComp_diag.errorCount, 3);
  EXPECT_TRUE(rscComp_diag.errorFlag);
}

TEST_F(QuarcLevels, MajorIsSilencedBySevere) {
  rscComp_errorSevere("severe");
  rscComp_errorMajor("quiet");
  rscComp_errorMinor("quiet too");
  rscComp_errorSevere("again");
  EXPECT_EQ(printed(), "s.r(7): severe\ns.r(7): again\n");
  EXPECT_EQ(rscComp_diag.errorCount, 2);
}

TEST_F(QuarcLevels, WarningsStopAfterAnyError) {
  rscComp_warning("before", 3);
  rscComp_warnOrError("state one", 4, 1);
  rscComp_warnOrError("state zero", 4, 0);
  rscComp_warnOrError("state two", 4, 2);
  rscComp_warning("after", 5);
  EXPECT_EQ(printed(), "s.r(3) : warning: before\ns.r(4) : warning: state one\ns.r(7): state two\n");
  EXPECT_EQ(rscComp_diag.errorCount, 1);
  EXPECT_EQ(rscComp_diag.statementLevel, 2);
}

}  // namespace
