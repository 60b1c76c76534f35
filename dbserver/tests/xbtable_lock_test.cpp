// DS_LockTable and DS_CommitTransaction over the locked-table list, with a
// second user of the table in a child process: a lock held elsewhere is
// asked for 50 times and fails, a release lets the other user in at once,
// and a table still used by a statement stays open after the release.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "sqlcatalog_records.h"
#include "table_test_support.h"

namespace {

using namespace dbserver;
using table_test::CatalogTest;

// Another user of a table, in a child process with a kit of its own: it
// opens the table (with an index file when given), takes the file lock or
// the index locks, answers the kit's result, and holds what it took until
// told to end.
class OtherUser {
 public:
  OtherUser(IndexKind kind, const std::string& table, const std::string& index, bool lockIndexes) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(down[1]);
      close(up[0]);
      table_test::BuildKit k(kind);
      std::unique_ptr<xbase::Table> t;
      int rc = xbase::Table::open(k.kit, table, t);
      if (rc == xbase::kOk && !index.empty()) rc = t->openIndex(index);
      if (rc == xbase::kOk) rc = lockIndexes ? t->lockIndexes() : t->lockFile();
      char answer = static_cast<char>(rc);
      char end;
      if (write(up[1], &answer, 1) == 1 && read(down[0], &end, 1) >= 0) {
      }
      _exit(0);
    }
    close(down[0]);
    close(up[1]);
    toChild_ = down[1];
    fromChild_ = up[0];
    char answer = 99;
    if (read(fromChild_, &answer, 1) == 1) result = answer;
  }
  ~OtherUser() { end(); }
  // Lets the child go and waits for it.
  void end() {
    if (pid_ <= 0) return;
    char c = 0;
    if (write(toChild_, &c, 1) != 1) {
    }
    close(toChild_);
    close(fromChild_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  int result = -1;

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
};

class TableLocks : public CatalogTest {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    ASSERT_EQ(createTable("PARTS", {column("ID", kSqlChar, 4)}), 0);
    state.lockPause = [this] { ++pauses; };
    state.trace = [this](const std::string& t) { traces += t + "\n"; };
    parts = db + "/parts.dbf";
  }
  // Gives PARTS an index file the catalog lists.
  std::string addIndex() {
    std::unique_ptr<xbase::Table> t;
    EXPECT_EQ(xbase::Table::open(build.kit, parts, t), xbase::kOk);
    std::string index;
    if (kind() == IndexKind::Ndx) {
      index = db + "/partid.ndx";
      std::vector<int32_t> appended;
      EXPECT_EQ(catalogAppend(*state.sqlindex, {{"OWNER", "PUBLIC"}, {"NAME", "partid"}, {"TABLE", "PARTS"}},
                              appended),
                0);
    } else {
      index = db + (kind() == IndexKind::Mdx ? "/parts.mdx" : "/parts.cdx");
      EXPECT_EQ(state.sqltable->go(1), xbase::kOk);
      EXPECT_EQ(state.sqltable->field("MDXFILE")->assign("parts"), xbase::kOk);
      EXPECT_EQ(state.sqltable->write(1), xbase::kOk);
    }
    EXPECT_EQ(t->createIndex(index, {{"PARTID", "ID", "", false, false}}), xbase::kOk);
    return index;
  }
  int pauses = 0;
  std::string traces;
  std::string parts;
};

TEST_P(TableLocks, LockingTwiceLocksOnceAndCommitReleases) {
  EXPECT_EQ(xbTable_lock(state, "parts"), 0);
  EXPECT_EQ(xbTable_lock(state, "PARTS"), 0);
  EXPECT_EQ(state.lockedTables.size(), 1u);
  EXPECT_EQ(state.openTables.size(), 1u);
  EXPECT_EQ(traces, "EXTSERVER: locking table <PARTS>\nEXTSERVER: locking table <PARTS>\n");
  {
    OtherUser other(kind(), parts, "", false);
    EXPECT_EQ(other.result, xbase::kLocked);
  }
  xbTable_releaseAll(state);
  EXPECT_TRUE(state.lockedTables.empty());
  EXPECT_TRUE(state.openTables.empty());
  OtherUser after(kind(), parts, "", false);
  EXPECT_EQ(after.result, xbase::kOk);
}

TEST_P(TableLocks, ALockHeldElsewhereIsAskedFiftyTimesThenFails) {
  build.kit.setLockAttempts(3);
  {
    OtherUser holder(kind(), parts, "", false);
    ASSERT_EQ(holder.result, xbase::kOk);
    EXPECT_EQ(xbTable_lock(state, "PARTS"), kFailed);
    EXPECT_EQ(pauses, kLockTries - 1);
    EXPECT_NE(build.kit.errorText().find("locked by another user"), std::string::npos);
    EXPECT_EQ(build.kit.lockAttempts(), 3);
    EXPECT_TRUE(state.lockedTables.empty());
    EXPECT_TRUE(state.openTables.empty());
  }
  pauses = 0;
  EXPECT_EQ(xbTable_lock(state, "PARTS"), 0);
  EXPECT_EQ(pauses, 0);
}

TEST_P(TableLocks, IndexFilesAreLockedTooAndAFailedIndexLockLetsTheFileGo) {
  const std::string index = addIndex();
  {
    OtherUser holder(kind(), parts, index, true);
    ASSERT_EQ(holder.result, xbase::kOk);
    EXPECT_EQ(xbTable_lock(state, "PARTS"), kFailed);
    EXPECT_EQ(pauses, kLockTries - 1);
    OtherUser fileUser(kind(), parts, "", false);
    EXPECT_EQ(fileUser.result, xbase::kOk);
  }
  ASSERT_EQ(xbTable_lock(state, "PARTS"), 0);
  OtherUser indexUser(kind(), parts, index, true);
  EXPECT_EQ(indexUser.result, xbase::kLocked);
}

// A table a statement still uses stays open after the release, unlocked,
// and closes when that use ends.
TEST_P(TableLocks, CommitKeepsATableInUseOpenUntilItsLastUse) {
  ASSERT_EQ(xbTable_lock(state, "PARTS"), 0);
  OpenTable* used = xbTable_open(state, "", "PARTS", true, false, true);
  ASSERT_NE(used, nullptr);
  EXPECT_EQ(used, state.lockedTables.front());
  xbTable_releaseAll(state);
  ASSERT_EQ(state.openTables.size(), 1u);
  EXPECT_FALSE(used->table->fileLocked());
  {
    OtherUser other(kind(), parts, "", false);
    EXPECT_EQ(other.result, xbase::kOk);
  }
  EXPECT_EQ(used->table->top(), xbase::kEof);
  xbTable_close(state, used);
  EXPECT_TRUE(state.openTables.empty());
}

TEST_P(TableLocks, RefusesUnknownTablesAndNamesThatAreNoTableNames) {
  EXPECT_EQ(xbTable_lock(state, "NONE"), kErrUnknownTable);
  for (const char* bad : {"../parts", "db/parts", "a\\b", "..", "pa\x01rts", ""})
    EXPECT_EQ(xbTable_lock(state, bad), kErrNotPossible) << bad;
  EXPECT_TRUE(state.openTables.empty());
}

// DROP TABLE of a locked table lets go of it.
TEST_P(TableLocks, DropTakesATableOutOfTheList) {
  ASSERT_EQ(xbTable_lock(state, "PARTS"), 0);
  ASSERT_EQ(sqlCatalog_dropTable(state, "", "PARTS"), 0);
  EXPECT_TRUE(state.lockedTables.empty());
  EXPECT_TRUE(state.openTables.empty());
  EXPECT_FALSE(std::filesystem::exists(parts));
}

INSTANTIATE_TEST_SUITE_P(Builds, TableLocks, ::testing::Values(IndexKind::Cdx, IndexKind::Mdx, IndexKind::Ndx),
                         table_test::printKind);

}  // namespace
