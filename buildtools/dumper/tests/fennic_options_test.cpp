// The command line: usage errors and their texts, the -t / -r values, the
// RSC_COMP words, the default extension and the input-name forms.
#include <gtest/gtest.h>

#include <cstdio>

#include "fennic_run.h"
#include "options.h"

namespace {

const char* const kUsageHead = "\nusage: fennic [-flags] file\n\n-t<class>         restrict dump";

struct UsageCase {
  std::vector<std::string> args;
  const char* message;  // on standard error, before the usage
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.message; }

class FennicUsageErrors : public testing::TestWithParam<UsageCase> {};

TEST_P(FennicUsageErrors, PrintMessageAndUsageAndExitOne) {
  RunResult r = runFennic(GetParam().args);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(containsInOrder(r.err, {GetParam().message, kUsageHead, "-x                perform resource file "
                                                                       "integrity check\n"}))
      << r.err;
  EXPECT_EQ(r.out, "Tavromesquin Resource File Dump Utility 05.07.01\n");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, FennicUsageErrors,
    testing::Values(UsageCase{{}, "An input file name must be specified.\n"},
                    UsageCase{{"-q", "x"}, "Unknown switch q\n"},
                    UsageCase{{"#x"}, "#x not recognized\n"},
                    UsageCase{{"basic", "other"},
                              "more than one input file not supported.\n          1st file -> (basic)\n "
                              "extraneous file -> (other)\n"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return "case" + std::to_string(info.index); });

TEST(FennicOptions, TooLongCharacterConstantIsRefused) {
  RunResult r = runFennic({"-t'abcde'", "basic.rsc"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Too many characters in TypeId constant.\n");
}

TEST(FennicOptions, ClassValuesInEveryFormSelectTheSameClass) {
  RunResult quoted = runFennic({"-t'Msgs'", "basic.rsc"});
  ASSERT_EQ(quoted.status, 0) << quoted.err;
  EXPECT_NE(quoted.out.find("(Msgs) -    2 resources"), std::string::npos);
  EXPECT_EQ(quoted.out.find("(dDef)"), std::string::npos);
  for (const char* form : {"-t0x4d736773", "-t0X4D736773", "-tMsgs", "-t1299408755"})
    EXPECT_EQ(runFennic({form, "basic.rsc"}).out, quoted.out) << form;
}

TEST(FennicOptions, RscCompWordsComeFirstAndIIsIgnored) {
  // -x from the variable makes the run a check; a second file in the
  // variable would come before the command line's and be the first file.
  RunResult r = runFennic({"-i", "basic"}, "-x2 -i");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Checking for overlaps and gaps in the file...ok."), std::string::npos);
  RunResult two = runFennic({"basic.rsc"}, "gap.rsc");
  EXPECT_NE(two.err.find("1st file -> (gap.rsc)\n extraneous file -> (basic.rsc)"), std::string::npos) << two.err;
}

TEST(FennicOptions, DefaultExtensionAndNameForms) {
  // "basic" becomes "basic.rsc"; a name with any extension stays as it is.
  EXPECT_EQ(runFennic({"-x", "basic"}).status, 0);
  writeFile(fixturePath("copy.dat"), readFile(fixturePath("basic.rsc")));
  EXPECT_EQ(runFennic({"-x", "copy.dat"}).status, 0);
  EXPECT_EQ(runFennic({"-x", "copy"}).status, 1);  // copy.rsc does not exist
  EXPECT_EQ(runFennic({"-x", fixturePath("basic")}).status, 0);
  EXPECT_EQ(runFennic({"-x", "./basic"}).status, 0);
}

struct ValueCase {
  const char* text;
  uint32_t value;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.text; }

class FennicClassValues : public testing::TestWithParam<ValueCase> {};

TEST_P(FennicClassValues, Parse) {
  uint32_t v = 0xDEADBEEF;
  EXPECT_EQ(dumpParseClassValue(GetParam().text, &v, stderr), 0);
  EXPECT_EQ(v, GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, FennicClassValues,
    testing::Values(ValueCase{"'Msgs'", 0x4d736773}, ValueCase{"'A'", 0x41}, ValueCase{"'ab", 0x6162},
                    ValueCase{"'\\t\\n'", 0x090a}, ValueCase{"'\\101\\7x'", 0x410778},
                    ValueCase{"'\\''", 0x27}, ValueCase{"'\\q'", 'q'},
                    // The first character's sign fills the high bits.
                    ValueCase{"'\\377'", 0xFFFFFFFF}, ValueCase{"'\\377a'", 0xFFFFFF61},
                    ValueCase{"0x4d736773", 0x4d736773}, ValueCase{"0XFF", 0xFF}, ValueCase{"Msgs", 0x4d736773},
                    ValueCase{"Msgsxyz", 0x4d736773}, ValueCase{"42", 42}, ValueCase{"-3", 0xFFFFFFFD},
                    ValueCase{"Ms9s", 0}, ValueCase{"", 0}),
    [](const testing::TestParamInfo<ValueCase>& info) { return "form" + std::to_string(info.index); });

TEST(FennicClassValueParse, FifthCharacterIsRefusedEvenWhenEscaped) {
  uint32_t v = 0;
  std::FILE* sink = std::tmpfile();
  EXPECT_EQ(dumpParseClassValue("'abcd\\n'", &v, sink), 1);
  EXPECT_EQ(dumpParseClassValue("'abcd'", &v, sink), 0);
  std::fclose(sink);
}

}  // namespace
