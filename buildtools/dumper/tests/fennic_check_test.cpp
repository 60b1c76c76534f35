// The low-level and layout checks on the generated fixtures: what each
// damaged file prints and its exit status, with and without -x, and that no
// run changes the file.
#include <gtest/gtest.h>

#include "fennic_run.h"

namespace {

const char* const kFailed = "\n*** Failed the low level integrity check. ***\n";
const char* const kPassed = "\n*** Passed the low level integrity check. ***\n";
const char* const kTypeListOff = "\tType List runs off the end of the file\n";
const char* const kOverlap = "  CORRUPTION: These 2 sections of the resource file overlap:\n";
const char* const kGap = "  WARNING: There is a gap between these 2 sections in the resource file.\n";

struct CheckCase {
  const char* file;
  std::vector<std::string> flags;
  int status;
  std::vector<std::string> wanted;  // in this order
  std::vector<std::string> absent;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.file; }

class FennicCheckTable : public testing::TestWithParam<CheckCase> {};

TEST_P(FennicCheckTable, PrintsAndExits) {
  const CheckCase& c = GetParam();
  std::vector<std::string> args = c.flags;
  args.push_back(c.file);
  RunResult r = runFennic(args);
  EXPECT_EQ(r.status, c.status) << r.out << r.err;
  EXPECT_TRUE(containsInOrder(r.out, c.wanted)) << r.out;
  for (const auto& a : c.absent) EXPECT_EQ(r.out.find(a), std::string::npos) << a << "\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, FennicCheckTable,
    testing::Values(
        CheckCase{"basic.rsc", {"-x"}, 0, {"Checking for overlaps in the file...ok.\n", kPassed}, {"WARNING"}},
        // The type table of basic.rsc ends exactly at the end of the file.
        CheckCase{"basic.rsc", {"-x2"}, 0, {"Checking for overlaps and gaps in the file...ok.\n", kPassed}, {}},
        CheckCase{"tl_over.rsc", {"-x"}, 1, {"Validating typelist position and size...failed.\n", kTypeListOff,
                                             "\tEOF=574, TL OFFSET=527, TL SIZE=48\n", kFailed}, {}},
        CheckCase{"tl_over.rsc", {}, 1, {kTypeListOff, kFailed}, {"Validating"}},
        CheckCase{"zero_types.rsc", {}, 1, {"\tZero resource types.\n", kFailed}, {"Reading type list"}},
        CheckCase{"zero_types.rsc", {"-x"}, 1, {"Reading type list...failed.\n\tZero resource types.\n", kFailed},
                  {}},
        // A gap: silent at -x, a warning at -x2, passed both times.
        CheckCase{"gap.rsc", {"-x"}, 0, {"Checking for overlaps in the file...ok.\n", kPassed}, {"WARNING"}},
        CheckCase{"gap.rsc", {"-x2"}, 0,
                  {"Checking for overlaps and gaps in the file...failed.\n", kGap,
                   "    Resource, offset=  395, size=   36, T=(dDef), Id=1299408755 (0x4D736773)\n",
                   "    RTable,   offset=  439, size=   64, T=(Msgs)\n", kPassed},
                  {"CORRUPTION"}},
        CheckCase{"overlap.rsc", {"-x"}, 1,
                  {"failed.\n", kOverlap, "    Resource, offset=  340, size=   15, T=(Msgs), Id=  1 (0x00000001)\n",
                   "    Resource, offset=  351, size=   40, T=(Msgs), Id=  2 (0x00000002)\n", kFailed},
                  {kPassed}},
        CheckCase{"past_end.rsc", {"-x"}, 1,
                  {"Analyzing   2 (Msgs) resources...failed.\n",
                   "\tCORRUPTION: Type Table is corrupt. RSCID = 2 (0x00000002).\n", kFailed},
                  {kPassed}},
        // Counts whose 24- or 32-fold wraps in 32 bits, data whose end wraps.
        CheckCase{"wrap_types.rsc", {}, 1, {kTypeListOff, "TL SIZE=4294967304\n", kFailed}, {}},
        CheckCase{"wrap_types.rsc", {"-x"}, 1, {kTypeListOff, kFailed}, {}},
        CheckCase{"wrap_dir.rsc", {"-x"}, 1, {"\tCORRUPTION: Type List is corrupt for Type = (Msgs).\n", kFailed},
                  {"Analyzing"}},
        CheckCase{"wrap_data.rsc", {"-x"}, 1,
                  {"\tCORRUPTION: Type Table is corrupt. RSCID = 2 (0x00000002).\n", kFailed}, {kPassed}},
        CheckCase{"dir_off_end.rsc", {"-x"}, 1, {"\tCORRUPTION: Type List is corrupt for Type = (Msgs).\n", kFailed},
                  {}},
        // A type of no entries at offset 0 lies nowhere, so it overlaps nothing.
        CheckCase{"empty_type_at_zero.rsc", {"-x2"}, 0, {"Analyzing   0 (Empt) resources...ok.\n", kPassed},
                  {kOverlap, kGap}},
        CheckCase{"ddef_items.rsc", {"-x"}, 0,
                  {kPassed, "\nPerforming casual check of this file's binary portability...failed.\n",
                   "\tCORRUPTION: Data definition resource for type (Bad )\n\t\tcontains invalid alignment "
                   "information.\n",
                   "\n*** Failed the casual binary portability check. ***\n"},
                  {}},
        CheckCase{"strlist.rsc", {"-x"}, 0,
                  {"failed.\n\tWARNING: Data Definition not found for resourceclass (str#).\n",
                   "*** Failed the casual binary portability check. ***"},
                  {}},
        CheckCase{"sparc.rsc", {"-x"}, 0,
                  {kPassed, "portability...ok.\n\n*** Passed the casual binary portability check. ***\n"}, {}}),
    [](const testing::TestParamInfo<CheckCase>& info) {
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      for (const auto& f : info.param.flags) name += "_" + f.substr(1);
      return name;
    });

TEST(FennicCheck, FullTextOfAPassingCheck) {
  RunResult r = runFennic({"-x2", "basic.rsc"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, readFile(CADKIT_SOURCE_DIR "/buildtools/dumper/tests/golden/basic_x2.txt"));
}

TEST(FennicCheck, UnreadableAndForeignFiles) {
  writeFile(fixturePath("notrsc.rsc"), std::string(400, 'x'));
  writeFile(fixturePath("short.rsc"), readFile(fixturePath("basic.rsc")).substr(0, 100));
  RunResult missing = runFennic({"-x", "missing.rsc"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("Cannot open resource file (missing.rsc).\n"), std::string::npos);
  RunResult foreign = runFennic({"notrsc.rsc"});
  EXPECT_EQ(foreign.status, 1);
  EXPECT_TRUE(containsInOrder(foreign.out, {"\tFile (notrsc.rsc) has a bad resource file signature.\n", kFailed}));
  // The signature test reads the whole header, so a cut header fails there.
  RunResult shortHeader = runFennic({"-x", "short.rsc"});
  EXPECT_EQ(shortHeader.status, 1);
  EXPECT_TRUE(containsInOrder(shortHeader.out, {"Checking file signature...failed.\n", kFailed}));
}

}  // namespace
