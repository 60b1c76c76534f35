// Locks between opens of one table: in one process (locks are per open),
// between processes (appends keep every record, a dead process holds no
// lock), lock attempts, exclusive access and writes under record locks.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "test_support.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

using namespace xbase;
using namespace xbase_test;

namespace {

class XbaseLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<Table> t;
    ASSERT_EQ(Table::create(kit, path, {{"WHO", 'N', 3, 0}, {"SEQ", 'N', 6, 0}}, {}, t), kOk);
    t->appendStart();
    t->field("WHO")->assignLong(0);
    ASSERT_EQ(t->append(), kOk);
  }
  TempDir dir;
  std::string path = dir.file("shared.dbf");
  Kit kit;
};

TEST_F(XbaseLocks, TwoOpensInOneProcessDoNotShareLocks) {
  Kit other;
  std::unique_ptr<Table> a, b;
  ASSERT_EQ(Table::open(kit, path, a), kOk);
  ASSERT_EQ(Table::open(other, path, b), kOk);
  ASSERT_EQ(a->lockFile(), kOk);
  EXPECT_EQ(a->lockFile(), kOk);  // again: held already
  EXPECT_EQ(b->lockFile(), kLocked);
  EXPECT_EQ(other.errorCode(), kLocked);
  EXPECT_EQ(b->lockAppend(), kLocked);
  // A write locks its record for its duration: refused under a's file lock.
  ASSERT_EQ(b->go(1), kOk);
  b->field("SEQ")->assignLong(5);
  EXPECT_EQ(b->write(), kLocked);
  EXPECT_EQ(b->go(1), kLocked);  // the pending change still cannot be written
  b->discardChange();
  ASSERT_EQ(b->appendStart(), kOk);
  EXPECT_EQ(b->append(), kLocked);
  // The holder itself writes and appends freely.
  a->field("SEQ")->assignLong(9);
  EXPECT_EQ(a->write(1), kOk);
  EXPECT_EQ(a->unlock(), kOk);
  ASSERT_EQ(b->lockAppend(), kOk);
  EXPECT_EQ(a->lockFile(), kLocked);  // the append lock lies inside the file lock
  EXPECT_EQ(a->lockAppend(), kLocked);
  ASSERT_EQ(a->go(1), kOk);
  a->field("SEQ")->assignLong(10);
  EXPECT_EQ(a->write(), kOk);  // records are not covered by an append lock
  EXPECT_EQ(b->unlock(), kOk);
  EXPECT_EQ(a->lockFile(), kOk);
}

TEST_F(XbaseLocks, AnotherOpensChangesAreSeen) {
  Kit other;
  std::unique_ptr<Table> a, b;
  ASSERT_EQ(Table::open(kit, path, a), kOk);
  ASSERT_EQ(Table::open(other, path, b), kOk);
  for (int i = 0; i < 3; ++i) {
    b->appendStart();
    b->field("SEQ")->assignLong(i);
    ASSERT_EQ(b->append(), kOk);
  }
  EXPECT_EQ(a->recordCount(), 4);  // appends of another open count at once
  int seen = 0;
  for (int rc = a->top(); rc == kOk; rc = a->skip()) ++seen;
  EXPECT_EQ(seen, 4);
  ASSERT_EQ(b->go(3), kOk);
  b->field("SEQ")->assignLong(77);
  ASSERT_EQ(b->write(), kOk);
  ASSERT_EQ(a->go(3), kOk);
  EXPECT_EQ(a->field("SEQ")->asInt(), 77);
}

TEST_F(XbaseLocks, LockAttemptsGiveTheNumberOfTries) {
  Kit other;
  std::unique_ptr<Table> a, b;
  ASSERT_EQ(Table::open(kit, path, a), kOk);
  ASSERT_EQ(Table::open(other, path, b), kOk);
  ASSERT_EQ(a->lockFile(), kOk);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(b->lockFile(), kLocked);
  auto once = std::chrono::steady_clock::now() - start;
  other.setLockAttempts(8);  // waits 1+2+4+8+20+20+20 ms between its tries
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(b->lockFile(), kLocked);
  auto eight = std::chrono::steady_clock::now() - start;
  EXPECT_LT(once, std::chrono::milliseconds(20));
  EXPECT_GE(eight, std::chrono::milliseconds(75));
  other.setLockAttempts(0);
  EXPECT_EQ(other.lockAttempts(), 1);
}

TEST_F(XbaseLocks, ExclusiveAccessTakesTheWholeFile) {
  Kit solo;
  solo.setExclusive(true);
  std::unique_ptr<Table> a, b;
  ASSERT_EQ(Table::open(solo, path, a), kOk);
  EXPECT_EQ(Table::open(kit, path, b), kLocked);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(a->lockFile(), kOk);
  a->close();
  ASSERT_EQ(Table::open(kit, path, b), kOk);  // shared opens again
  EXPECT_EQ(Table::open(solo, path, a), kLocked);
  b->close();
  EXPECT_EQ(Table::open(solo, path, a), kOk);
}

TEST_F(XbaseLocks, ADeadProcessHoldsNoLock) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Kit k;
    std::unique_ptr<Table> t;
    if (Table::open(k, path, t) != kOk || t->lockFile() != kOk) _exit(1);
    char c = 'x';
    if (write(ready[1], &c, 1) != 1) _exit(2);
    for (;;) pause();  // killed with the lock held
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::open(kit, path, t), kOk);
  EXPECT_EQ(t->lockFile(), kLocked);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(t->lockFile(), kOk);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(XbaseLocks, TwoProcessesAppendingKeepEveryRecord) {
  constexpr int kEach = 150;
  pid_t kids[2];
  for (int who = 1; who <= 2; ++who) {
    kids[who - 1] = fork();
    ASSERT_GE(kids[who - 1], 0);
    if (kids[who - 1] == 0) {
      Kit k;
      k.setLockAttempts(2000);
      std::unique_ptr<Table> t;
      if (Table::open(k, path, t) != kOk) _exit(1);
      for (int i = 0; i < kEach; ++i) {
        t->appendStart();
        t->field("WHO")->assignLong(who);
        t->field("SEQ")->assignLong(i);
        if (t->append() != kOk) _exit(2);
      }
      _exit(0);
    }
  }
  for (pid_t k : kids) {
    int status = 0;
    waitpid(k, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  std::unique_ptr<Table> t;
  ASSERT_EQ(Table::open(kit, path, t), kOk);
  ASSERT_EQ(t->recordCount(), 1 + 2 * kEach);
  std::vector<int> next(3, 0);
  for (int rc = t->top(); rc == kOk; rc = t->skip()) {
    int who = t->field("WHO")->asInt();
    if (who == 0) continue;
    ASSERT_TRUE(who == 1 || who == 2);
    EXPECT_EQ(t->field("SEQ")->asInt(), next[who]++);  // each writer's records in its order
  }
  EXPECT_EQ(next[1], kEach);
  EXPECT_EQ(next[2], kEach);
  std::vector<uint8_t> b = readBytes(path);
  EXPECT_EQ(b.size(), 32 + 2 * 32 + 1 + (1 + 2 * kEach) * 10 + 1u);
  EXPECT_EQ(b.back(), 0x1A);
}

}  // namespace
