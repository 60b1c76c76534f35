// sarnel's commands run as a program: add, replace, delete, extract and the
// table of contents, compared byte for byte with libraries made by the
// fixture builder and by tools/zfix.py.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "archive/archive_format.h"
#include "sarnel_run.h"
#include "sarnel_samples.h"

namespace fs = std::filesystem;

namespace {

class SarnelCommands : public ::testing::Test {
 protected:
  SarnelCommands() : folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    a = sampleObject({"alpha", "beta"}, 1);
    b = sampleObject({"gamma"}, 2);
    folder.write("a.zo", a);
    folder.write("dir/b.zo", b);
    folder.write("notes", fixBytes("plain text member"));
  }
  SarnelFolder folder;
  Bytes a, b;
};

}  // namespace

TEST_F(SarnelCommands, AddCreatesTheArchiveByteForByte) {
  SarnelResult r = folder.run({"a", "new.zl", "a.zo", "dir/b.zo", "notes"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "Creating archive file new.zl\n");
  EXPECT_EQ(folder.read("new.zl"), fixBuild_library({{"a.zo", a}, {"b.zo", b}, {"notes.", fixBytes("plain text member")}}));
  EXPECT_TRUE(folder.strayFiles({"a.zo", "dir/b.zo", "notes", "new.zl"}).empty());

  // The same library from tools/zfix.py.
  std::ofstream(folder.path("lib.json")) << R"({"type": "library", "members": [
      {"name": "a.zo", "file": "a.zo"}, {"name": "b.zo", "file": "dir/b.zo"},
      {"name": "notes.", "file": "notes"}]})";
  std::string command = "cd " + folder.path("").string() + " && /usr/bin/python3 " + CADKIT_SOURCE_DIR +
                        "/tools/zfix.py write lib.json zfix.zl";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(folder.read("new.zl"), folder.read("zfix.zl"));

  SarnelResult quiet = folder.run({"ac", "quiet.zl", "a.zo"});
  EXPECT_EQ(quiet.exitCode, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(folder.read("quiet.zl"), fixBuild_library({{"a.zo", a}}));
}

TEST_F(SarnelCommands, ReplaceKeepsPositionAndHeaderTail) {
  uint8_t rest[120];
  for (int i = 0; i < 120; ++i) rest[i] = static_cast<uint8_t>(i + 1);
  folder.write("lib.zl", fixBuild_library({{"a.zo", a}, {"b.zo", b}}, rest));
  Bytes a2 = sampleObject({"delta"}, 3);
  folder.write("other/a.zo", a2);
  folder.write("third/a.zo", fixBytes("not an object any more"));
  // Two paths with one member name: the later one wins; a missing file
  // leaves its member alone.
  SarnelResult r = folder.run({"a", "lib.zl", "other/a.zo", "missing/b.zo", "third/a.zo", "new.zo"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "Unable to open missing/b.zo\nUnable to open new.zo\n");
  EXPECT_EQ(folder.read("lib.zl"), fixBuild_library({{"a.zo", fixBytes("not an object any more")}, {"b.zo", b}}, rest));

  EXPECT_EQ(folder.run({"a", "lib.zl", "other/a.zo"}).exitCode, 0);
  EXPECT_EQ(folder.read("lib.zl"), fixBuild_library({{"a.zo", a2}, {"b.zo", b}}, rest));
}

TEST_F(SarnelCommands, ExtendedObjectMember) {
  FixObject o;
  o.extended = true;
  o.format = 7;
  o.code.assign(8, 0);
  o.data.assign(8, 0);
  FixSymbol v;
  v.name = "shared_table";
  v.kind = OBJKIND_DATA;
  v.isPublic = true;
  FixSymbol ref;
  ref.name = "other";
  ref.kind = OBJKIND_BSS;
  ref.dataSites = {{0, 4}};
  o.symbols = {ref, v};
  o.hasInitializers = true;
  o.initializers = {std::vector<int32_t>{0}, {}, {}};
  Bytes ext = fixBuild_object(o);
  folder.write("ext.zo", ext);
  ASSERT_EQ(folder.run({"ac", "lib.zl", "ext.zo", "a.zo"}).exitCode, 0);
  EXPECT_EQ(folder.read("lib.zl"), fixBuild_library({{"ext.zo", ext}, {"a.zo", a}}));
  EXPECT_EQ(folder.run({"tv", "lib.zl"}).out,
            kBanner + "05.07.01.09 \nFile ext.zo\nshared_table\nFile a.zo\nalpha\nbeta\n");
}

TEST_F(SarnelCommands, ShortObjectMemberHasNoBlock) {
  Bytes shortObject = fixBytes("tnoz and then only a few bytes");
  folder.write("short.zo", shortObject);
  ASSERT_EQ(folder.run({"a", "lib.zl", "a.zo", "short.zo"}).exitCode, 0);
  // Rewriting with the short member last reads no more than it has.
  SarnelResult r = folder.run({"a", "lib.zl", "dir/b.zo"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  Bytes expected = fixBuild_library({{"a.zo", a}, {"short.zo", shortObject}, {"b.zo", b}});
  EXPECT_EQ(folder.read("lib.zl"), expected);
  ArchiveMember m;
  archiveMember_decode(expected.data() + leWord_getU32(expected.data() + 16) + ARCHIVE_MEMBER_SIZE, &m);
  EXPECT_EQ(m.flags, ARCHMEM_KIND_OBJECT);
}

TEST_F(SarnelCommands, DeleteRemovesOrLeavesTheFileAlone) {
  folder.write("lib.zl", fixBuild_library({{"a.zo", a}, {"notes.", fixBytes("x")}, {"b.zo", b}}));
  Bytes before = folder.read("lib.zl");
  SarnelResult none = folder.run({"d", "lib.zl", "dir/zz.zo"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, kBanner);
  EXPECT_EQ(none.err, "File dir/zz.zo not in archive.\n");
  EXPECT_EQ(folder.read("lib.zl"), before);

  SarnelResult r = folder.run({"-D", "lib.zl", "x/a.zo", "zz.zo"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "File zz.zo not in archive.\n");
  EXPECT_EQ(folder.read("lib.zl"), fixBuild_library({{"notes.", fixBytes("x")}, {"b.zo", b}}));
}

TEST_F(SarnelCommands, ExtractGivesTheOriginals) {
  ASSERT_EQ(folder.run({"a", "lib.zl", "a.zo", "dir/b.zo", "notes"}).exitCode, 0);
  Bytes lib = folder.read("lib.zl");
  SarnelResult r = folder.run({"x", "lib.zl", "out/a.zo", "b.zo", "notes", "nothere.zo"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "Unable to create out/a.zo\nnothere.zo is not in the archive file.\n");
  EXPECT_EQ(folder.read("b.zo"), b);
  EXPECT_EQ(folder.read("notes"), fixBytes("plain text member"));
  fs::create_directories(folder.path("out"));
  EXPECT_EQ(folder.run({"x", "lib.zl", "out/a.zo"}).exitCode, 0);
  EXPECT_EQ(folder.read("out/a.zo"), a);
  EXPECT_EQ(folder.read("lib.zl"), lib);
}

TEST_F(SarnelCommands, ExtractNeverWritesOntoTheArchive) {
  // A member named like the archive, extracted under the archive's own name
  // and through a second link.
  folder.write("lib.zl", fixBuild_library({{"lib.zl", a}}));
  Bytes before = folder.read("lib.zl");
  fs::create_hard_link(folder.path("lib.zl"), folder.path("link.zl"));
  SarnelResult r = folder.run({"x", "lib.zl", "lib.zl", "./lib.zl"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "Unable to create lib.zl\nUnable to create ./lib.zl\n");
  EXPECT_EQ(folder.read("lib.zl"), before);
  SarnelResult viaLink = folder.run({"x", "link.zl", "lib.zl"});
  EXPECT_EQ(viaLink.err, "Unable to create lib.zl\n");
  EXPECT_EQ(folder.read("lib.zl"), before);
}

TEST_F(SarnelCommands, TableOfContents) {
  ASSERT_EQ(folder.run({"a", "lib.zl", "a.zo", "notes", "dir/b.zo"}).exitCode, 0);
  SarnelResult plain = folder.run({"t", "lib.zl"});
  EXPECT_EQ(plain.exitCode, 0);
  EXPECT_EQ(plain.out, kBanner + "a.zo\nnotes.\nb.zo\n");
  EXPECT_EQ(plain.err, "");
  SarnelResult verbose = folder.run({"-Tv", "lib.zl"});
  EXPECT_EQ(verbose.exitCode, 0);
  EXPECT_EQ(verbose.out, kBanner + "05.07.01.09 \nFile a.zo\nalpha\nbeta\nFile notes.\nFile b.zo\ngamma\n");
}

TEST_F(SarnelCommands, RewriteKeepsModeAndLink) {
  ASSERT_EQ(folder.run({"a", "real.zl", "a.zo"}).exitCode, 0);
  fs::permissions(folder.path("real.zl"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real.zl", folder.path("lib.zl"));
  ASSERT_EQ(folder.run({"a", "lib.zl", "dir/b.zo"}).exitCode, 0);
  EXPECT_TRUE(fs::is_symlink(folder.path("lib.zl")));
  EXPECT_EQ(fs::status(folder.path("real.zl")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(folder.read("real.zl"), fixBuild_library({{"a.zo", a}, {"b.zo", b}}));
}

TEST_F(SarnelCommands, ReadOnlyArchiveCanBeListedAndExtracted) {
  // As the super-user the file modes would not bind: run as nobody.
  std::string asUser;
  if (geteuid() == 0) {
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to leave the super-user";
    asUser = "/usr/bin/setpriv --reuid=65534 --regid=65534 --clear-groups";
  }
  ASSERT_EQ(folder.run({"a", "lib.zl", "a.zo", "notes"}).exitCode, 0);
  fs::remove(folder.path("a.zo"));
  fs::permissions(folder.path(""), fs::perms::all);
  fs::permissions(folder.path("lib.zl"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  SarnelResult t = folder.run({"t", "lib.zl"}, asUser);
  EXPECT_EQ(t.exitCode, 0) << t.err;
  EXPECT_EQ(t.out, kBanner + "a.zo\nnotes.\n");
  SarnelResult x = folder.run({"x", "lib.zl", "a.zo"}, asUser);
  EXPECT_EQ(x.exitCode, 0) << x.err;
  EXPECT_EQ(folder.read("a.zo"), a);
  // Changing it is refused without creating anything in its place.
  Bytes before = folder.read("lib.zl");
  SarnelResult add = folder.run({"a", "lib.zl", "a.zo"}, asUser);
  EXPECT_EQ(add.exitCode, 1);
  EXPECT_EQ(add.err, "File lib.zl not found or not an archive file.\n");
  EXPECT_EQ(folder.read("lib.zl"), before);
}

TEST_F(SarnelCommands, EmptySymbolNameStaysOutOfTheDirectory) {
  // A zero length would end the block early and spoil the rest.
  folder.write("odd.zo", sampleObject({"first", "", "last"}));
  ASSERT_EQ(folder.run({"a", "lib.zl", "odd.zo", "a.zo"}).exitCode, 0);
  SarnelResult r = folder.run({"tv", "lib.zl"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kBanner + "05.07.01.09 \nFile odd.zo\nfirst\nlast\nFile a.zo\nalpha\nbeta\n");
}

TEST_F(SarnelCommands, FailedRewriteLeavesTheOldArchive) {
  if (!fs::exists("/usr/bin/prlimit")) GTEST_SKIP() << "no prlimit";
  Bytes big = sampleObject({"big"});
  big.resize(10000, 7);
  folder.write("big.zo", big);
  folder.write("bulk", Bytes(15000, 1));
  ASSERT_EQ(folder.run({"a", "lib.zl", "a.zo", "bulk", "dir/b.zo"}).exitCode, 0);
  Bytes before = folder.read("lib.zl");
  // A full disk: writes past 20000 bytes fail.
  SarnelResult full =
      folder.run({"a", "lib.zl", "big.zo"}, "sh -c 'trap \"\" XFSZ; exec /usr/bin/prlimit --fsize=20000 \"$@\"' sh");
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_EQ(full.err, "Error writing to archive file.\n");
  EXPECT_EQ(folder.read("lib.zl"), before);
  EXPECT_EQ(folder.strayFiles({"a.zo", "dir/b.zo", "notes", "big.zo", "bulk", "lib.zl"}), std::vector<std::string>{});
  // A crash half-way through the write.
  SarnelResult crash = folder.run({"a", "lib.zl", "big.zo"}, "/usr/bin/prlimit --fsize=20000");
  EXPECT_NE(crash.exitCode, 0);
  EXPECT_EQ(folder.read("lib.zl"), before);
}
