// The double check that clamps values to a range, and the environment
// variable that turns it off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "toollib/dataconv.h"

TEST(DataConvValidate, ClampsToTheRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    double in;
    int rc;
    double out;
  } cases[] = {
      {5.0, 0, 5.0},     {10.0, 0, 10.0},       {10.5, 1, 99.0}, {-0.5, 2, -99.0},
      {nan, 2, -99.0},   {inf, 2, -99.0},       {-inf, 2, -99.0}, {-0.0, 0, 0.0},
      {4.9e-320, 0, 0.0},  // a denormal: exponent 0
  };
  for (const Case& c : cases) {
    double v = c.in;
    EXPECT_EQ(dataConv_validateDouble(&v, 10.0, 0.0, 99.0, -99.0), c.rc) << c.in;
    EXPECT_EQ(v, c.out) << c.in;
    EXPECT_FALSE(std::signbit(v) && v == 0.0) << c.in;
  }
}

// The variable is read once per process, so the check runs in a child
// started afresh.
TEST(DataConvValidateDeathTest, DisabledByTheEnvironment) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("KV_DisableValidateDoubleAndClampToRange", "1yes", 1);
        double v = std::numeric_limits<double>::quiet_NaN();
        int rc = dataConv_validateDouble(&v, 1.0, 0.0, 1.0, 0.0);
        double big = 1e9;
        int rc2 = dataConv_validateDouble(&big, 1.0, 0.0, 1.0, 0.0);
        std::exit(rc == 0 && std::isnan(v) && rc2 == 0 && big == 1e9 ? 7 : 1);
      },
      ::testing::ExitedWithCode(7), "");
}
