// The resource file the compiler writes: header words of both file kinds,
// the header rewrite, directories and the type table, duplicates, aliases
// in both forms and the alias tables of platform files.
#include <string>

#include <gtest/gtest.h>

#include "compiler_fixture.h"
#include "rsc_reader.h"
#include "toollib/platform.h"

using namespace quarctest;

namespace {

const std::string kClasses =
    "typedef long A; typedef short B; typedef char C;\nresourceclass A 'AAAA', B 'BBBB', C 'CCCC';\n";

using Output = CompiledFile;

TEST(QuarcOutput, HeaderOfBothFileKinds) {
  Output native = compileSource(kClasses + "A 1 = 1;\n");
  ASSERT_TRUE(native.file.ok) << native.run.out;
  const RscFileHeader& h = native.file.header;
  EXPECT_STREQ(h.title, "Tavromesquin Resource File - Version 5.0");
  EXPECT_EQ(native.file.bytes[40], '\x1A');
  EXPECT_EQ(h.version, 0x500);
  EXPECT_EQ(h.callerVersion, 0);
  EXPECT_EQ(h.signature, RSCFILE_SIG_RFL5);
  EXPECT_EQ(h.platformId, PLATFORM_NATIVE);
  EXPECT_EQ(h.layoutFlag, 1);
  EXPECT_EQ(h.layout.doubleAlign, 8);

  Output sparc = compileSource(kClasses + "A 1 = 1;\n", {"-fsparc"});
  ASSERT_TRUE(sparc.file.ok);
  EXPECT_EQ(sparc.file.header.platformId, dataConv_getPlatformId("sparc"));
  EXPECT_EQ(sparc.file.header.layout.longOrder, BYTEORDER_BIG_LONG);

  // The header keeps the platform of the command line; a pragma changes only
  // what follows.
  Output later = compileSource("#pragma sparc\n" + kClasses + "A 1 = 1;\n");
  EXPECT_EQ(later.file.header.platformId, PLATFORM_NATIVE);
  EXPECT_EQ(later.file.data(fourChar("AAAA"), 1), std::string("\0\0\0\1", 4));

  Output x4 = compileSource(kClasses + "#pragma alias \"name\"\nA 1 = 1;\n", {"-f4x"});
  ASSERT_TRUE(x4.file.ok);
  EXPECT_EQ(x4.file.header.signature, RSCFILE_SIG_RFIL);
  EXPECT_EQ(x4.file.header.version, 0x500);
  EXPECT_EQ(x4.file.header.platformId, 0);
  EXPECT_EQ(x4.file.header.layoutFlag, 0);
  EXPECT_EQ(x4.file.type(RSCTYPE_DDEF), nullptr);
  EXPECT_EQ(x4.file.type(RSCTYPE_ALIA), nullptr);
  EXPECT_STREQ(x4.file.type(fourChar("AAAA"))->directory[0].aliasText, "name");
}

TEST(QuarcOutput, VersionAndTitlePragmasRewriteTheHeader) {
  Output quoted = compileSource(kClasses + "#pragma Ident \"0123456789\"\n#pragma Version 1f\nA 1 = 1;\n", {"-f4x"});
  ASSERT_TRUE(quoted.file.ok);
  EXPECT_EQ(quoted.file.bytes.substr(0, 12), std::string("0123456789\x1A\0", 12));
  EXPECT_EQ(quoted.file.bytes.substr(12, 52), std::string(52, '\0'));
  EXPECT_EQ(quoted.file.header.callerVersion, 0x1F);
  // An unquoted title is kept whole.
  Output bare = compileSource(kClasses + "#pragma Ident plain\nA 1 = 1;\n", {"-f4x"});
  EXPECT_EQ(bare.file.bytes.substr(0, 7), std::string("plain\x1A\0", 7));
  EXPECT_EQ(bare.file.header.callerVersion, 0);
}

TEST(QuarcOutput, IndexOrderAndPlacement) {
  Output o = compileSource(kClasses + "B 1 = 1;\nA 5 = 5, -1 = 6, 3 = 7;\nC 2 = 'c';\nB -7 = 2;\n", {"-f4x"});
  ASSERT_TRUE(o.file.ok) << o.run.out;
  ASSERT_EQ(o.file.types.size(), 3u);
  // Types in the order of first use, not sorted.
  EXPECT_EQ(o.file.types[0].entry.typeId, fourChar("BBBB"));
  EXPECT_EQ(o.file.types[1].entry.typeId, fourChar("AAAA"));
  EXPECT_EQ(o.file.types[2].entry.typeId, fourChar("CCCC"));
  const auto& a = o.file.types[1].directory;
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].id, -1);
  EXPECT_EQ(a[1].id, 3);
  EXPECT_EQ(a[2].id, 5);
  // Directories follow the last data, one after the other, then the type table.
  uint32_t end = 0;
  for (const RawType& t : o.file.types)
    for (const RscDirEntry& e : t.directory) end = std::max(end, e.offset + e.size);
  EXPECT_EQ(o.file.types[0].entry.dirOffset, end);
  EXPECT_EQ(o.file.types[1].entry.dirOffset, end + 2 * 32);
  EXPECT_EQ(o.file.types[2].entry.dirOffset, end + 5 * 32);
  EXPECT_EQ(o.file.header.typeTableOffset, end + 6 * 32);
  EXPECT_EQ(o.file.bytes.size(), end + 6 * 32 + 3 * 24);
}

TEST(QuarcOutput, DuplicatesAreReportedNotFatal) {
  Output o = compileSource(kClasses + "A 4 = 1, 4 = 2;\n#pragma alias \"x\"\nA 9 = 1;\n#pragma alias \"x\"\nA 9 = 2;\n"
                                "#pragma alias \"y\"\nA 9 = 3;\n");
  EXPECT_EQ(o.run.exitCode, 0);
  EXPECT_EQ(o.run.err,
            "### Duplicate-> TypeId ('AAAA'), RscId (9, 0x00000009), alias=(x) \n"
            "### Duplicate-> TypeId ('AAAA'), RscId (4, 0x00000004), alias=(NULL) \n");
  EXPECT_TRUE(o.exists);
}

TEST(QuarcOutput, EmptySourceLeavesNoFile) {
  Output o = compileSource("typedef long A;\nresourceclass A 'AAAA';\n");
  EXPECT_EQ(o.run.exitCode, 1);
  EXPECT_EQ(o.run.err, "There must be at least 1 resource defined. Aborted.\n");
  EXPECT_FALSE(o.exists);
}

TEST(QuarcOutput, AliasesOfPlatformFilesGoToAliasTables) {
  ScratchDir dir;
  dir.write("src.r", kClasses + "#pragma alias \"first\"\nA 1 = 1, 2 = 2;\n#pragma alias \"other\"\nB 3 = 3;\n");
  RunResult run = runQuarc({"src.r"}, dir.path());
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  rfHandle h = 0;
  ASSERT_EQ(rscMgr_openFile(&h, dir.file("src.rsc").c_str(), 0), 0);
  int32_t id = 0;
  EXPECT_EQ(rscMgr_getIdByAlias(&id, h, fourChar("AAAA"), "first"), 0);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(rscMgr_getIdByAlias(&id, h, fourChar("BBBB"), "other"), 0);
  EXPECT_EQ(id, 3);
  // The pending alias went to the first resource only.
  EXPECT_NE(rscMgr_getIdByAlias(&id, h, fourChar("AAAA"), "other"), 0);
  rscMgr_closeFile(h);
}

TEST(QuarcOutput, TheHeaderKindDecidesTheAliasForm) {
  // A 4x file keeps text aliases after a pragma selects a platform.
  Output x4 = compileSource(kClasses + "#pragma sparc\n#pragma alias \"late\"\nA 1 = 1;\n", {"-f4x"});
  ASSERT_TRUE(x4.file.ok) << x4.run.out;
  EXPECT_STREQ(x4.file.type(fourChar("AAAA"))->directory[0].aliasText, "late");
  EXPECT_EQ(x4.file.type(RSCTYPE_ALIA), nullptr);
  // A platform file keeps hashed aliases and its alias tables after #pragma 4x.
  Output platform = compileSource(kClasses + "#pragma 4x\n#pragma alias \"late\"\nA 1 = 1;\n");
  ASSERT_TRUE(platform.file.ok) << platform.run.out;
  EXPECT_EQ(platform.file.type(fourChar("AAAA"))->directory[0].aliasHash, rscMgr_hashName("late", 0));
  EXPECT_NE(platform.file.type(RSCTYPE_ALIA), nullptr);
}

TEST(QuarcOutput, DataDefinitionsLeaveThePendingAlias) {
  Output o = compileSource("#pragma alias \"kept\"\n" + kClasses + "A 1 = 1;\n", {"-f4x", "-r"});
  ASSERT_TRUE(o.file.ok);
  EXPECT_STREQ(o.file.type(fourChar("AAAA"))->directory[0].aliasText, "kept");
  Output platform = compileSource("#pragma alias \"kept\"\n" + kClasses + "A 1 = 1;\n", {"-r"});
  ASSERT_TRUE(platform.file.ok);
  EXPECT_EQ(platform.file.types[0].entry.typeId, RSCTYPE_DDEF);
  for (const RscDirEntry& e : platform.file.type(RSCTYPE_DDEF)->directory) EXPECT_EQ(e.aliasLength, 0u);
  EXPECT_EQ(platform.file.type(fourChar("AAAA"))->directory[0].aliasHash, rscMgr_hashName("kept", 0));
}

TEST(QuarcOutput, ProgressMarks) {
  ScratchDir dir;
  dir.write("inc.h", "typedef long A;\n");
  dir.write("src.r", "#include \"inc.h\"\nresourceclass A 'AAAA';\nA 1 = 1;\n");
  RunResult r = runQuarc({"-v", "src.r"}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(withoutBanner(r.out), "05.07.01.14 \n\ninc.h: #\nsrc.r: ##");
}

}  // namespace
