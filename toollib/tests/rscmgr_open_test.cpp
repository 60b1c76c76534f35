// Tests of the open-file table: duplicate opens, several owners, the
// twelve-stream pool with dormant files, table growth, the search along
// KV_RSRCPATH, "the same file" by device and inode, and the traces.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "rscmgr_fixture.h"

using namespace rsctest;

namespace {

class RscOpen : public RscFixture {
 protected:
  // Creates name with one resource (TEST, id, bytes) and closes it.
  void makeFile(const std::string& name, int32_t id = 1, std::vector<uint8_t> data = {1, 2, 3}) {
    rfHandle h = createOpen(name);
    ASSERT_EQ(rscMgr_add(h, T_TEST, id, data.data(), int32_t(data.size()), nullptr), 0);
    rscMgr_closeFile(h);
  }
};

TEST_F(RscOpen, DuplicateOpenSharesTheHandle) {
  makeFile("a.rsc");
  rfHandle h1 = open("a.rsc");
  rfHandle h2 = open("a.rsc", RSCOPEN_WRITE);
  EXPECT_EQ(h1, h2);
  uint32_t mode = 0;
  ASSERT_EQ(rscMgr_queryFile(&mode, sizeof mode, h1, RSCQF_MODE, nullptr), 0);
  EXPECT_EQ(mode & 1u, 1u);  // the second open made it writable
  int32_t count = 0;
  ASSERT_EQ(rscMgr_queryFile(&count, sizeof count, 0, RSCQF_HANDLE_COUNT, nullptr), 0);
  EXPECT_EQ(count, 2);
  rscMgr_closeFile(h1);
  EXPECT_EQ(rscMgr_fileState(h1), FH_ACTIVE);
  rscMgr_closeFile(h1);
  EXPECT_EQ(rscMgr_fileState(h1), FH_NOT_IN_USE);
  rscMgr_closeFile(h1);  // an invalid handle is ignored
}

TEST_F(RscOpen, FirstSearchedReopenIsRefused) {
  makeFile("a.rsc");
  rfHandle h = 0;
  ASSERT_EQ(rscMgr_openFile(&h, path("a.rsc").c_str(), RSCOPEN_FIRSTSEARCHED), 0);
  rfHandle h2 = 0;
  EXPECT_EQ(rscMgr_openFile(&h2, path("a.rsc").c_str(), RSCOPEN_FIRSTSEARCHED), RMERR_EXISTS);
  EXPECT_EQ(rscMgr_openFile(&h2, path("a.rsc").c_str(), 0), 0);
  EXPECT_EQ(h2, h);
}

TEST_F(RscOpen, OtherOwnersShareTheRecord) {
  makeFile("a.rsc");
  rfHandle mine = open("a.rsc", RSCOPEN_DENYWRITE);
  RscOwner* other = rscMgr_createOwner(nullptr);
  rfHandle theirs = 0;
  EXPECT_EQ(rscMgr_openFileForOwner(&theirs, path("a.rsc").c_str(), RSCOPEN_WRITE, other, nullptr, 0),
            RMERR_READONLY);
  ASSERT_EQ(rscMgr_openFileForOwner(&theirs, path("a.rsc").c_str(), 0, other, nullptr, 0), 0);
  EXPECT_NE(theirs, mine);
  void* a = rscMgr_load(mine, T_TEST, 1);
  void* b = rscMgr_loadForOwner(theirs, T_TEST, 1, nullptr, other);
  EXPECT_EQ(a, b);  // one file, one loaded block
  rscMgr_closeFile(mine);
  EXPECT_EQ(rscMgr_loadedCount(), 1);
  int32_t size = 0;
  EXPECT_EQ(rscMgr_queryResource(&size, b, RSCQ_SIZE), 0);
  rscMgr_destroyOwner(other);
  EXPECT_EQ(rscMgr_loadedCount(), 0);
  EXPECT_EQ(rscMgr_fileState(theirs), FH_NOT_IN_USE);
}

TEST_F(RscOpen, ThirteenthFileMakesAnotherDormant) {
  std::vector<rfHandle> handles;
  for (int i = 0; i < 13; ++i) {
    makeFile("f" + std::to_string(i) + ".rsc", i, {uint8_t(i)});
    handles.push_back(open("f" + std::to_string(i) + ".rsc"));
  }
  int dormant = 0;
  for (rfHandle h : handles) dormant += rscMgr_fileState(h) == FH_DORMANT;
  EXPECT_EQ(dormant, 1);
  // Every file still answers: dormant ones are reopened on use.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 13; ++i) {
      auto* d = static_cast<uint8_t*>(rscMgr_load(handles[size_t(i)], T_TEST, i));
      ASSERT_NE(d, nullptr) << i << " " << zelErrno;
      EXPECT_EQ(d[0], uint8_t(i));
      rscMgr_free(d);
    }
  EXPECT_EQ(rscMgr_tableSize(), 21);  // the 11th open grew the table
}

TEST_F(RscOpen, TableGrowsAtTheEleventhOpen) {
  for (int i = 0; i < 11; ++i) makeFile("f" + std::to_string(i) + ".rsc");
  for (int i = 0; i < 10; ++i) open("f" + std::to_string(i) + ".rsc");
  EXPECT_EQ(rscMgr_tableSize(), 11);
  open("f10.rsc");
  EXPECT_EQ(rscMgr_tableSize(), 21);
}

TEST_F(RscOpen, AllStreamsLockedGivesAnError) {
  for (int i = 0; i < 13; ++i) makeFile("f" + std::to_string(i) + ".rsc");
  for (int i = 0; i < 12; ++i) ASSERT_EQ(rscMgr_lockFile(open("f" + std::to_string(i) + ".rsc")), 0);
  rfHandle h = 0;
  EXPECT_EQ(rscMgr_openFile(&h, path("f12.rsc").c_str(), 0), RMERR_OPENFAILED);
  EXPECT_EQ(h, 0);
  rscMgr_closeAll();
  EXPECT_EQ(rscMgr_openFile(&h, path("f12.rsc").c_str(), 0), 0);
}

TEST_F(RscOpen, SearchFollowsTheResourcePath) {
  std::filesystem::create_directory(path("lib"));
  std::filesystem::create_directory(path("work"));
  makeFile("lib/p.rsc", 7);
  char old[4096];
  ASSERT_NE(getcwd(old, sizeof old), nullptr);
  ASSERT_EQ(chdir(path("work").c_str()), 0);
  rfHandle h = 0;
  EXPECT_EQ(rscMgr_openFile(&h, "p.rsc", 0), -1);
  setenv("KV_RSRCPATH", (path("lib") + "/").c_str(), 1);
  EXPECT_EQ(rscMgr_openFile(&h, "p.rsc", 0), 0);
  EXPECT_EQ(rscMgr_isResourceFile("p.rsc"), 1);
  const char* name = nullptr;
  ASSERT_EQ(rscMgr_getFileName(&name, h), 0);
  EXPECT_EQ(std::string(name), path("lib/p.rsc"));
  int32_t found = 0;
  EXPECT_EQ(rscMgr_queryFileByName(&found, sizeof found, "p.rsc", RSCQF_HANDLES), 0);
  EXPECT_EQ(found, h);
  EXPECT_EQ(rscMgr_queryFileByName(&found, sizeof found, "q.rsc", RSCQF_HANDLES), RMERR_NOTOPEN);
  ASSERT_EQ(chdir(old), 0);
  unsetenv("KV_RSRCPATH");
}

TEST_F(RscOpen, SameFileIsTheSameInodeNotTheSameName) {
  makeFile("a.rsc");
  makeFile("A.rsc", 2);
  ASSERT_EQ(symlink(path("a.rsc").c_str(), path("link.rsc").c_str()), 0);
  rfHandle lower = open("a.rsc");
  rfHandle upper = open("A.rsc");
  rfHandle linked = open("link.rsc");
  EXPECT_NE(lower, upper);  // names differing in case are two files here
  EXPECT_EQ(lower, linked);
  EXPECT_EQ(rscMgr_createFile(path("link.rsc").c_str(), nullptr, 0), RMERR_EXISTS);
  EXPECT_EQ(rscMgr_createFile((dir + "/./a.rsc").c_str(), nullptr, 0), RMERR_EXISTS);
  EXPECT_EQ(bytes("a.rsc").size() > 340, true);  // nothing was truncated
}

TEST_F(RscOpen, ReadOnlyFileOpensOnlyForReading) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  makeFile("r.rsc");
  ASSERT_EQ(chmod(path("r.rsc").c_str(), 0444), 0);
  rfHandle h = 0;
  EXPECT_EQ(rscMgr_openFile(&h, path("r.rsc").c_str(), RSCOPEN_WRITE), RMERR_READONLY);
  ASSERT_EQ(rscMgr_openFile(&h, path("r.rsc").c_str(), 0), 0);
  EXPECT_EQ(rscMgr_openFile(&h, path("r.rsc").c_str(), RSCOPEN_WRITE), RMERR_READONLY);
}

TEST_F(RscOpen, BadHandlesAndMissingNames) {
  rfHandle h = 0;
  EXPECT_EQ(rscMgr_openFile(&h, nullptr, 0), ZELERR_RSCFILENOTFOUND);
  EXPECT_EQ(rscMgr_openFile(&h, path("none.rsc").c_str(), 0), -1);
  for (rfHandle bad : {0, -1, 5, 1000}) {
    EXPECT_EQ(rscMgr_setSearchable(bad, 1), RMERR_BADHANDLE);
    EXPECT_EQ(rscMgr_getStream(bad), nullptr);
    EXPECT_EQ(zelErrno, RMERR_BADHANDLE);
    EXPECT_EQ(rscMgr_flushFile(bad), RMERR_BADHANDLE);
    EXPECT_EQ(rscMgr_load(bad, T_TEST, 1), nullptr);
  }
  makeFile("d.rsc");
  rscMgr_setDefaultFileName(nullptr, path("d.rsc").c_str());
  EXPECT_EQ(rscMgr_openFile(&h, nullptr, 0), 0);
  rscMgr_setDefaultFileName(nullptr, nullptr);
}

TEST_F(RscOpen, CloseManyCalls) {
  for (int i = 0; i < 3; ++i) makeFile("f" + std::to_string(i) + ".rsc");
  rfHandle first = 0, marked = 0, stub = 0;
  ASSERT_EQ(rscMgr_openFile(&first, path("f0.rsc").c_str(), RSCOPEN_FIRSTSEARCHED), 0);
  ASSERT_EQ(rscMgr_openFile(&marked, path("f1.rsc").c_str(), RSCOPEN_MARKED), 0);
  ASSERT_EQ(rscMgr_openFile(&stub, path("f2.rsc").c_str(), RSCOPEN_STUB), 0);
  rscMgr_closeMarked();
  EXPECT_EQ(rscMgr_fileState(marked), FH_NOT_IN_USE);
  rscMgr_closeFirstSearched();
  EXPECT_EQ(rscMgr_fileState(first), FH_NOT_IN_USE);
  rscMgr_closeOwnerFiles(nullptr);
  EXPECT_NE(rscMgr_fileState(stub), FH_NOT_IN_USE);  // kept open once
}

TEST_F(RscOpen, DebugControl) {
  makeFile("a.rsc");
  rfHandle h = open("a.rsc");
  testing::internal::CaptureStdout();
  rscMgr_debug("320");
  rscMgr_debug("100000");
  rscMgr_closeFile(h);
  h = open("a.rsc");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  testing::internal::CaptureStdout();
  rscMgr_debug("0");
  std::string table = testing::internal::GetCapturedStdout();
  EXPECT_NE(table.find(" 1 - FH_ACTIVE     - (r+b) - #=01 - (" + path("a.rsc") + ")"), std::string::npos) << table;
  EXPECT_NE(table.find(" 2 - FH_NOT_IN_USE\n"), std::string::npos);
  testing::internal::CaptureStdout();
  rscMgr_debug("2");
  rscMgr_closeFile(h);
  rscMgr_debug("2");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "DBG2 - closeFile          - rfHandle =   1\n");
}

}  // namespace
