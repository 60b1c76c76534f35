// Whole-file cases scripted with rscprobe and checked with the independent
// Python reader: create by platform name or id, the commands and their
// output, errors and exit codes.
#include <sys/stat.h>

#include "rscmgr_fixture.h"

using namespace rsctest;

namespace {

class RscProbe : public RscFixture {};

TEST_F(RscProbe, ScriptedSession) {
  std::string f = path("s.rsc");
  CommandResult r = probe(f + " create sparc --title Probe --version 0x10 -- list");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(oracle("s.rsc"), "header rFl5 1280 16 4 1 Probe\nlayout 1 2 4 4 4 8 1 2 1\n");

  f = path("n.rsc");
  r = probe(f + " create native -- add TEST 1 0a0b0c --alias first -- add TEST -2 ff -- add OTHR 7 0102 -- list");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "TEST -2 1 343\nTEST 1 3 340 first\nOTHR 7 2 344\n");
  r = probe(f + " load TEST 1 -- load TEST --alias first -- write TEST 1 00112233445566 -- delete TEST -2 -- "
                "rename TEST 1 again");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "id=1 size=3 stored=3\n0a0b0c\nid=1 size=3 stored=3\n0a0b0c\n");
  std::string listing = oracle("n.rsc", true);
  EXPECT_NE(listing.find("res TEST 1 7 "), std::string::npos) << listing;
  EXPECT_NE(listing.find(" again\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("res TEST -2"), std::string::npos) << listing;
  r = probe(f + " load TEST --alias again");
  EXPECT_EQ(r.out, "id=1 size=7 stored=7\n00112233445566\n");
}

TEST_F(RscProbe, ErrorsStopTheScript) {
  std::string f = path("e.rsc");
  struct Case {
    std::string args;
    std::string out;
  } cases[] = {
      {f + " create nosuch", "error -1106\n"},
      {f + " create PC", "error -1106\n"},
      {f + " create 8", "error -1106\n"},
      {f + " create 0 -- add TEST 1 0g", "error -126\n"},
      {f + " add TEST 1 abc", "error -126\n"},
      {f + " add TES 1 ab", "error -126\n"},
      {f + " frobnicate", "error -126\n"},
      {f + " add TEST 1 ab -- add TEST 1 cd -- add TEST 2 ef", "error -909\n"},
      {f + " load TEST 5", "error -912\n"},
      {f + " load NONE 5", "error -908\n"},
      {f + " delete TEST 9", "error -912\n"},
      {f + " add TEST 2 ", "error -126\n"},
  };
  for (const Case& c : cases) {
    struct stat st;
    if (c.args.find(" create ") == std::string::npos && stat(f.c_str(), &st) != 0) {
      ASSERT_EQ(probe(f + " create 0").status, 0);
    }
    CommandResult r = probe(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.out, c.out) << c.args;
  }
  // The failed script kept what it did before the failure.
  CommandResult r = probe(f + " list");
  EXPECT_EQ(r.out, "TEST 1 1 340\n");
  EXPECT_EQ(probe(path("never.rsc") + " create nosuch").status, 2);
  struct stat st;
  EXPECT_NE(stat(path("never.rsc").c_str(), &st), 0);
}

TEST_F(RscProbe, FurtherFilesOfTheOwnerLendTheirDefinitions) {
  // ('dDef', 'TEST'): one item {DTYPE_LONG, 4, 0, 0}.
  const std::string def = "0100000003000000040000000000000000000000";
  ASSERT_EQ(probe(path("lib.rsc") + " create 10 -- add dDef 1413829460 " + def).status, 0);
  CommandResult r = probe("--open " + path("lib.rsc") + " " + path("app.rsc") + " create 10 -- add TEST 1 01020304");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(oracle("app.rsc", true).find("res dDef 1413829460 20 "), std::string::npos);
  r = probe(path("app.rsc") + " load dDef 1413829460");
  EXPECT_EQ(r.out, "id=1413829460 size=20 stored=20\n" + def + "\n");
  // Without the library the new type gets no definition.
  ASSERT_EQ(probe(path("solo.rsc") + " create 10 -- add TEST 1 01020304").status, 0);
  EXPECT_EQ(oracle("solo.rsc", true).find("res dDef"), std::string::npos);
}

}  // namespace
