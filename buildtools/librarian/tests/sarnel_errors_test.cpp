// sarnel's command line, its refusals of files that are no (sound) archive,
// of broken object members, and its fatal routine.
#include <gtest/gtest.h>

#include <functional>

#include "archive/archive_format.h"
#include "lib_session.h"
#include "librarian/librarian.h"
#include "sarnel_run.h"
#include "sarnel_samples.h"

namespace {

SarnelFolder folderForTest() {
  return SarnelFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

void putWord(Bytes& b, size_t at, uint32_t v) { leWord_putU32(b.data() + at, v); }

}  // namespace

TEST(SarnelCommandLine, UsageAndUnknownLetters) {
  SarnelFolder folder = folderForTest();
  struct Case {
    std::vector<std::string> words;
    std::string err;
  };
  const Case cases[] = {
      {{}, kUsage},
      {{"a"}, kUsage},
      {{"q", "lib.zl", "a.zo"}, "Unknown switch q\n" + kUsage},
      {{"-", "lib.zl"}, std::string("Unknown switch \0\n", 17) + kUsage},
      {{"az", "lib.zl", "a.zo"}, "Unknown modifier z\n" + kUsage},
      {{"-tV", "lib.zl"}, "Unknown modifier V\n" + kUsage},
  };
  for (const Case& c : cases) {
    SarnelResult r = folder.run(c.words);
    EXPECT_EQ(r.exitCode, 1) << testing::PrintToString(c.words);
    EXPECT_EQ(r.out, kBanner);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(folder.exists("lib.zl"));
  }
}

TEST(SarnelCommandLine, CommandLetterInEitherCaseWithOrWithoutDash) {
  SarnelFolder folder = folderForTest();
  folder.write("a.zo", sampleObject({"f"}));
  for (const char* word : {"a", "A", "-a", "-Ac"}) {
    SarnelResult r = folder.run({word, "lib.zl", "a.zo"});
    EXPECT_EQ(r.exitCode, 0) << word << r.err;
  }
  SarnelResult v = folder.run({"tv", "lib.zl"});
  EXPECT_EQ(v.out, kBanner + "05.07.01.09 \nFile a.zo\nf\n");
  EXPECT_EQ(v.out.find("Multi-byte"), std::string::npos);
  // Response files name the words.
  folder.write("words.rsp", fixBytes("t lib.zl\n"));
  EXPECT_EQ(folder.run({"@words.rsp"}).out, kBanner + "a.zo\n");
}

TEST(SarnelArchives, MissingArchive) {
  SarnelFolder folder = folderForTest();
  for (const char* command : {"d", "x", "t"}) {
    SarnelResult r = folder.run({command, "nosuch.zl", "a.zo"});
    EXPECT_EQ(r.exitCode, 1) << command;
    EXPECT_EQ(r.err, "File nosuch.zl not found or not an archive file.\n");
    EXPECT_FALSE(folder.exists("nosuch.zl"));
  }
  // An archive that exists but cannot be opened is not created anew.
  std::filesystem::create_directories(folder.path("adir.zl"));
  folder.write("a.zo", sampleObject({"f"}));
  SarnelResult r = folder.run({"a", "adir.zl", "a.zo"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "File adir.zl not found or not an archive file.\n");
  EXPECT_TRUE(std::filesystem::is_directory(folder.path("adir.zl")));
  SarnelResult noFolder = folder.run({"a", "nodir/new.zl", "a.zo"});
  EXPECT_EQ(noFolder.exitCode, 1);
  EXPECT_EQ(noFolder.err, "Creating archive file nodir/new.zl\nUnable to create archive file nodir/new.zl\n");
  for (const char* command : {"t", "x"}) {
    SarnelResult listed = folder.run({command, "adir.zl", "a.zo"});
    EXPECT_EQ(listed.exitCode, 1) << command;
    EXPECT_EQ(listed.err, "File adir.zl not found or not an archive file.\n") << command;
  }
}

TEST(SarnelArchives, RefusedArchivesStayUnchanged) {
  SarnelFolder folder = folderForTest();
  folder.write("a.zo", sampleObject({"f"}));
  const Bytes good = fixBuild_library({{"a.zo", sampleObject({"alpha", "beta"})}, {"n.", fixBytes("text")}});
  const uint32_t directory = leWord_getU32(good.data() + 24);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    std::string message;
  };
  const Case cases[] = {
      {"wrong tag", [](Bytes& b) { b[1] ^= 0x40; }, "lib.zl is not an archive file\n"},
      {"short", [](Bytes& b) { b.resize(155); }, "lib.zl is not an archive file\n"},
      {"version 4.1", [](Bytes& b) { b[6] = 1; }, "lib.zl has bad version number 4.1.\n"},
      {"version 3.0", [](Bytes& b) { b[4] = 3; }, "lib.zl has bad version number 3.0.\n"},
      {"member data past the end", [](Bytes& b) { b.resize(b.size() - 1); }, "lib.zl is a broken archive file\n"},
      {"directory name too long", [&](Bytes& b) { putWord(b, directory + 4, 5000); },
       "lib.zl is a broken archive file\n"},
      {"member table", [](Bytes& b) { putWord(b, 20, 21); }, "lib.zl is a broken archive file\n"},
  };
  for (const Case& c : cases) {
    Bytes damaged = good;
    c.damage(damaged);
    for (const char* command : {"a", "d", "x", "t"}) {
      folder.write("lib.zl", damaged);
      SarnelResult r = folder.run({command, "lib.zl", "a.zo"});
      EXPECT_EQ(r.exitCode, 1) << c.what << " " << command;
      EXPECT_EQ(r.err, c.message) << c.what << " " << command;
      EXPECT_EQ(folder.read("lib.zl"), damaged) << c.what << " " << command;
      EXPECT_TRUE(folder.strayFiles({"lib.zl", "a.zo"}).empty()) << c.what;
    }
  }
}

TEST(SarnelArchives, BrokenObjectMembersAreRefused) {
  SarnelFolder folder = folderForTest();
  const Bytes lib = fixBuild_library({{"keep.zo", sampleObject({"k"})}});
  Bytes badTable = sampleObject({"p"});
  putWord(badTable, 52, static_cast<uint32_t>(badTable.size()));  // symbol table runs past the data
  Bytes badName = sampleObject({"p"});
  putWord(badName, leWord_getU32(badName.data() + 48), 5000);    // first name offset outside the names
  FixObject onlyPublic;
  onlyPublic.code.assign(4, 0);
  onlyPublic.symbols.push_back(FixSymbol{});
  onlyPublic.symbols[0].name = "p";
  onlyPublic.symbols[0].isPublic = true;
  Bytes noNul = fixBuild_object(onlyPublic);
  noNul.back() = 'x';  // the name space ends the object: its only name loses its NUL
  Bytes longName = sampleObject({std::string(ARCHIVE_MAX_NAME + 1, 'n')});
  struct Case {
    const char* what;
    Bytes member;
    std::string message;
  };
  const Case cases[] = {
      {"table outside", badTable, "Bad object file m.zo\n"},
      {"name outside", badName, "Bad object file m.zo\n"},
      {"name without NUL", noNul, "Bad object file m.zo\n"},
      {"name too long", longName, "Symbol name too long in m.zo\n"},
  };
  for (const Case& c : cases) {
    folder.write("lib.zl", lib);
    folder.write("m.zo", c.member);
    SarnelResult r = folder.run({"a", "lib.zl", "m.zo"});
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_EQ(r.err, c.message) << c.what;
    EXPECT_EQ(folder.read("lib.zl"), lib) << c.what;
    EXPECT_EQ(folder.strayFiles({"lib.zl", "m.zo"}).size(), 0u) << c.what;
  }
  // The longest name that fits is taken.
  folder.write("m.zo", sampleObject({std::string(ARCHIVE_MAX_NAME, 'n')}));
  EXPECT_EQ(folder.run({"a", "lib.zl", "m.zo"}).exitCode, 0);
}

TEST(SarnelMemberNames, FileNameAndExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"dir/a.zo", "a.zo"},         {"dir/noext", "noext."},     {"a.b.zo", "a.b.zo"},
      {"c:\\lib\\x.zo", "x.zo"},    {"dir.d/file", "file."},     {"v.zo;3", "v.zo"},
      {"deep/er/z.o", "z.o"},
  };
  for (auto [path, name] : cases) EXPECT_EQ(lib_memberName(path), name) << path;
  std::string longName(300, 'q');
  EXPECT_EQ(lib_memberName(("dir/" + longName + ".zo").c_str()), longName + ".zo");
  EXPECT_EQ(lib_memberName(("dir/" + longName).c_str()), longName + ".");
}

TEST(SarnelFatal, PrintsLibraryNameAndAborts) {
  EXPECT_EXIT(libFatalError("Insufficient memory"), ::testing::ExitedWithCode(1),
              "^### sarnel: Insufficient memory\nFatal error: aborting\n$");
  EXPECT_EXIT(
      {
        libFatal_setLibraryName("my.zl");
        libFatalError("Seek error on read.");
      },
      ::testing::ExitedWithCode(1), "^### my.zl: Seek error on read.\nFatal error: aborting\n$");
}

