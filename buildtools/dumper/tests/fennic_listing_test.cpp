// The listing and the -v dump: a file written by the manager (made with
// rscprobe), aliases in both directory forms, a file of another platform
// with its file and memory bytes, the printers, and the exit status when
// the manager refuses a file the raw check let through.
#include <gtest/gtest.h>

#include "fennic_run.h"

namespace {

// Writes managed.rsc through the resource-file manager.
void makeManagedFile() {
  RunResult r = runProgram("rscprobe",
                           {"managed.rsc", "create", "native", "--", "add", "Msgs", "1", "48656c6c6f00", "--alias",
                            "hello", "--", "add", "Msgs", "2", "000102030405060708090a0b0c0d0e0f10", "--", "add",
                            "TEST", "1299408755", "aabb"},
                           fixtureDir());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
}

TEST(FennicListing, ManagedFilePassesTheCheckWithEveryStepInOrder) {
  makeManagedFile();
  RunResult r = runFennic({"-x", "managed.rsc"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(containsInOrder(
      r.out, {"\nChecking file signature...ok.\n", "Reading file header...ok.\n",
              "Validating typelist position and size...ok.\n", "Reading type list...ok.\n",
              "Will now check resource sizes and positions.\n", "Analyzing   2 (Msgs) resources...ok.\n",
              "Analyzing   1 (TEST) resources...ok.\n", "Checking for overlaps in the file...ok.\n",
              "\n*** Passed the low level integrity check. ***\n",
              "\nPerforming casual check of this file's binary portability...failed.\n",
              "\tWARNING: Data Definition not found for resourceclass (Msgs).\n",
              "\n*** Failed the casual binary portability check. ***\n"}))
      << r.out;
}

TEST(FennicListing, ManagedFileListsClassesResourcesAndAliases) {
  makeManagedFile();
  RunResult r = runFennic({"managed.rsc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(containsInOrder(r.out, {"\nFile managed.rsc contains 4 unique resourceclasses.\n",
                                      "File Format = (winNT)\n",
                                      "\nresourceclass = 0x4D736773 (Msgs) -    2 resources\n",
                                      "  resourceId=(   1, 0x00000001)\tSize=6      Offset=340\n",
                                      "    Alias=(hello)\n",
                                      "  resourceId=(   2, 0x00000002)\tSize=17     Offset=346\n",
                                      "\nresourceclass = 0x54455354 (TEST) -    1 resources\n",
                                      "  resourceId=(Msgs)\tSize=2      Offset=363\n"}))
      << r.out;
  EXPECT_EQ(r.out.find("000000  "), std::string::npos) << "no contents without -v";

  RunResult one = runFennic({"-tMsgs", "-r2", "-v", "managed.rsc"});
  EXPECT_TRUE(containsInOrder(one.out, {"resourceId=(   2, 0x00000002)",
                                        "000000  00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f | ................\n",
                                        "000010  10                                              | .\n"}));
  EXPECT_EQ(one.out.find("resourceId=(   1"), std::string::npos);
}

TEST(FennicListing, DirectoryAliasesOfAnRFilFile) {
  RunResult r = runFennic({"rfil_alias.rsc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(containsInOrder(r.out, {"File Format = (4.x - platform unknown)\n",
                                      "resourceId=(   1, 0x00000001)\tSize=4      Offset=340\n",
                                      "    Alias=(exactlysixteench)\n", "    Alias=(short)\n",
                                      "resourceId=(   3, 0x00000003)\tSize=6      Offset=348\n"}))
      << r.out;
  EXPECT_EQ(linesOf(r.out).back(), "  resourceId=(   3, 0x00000003)\tSize=6      Offset=348");
  // The alias form follows the header's bit, not the platform id.
  RunResult p10 = runFennic({"rfil_platform10.rsc"});
  EXPECT_TRUE(containsInOrder(p10.out, {"File Format = (winNT)\n", "    Alias=(abc)\n"})) << p10.out;
}

TEST(FennicListing, OtherPlatformShowsFileAndMemoryForms) {
  RunResult r = runFennic({"-v", "sparc.rsc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(containsInOrder(
      r.out, {"File Format = (sparc)\n", "  resourceId=(   7, 0x00000007)\tSize=   8(f)/   8(m) Offset=340\n",
              "File Format:\n", "000000  11 22 33 44 55 66 77 88                         | .\"3DUfw.\n",
              "Memory Format:\n", "000000  44 33 22 11 88 77 66 55                         | D3\"..wfU\n",
              // 'dDef' keeps the plain size line and goes to its printer.
              "  resourceId=(Msgs)\tSize=36     Offset=348\n", "DataDefBlock Msgs =\n{\n",
              "    {DTYPE_LONG,\t4,\tATTR_L_BE,\t0},\n    {DTYPE_LONG,\t4,\tATTR_L_BE,\t0}\n};\n"}))
      << r.out << r.err;
}

TEST(FennicListing, DataDefinitionPrinterNamesEveryItem) {
  RunResult r = runFennic({"-v", "-tdDef", "-r'Itms'", "ddef_items.rsc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(readFile(CADKIT_SOURCE_DIR "/buildtools/dumper/tests/golden/ddef_items.txt")),
            std::string::npos)
      << r.out;
}

TEST(FennicListing, MessageListPrinter) {
  RunResult r = runFennic({"-v", "strlist.rsc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(containsInOrder(r.out, {"  resourceId=(   5, 0x00000005)\tSize=68     Offset=340\n",
                                      "       1=(first)\n      -7=(tab.here)\n     300=()\n"}))
      << r.out;
}

TEST(FennicListing, ManagerRefusalBecomesTheExitStatus) {
  // The raw check does not look at directories; the manager cannot read
  // this one and answers RMERR_BADFILE (-901), whose low 8 bits are 123.
  RunResult r = runFennic({"dir_off_end.rsc"});
  EXPECT_EQ(r.status, 123);
  EXPECT_EQ(r.err, "Cannot open file (dir_off_end.rsc).\n");
}

TEST(FennicListing, DataPastTheEndIsALoadFailureNotACrash) {
  RunResult r = runFennic({"-v", "past_end.rsc"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Cannot load resource 0x4D736773,0x00000002 - zelErrno = -901\n");
  EXPECT_NE(r.out.find("resourceId=(   1, 0x00000001)"), std::string::npos);
  EXPECT_EQ(r.out.find("resourceId=(   2, 0x00000002)"), std::string::npos);
}

}  // namespace
