// The load map: its exact text for -m, -ml and -mnl, the stable order of
// equal keys, the command names and their numbers.
#include <gtest/gtest.h>

#include "tovrik_run.h"

namespace {

// a.zo: main (command 0x11 and 0x12 at 8), calls "zz_missing" and
// "aa_missing"; data d2 (initialised), b3 (uninitialised, 16 bytes).
void writeProgram(const TovrikFolder& f) {
  FixObject o;
  o.code.assign(20, 0);
  o.data.assign(8, 0);
  o.dataSpace = 24;
  o.commands = {{0x11, 0}, {0x12, 0}, {0x13, 4}};
  FixSymbol mainSym = fixPublic("main");
  mainSym.command = true;
  o.symbols = {mainSym, fixExternal("zz_missing", OBJKIND_FUNCTION, {8}),
               fixExternal("aa_missing", OBJKIND_DATA, {12}), fixPublic("d2", OBJKIND_DATA, 4, 4),
               fixPublic("b3", OBJKIND_BSS, 0, 16), fixPublic("helper", OBJKIND_FUNCTION, 4)};
  f.write("a.zo", fixBuild_object(o));
}

const std::string kHead =
    "Map File for a.za\n\n"
    "Stack size is 1000 bytes\n"
    "Common stack is used\n"
    "\n\n    COMMAND NAMES                       NUMBERS\n\n"
    "main                                    0x11  0x12  \n"
    "\n";
const std::string kListHead = "\n\nNAME                      OFFSET        SEG   SIZE\n\n";
const std::string kByName =
    "aa_missing                 UNRESOLVED   DATA   0      initialized \n"
    "b3                         16           DATA   16    \n"
    "d2                         12           DATA   4      initialized \n"
    "helper                     12           CODE         \n"
    "main                       8            CODE          command \n"
    "zz_missing                 UNRESOLVED   CODE         \n";
// Kind, then value; the two unresolved symbols keep their slot order.
const std::string kByLocation =
    "zz_missing                 UNRESOLVED   CODE         \n"
    "main                       8            CODE          command \n"
    "helper                     12           CODE         \n"
    "aa_missing                 UNRESOLVED   DATA   0      initialized \n"
    "d2                         12           DATA   4      initialized \n"
    "b3                         16           DATA   16    \n";

TEST(TovrikLoadMap, ExactTextOfEachRequest) {
  TovrikFolder f("map_text");
  writeProgram(f);
  struct Case {
    const char* option;
    std::string lists;
  };
  const Case cases[] = {
      {"-m", kListHead + kByName},
      {"-mn", kListHead + kByName},
      {"-ml", kListHead + kByLocation},
      {"-mnl", kListHead + kByName + kListHead + kByLocation},
      {"-mln", kListHead + kByName + kListHead + kByLocation},
  };
  for (const Case& c : cases) {
    TovrikResult r = f.run({c.option, "a.zo"});
    EXPECT_EQ(r.exitCode, 1) << c.option;
    EXPECT_EQ(f.readText("a.zm"), kHead + c.lists) << c.option;
  }
}

TEST(TovrikLoadMap, EqualNamesKeepSlotOrderAndNoCommandsLine) {
  TovrikFolder f("map_ties");
  // Three defined functions at the same address in list order c, a, b.
  f.write("a.zo", fixObjectWith({fixPublic("c_fn"), fixPublic("a_fn"), fixPublic("b_fn")}, 4));
  TovrikResult r = f.run({"-ml", "-s2000", "a.zo"});
  EXPECT_EQ(f.readText("a.zm"),
            "Map File for a.za\n\nStack size is 2000 bytes\nCommon stack is used\n"
            "\nFile a.za contains no commands.\n\n" +
                kListHead +
                "c_fn                       8            CODE         \n"
                "a_fn                       8            CODE         \n"
                "b_fn                       8            CODE         \n");
}

TEST(TovrikLoadMap, UnwritableMapIsReportedWithoutFailing) {
  TovrikFolder f("map_unwritable");
  f.write("a.zo", fixObjectWith({fixPublic("main")}));
  std::filesystem::create_directories(f.path("a.zm"));
  TovrikResult r = f.run({"-m", "a.zo"});
  EXPECT_NE(r.err.find("Unable to open map file a.zm\n"), std::string::npos) << r.err;
}

}  // namespace
