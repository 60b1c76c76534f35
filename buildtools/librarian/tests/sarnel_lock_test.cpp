// Librarians at the same time on one library: updates take turns, so no
// member is lost; a librarian that cannot get the library within a few
// seconds refuses with a message and leaves the library as it was.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <future>
#include <set>
#include <sstream>

#include "archive/archive_format.h"
#include "sarnel_run.h"
#include "sarnel_samples.h"

namespace {

constexpr int kRuns = 20;

// The member names of the library's table of contents.
std::set<std::string> members(const SarnelFolder& folder, const std::string& library) {
  SarnelResult t = folder.run({"t", library});
  EXPECT_EQ(t.exitCode, 0) << t.err;
  std::set<std::string> names;
  std::istringstream lines(t.out);
  std::string line;
  while (std::getline(lines, line))
    if (line.size() > 3 && line.compare(line.size() - 3, 3, ".zo") == 0) names.insert(line);
  return names;
}

TEST(SarnelLock, TwentyAddsAtOnceKeepEveryMember) {
  for (const bool existing : {false, true}) {
    SarnelFolder folder(existing ? "lock_existing" : "lock_new");
    std::set<std::string> expected;
    if (existing) {
      folder.write("first.zo", sampleObject({"first"}, 9));
      ASSERT_EQ(folder.run({"ac", "lib.zl", "first.zo"}).exitCode, 0);
      expected.insert("first.zo");
    }
    for (int i = 0; i < kRuns; ++i) {
      const std::string name = "m" + std::to_string(i) + ".zo";
      folder.write(name, sampleObject({"sym" + std::to_string(i)}, static_cast<uint8_t>(i)));
      expected.insert(name);
    }
    std::vector<std::future<SarnelResult>> runs;
    for (int i = 0; i < kRuns; ++i)
      runs.push_back(std::async(std::launch::async, [&folder, i] {
        return folder.run({"ac", "lib.zl", "m" + std::to_string(i) + ".zo"});
      }));
    for (auto& r : runs) {
      SarnelResult result = r.get();
      EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    EXPECT_EQ(members(folder, "lib.zl"), expected) << (existing ? "existing library" : "new library");
  }
}

// The empty library an add makes to lock a new one goes again when the add
// fails.
TEST(SarnelLock, AFailedAddLeavesNoNewLibrary) {
  SarnelFolder folder("lock_failed_add");
  folder.write("m.zo", sampleObject({std::string(ARCHIVE_MAX_NAME + 1, 'n')}));
  SarnelResult r = folder.run({"ac", "new.zl", "m.zo"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "Symbol name too long in m.zo\n");
  EXPECT_TRUE(folder.strayFiles({"m.zo"}).empty());
}

TEST(SarnelLock, ALibraryHeldTooLongIsRefusedAndKept) {
  SarnelFolder folder("lock_held");
  folder.write("a.zo", sampleObject({"alpha"}, 1));
  folder.write("b.zo", sampleObject({"beta"}, 2));
  ASSERT_EQ(folder.run({"ac", "lib.zl", "a.zo"}).exitCode, 0);
  const Bytes before = folder.read("lib.zl");

  const int fd = open(folder.path("lib.zl").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // A reader's shared hold lets other readers in and keeps updates out.
  ASSERT_EQ(flock(fd, LOCK_SH), 0);
  SarnelResult list = folder.run({"t", "lib.zl"});
  EXPECT_EQ(list.exitCode, 0) << list.err;
  SarnelResult add = folder.run({"a", "lib.zl", "b.zo"});
  EXPECT_EQ(add.exitCode, 1);
  EXPECT_EQ(add.err, "Library lib.zl is in use by another librarian; try again later.\n");
  EXPECT_EQ(folder.read("lib.zl"), before);

  // An update's exclusive hold keeps readers out too.
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  SarnelResult blocked = folder.run({"t", "lib.zl"});
  EXPECT_EQ(blocked.exitCode, 1);
  EXPECT_EQ(blocked.err, "Library lib.zl is in use by another librarian; try again later.\n");
  close(fd);
  EXPECT_TRUE(folder.strayFiles({"a.zo", "b.zo", "lib.zl"}).empty());
}

}  // namespace
