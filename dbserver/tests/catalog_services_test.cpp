// The catalog services through each module build loaded the host's way:
// DS_OpenDatabase's catalog step, DS_CloseDatabase, DS_DescribeDatabase,
// DS_DescribeTable, DS_CopyTable, DS_LockTable and DS_CommitTransaction.
// Tables are made beforehand by the catalog calls on the same files.
#include "db_module_fixture.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include "row_block.h"
#include "sqlcatalog.h"
#include "xbase/status.h"
#include "xbtable.h"

namespace dbtest {
namespace {

using namespace dbreq;

class CatalogServices : public DbModuleTest {
protected:
    // The catalog of directory as a kit of the build opens it.
    struct Catalog {
        Catalog(const std::string& directory, const dbserver::DbBuild& build)
            : driver(build.makeIndexDriver()), state(kit, dbserver::tableState_kindOf(build.flavor)) {
            kit.setIndexDriver(driver.get());
            kit.setTableFlavor(build.flavor);
            state.directory = directory;
            EXPECT_EQ(dbserver::sqlCatalog_open(state), 0) << kit.errorText();
        }
        ~Catalog() { dbserver::sqlCatalog_close(state); }
        std::unique_ptr<xbase::IndexDriver> driver;
        xbase::Kit kit;
        dbserver::TableState state;
    };

    // A database with tables, each of the columns given.
    std::string database(const std::string& name,
                         const std::vector<std::pair<std::string, std::vector<dbserver::ColumnDef>>>& tables) {
        const std::string dir = catalogAt(name);
        Catalog c(dir, GetParam().build());
        for (const auto& [table, columns] : tables)
            EXPECT_EQ(dbserver::sqlCatalog_createTable(c.state, "", table, columns), 0) << c.kit.errorText();
        return dir;
    }
    static dbserver::ColumnDef col(const char* name, int type, int width, int decimals = 0, bool nulls = true) {
        return {name, type, width, decimals, nulls};
    }

    // The reply block's bytes, then freed as the host frees it.
    static std::vector<uint8_t> takeBlock(DbRecord& rec, size_t length) {
        auto* block = static_cast<const uint8_t*>(rec.r.block());
        std::vector<uint8_t> bytes(block, block + length);
        EXPECT_EQ(vennadokTest_freeHostBlock(rec.r.block()), 0);
        return bytes;
    }

    // Files of directory the process holds open.
    static int openFilesIn(const std::string& directory) {
        int n = 0;
        DIR* d = opendir("/proc/self/fd");
        for (dirent* e; d && (e = readdir(d));) {
            char target[4096];
            const std::string link = std::string("/proc/self/fd/") + e->d_name;
            ssize_t len = readlink(link.c_str(), target, sizeof target - 1);
            if (len <= 0) continue;
            target[len] = '\0';
            if (std::string(target).rfind(directory + "/", 0) == 0) ++n;
        }
        if (d) closedir(d);
        return n;
    }

    void request(DbRecord& rec, int32_t service, const std::string& name = "", size_t at = kName) {
        if (!name.empty()) rec.setText(at, name);
        send(rec, service);
    }
};

TEST_P(CatalogServices, DescribeDatabaseAnswersTheTableListInABlockOfItsLength) {
    openDatabase(database("empty", {}) + "/");
    DbRecord none;
    request(none, DS_DescribeDatabase);
    ASSERT_EQ(none.status(), 0);
    EXPECT_EQ(none.i32(kNumber), 1);
    EXPECT_EQ(none.i32(kOwned), 1);
    EXPECT_EQ(none.i32(kCapacity), 1);
    EXPECT_EQ(takeBlock(none, 1), std::vector<uint8_t>{0});

    openDatabase(database("two", {{"A", {col("X", dbserver::kSqlChar, 1)}}, {"BC", {col("X", dbserver::kSqlChar, 1)}}}) +
                 "/");
    DbRecord two;
    request(two, DS_DescribeDatabase);
    ASSERT_EQ(two.status(), 0);
    EXPECT_EQ(two.i32(kNumber), 7);
    EXPECT_EQ(two.i32(kCapacity), 7);
    EXPECT_EQ(takeBlock(two, 7), (std::vector<uint8_t>{'A', 0, 'B', 'C', 0, 0, 0}));
}

TEST_P(CatalogServices, DescribeTableAnswersTheColumnDescription) {
    openDatabase(database("d", {{"PARTS",
                                 {col("NAME", dbserver::kSqlChar, 12), col("PRICE", dbserver::kSqlDecimal, 8, 2, false),
                                  col("QTY", dbserver::kSqlSmallint, 6), col("MADE", dbserver::kSqlDate, 8),
                                  col("OK", dbserver::kSqlLogical, 1, 0, false)}}}) +
                 "/");
    DbRecord rec;
    request(rec, DS_DescribeTable, "parts", kTableName);
    ASSERT_EQ(rec.status(), 0) << rec.text(28);
    EXPECT_EQ(rec.replyLength(), 44u);
    EXPECT_EQ(rec.i32(kOwned), 1);
    EXPECT_EQ(rec.i32(kCapacity), 2048);
    const std::string names = std::string("NAME\0PRICE\0QTY\0MADE\0OK\0", 23);
    const size_t size = 6 + names.size() + 1 + 5 * 2 + 5 * 2;
    EXPECT_EQ(rec.i32(kNumber), static_cast<int32_t>(size));
    std::vector<uint8_t> b = takeBlock(rec, size);
    EXPECT_EQ(getU16(b.data() + kRbColumns), 5);
    EXPECT_EQ(getU16(b.data() + kRbKind), 0);
    EXPECT_EQ(std::string(b.begin() + 6, b.begin() + 6 + static_cast<long>(names.size())), names);
    EXPECT_EQ(b[6 + names.size()], 0) << "pad byte";
    const uint8_t* words = b.data() + 6 + names.size() + 1;
    const uint16_t types[5] = {0x8001, 0x0002, 0x8004, 0x8003, 0x0001};
    const uint16_t widths[5] = {12, 0x0802, 0x0600, 8, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(getU16(words + 2 * i), types[i]) << i;
        EXPECT_EQ(getU16(words + 10 + 2 * i), widths[i]) << i;
    }

    DbRecord unknown;
    request(unknown, DS_DescribeTable, "nope", kTableName);
    EXPECT_EQ(unknown.status(), -100);
    EXPECT_EQ(unknown.i32(kNumber), -2001);
    EXPECT_EQ(unknown.i32(kOwned), 0);
}

TEST_P(CatalogServices, CopyTableCopiesTheColumnsWithTheirNullsOk) {
    const std::string dir = database("c", {{"PARTS",
                                            {col("ID", dbserver::kSqlInteger, 11, 0, false),
                                             col("NAME", dbserver::kSqlChar, 12)}}});
    openDatabase(dir + "/");
    DbRecord copy;
    copy.setText(kColumnName, "spares");
    request(copy, DS_CopyTable, "parts");
    ASSERT_EQ(copy.status(), 0) << copy.text(28);
    DbRecord again;
    again.setText(kColumnName, "SPARES");
    request(again, DS_CopyTable, "PARTS");
    EXPECT_EQ(again.status(), -100);
    EXPECT_EQ(again.i32(kNumber), -2009);
    DbRecord evil;
    evil.setText(kColumnName, "../evil");
    request(evil, DS_CopyTable, "PARTS");
    EXPECT_EQ(evil.status(), -100);
    EXPECT_EQ(evil.i32(kNumber), -2007);
    EXPECT_FALSE(std::filesystem::exists(data.file("evil.dbf")));

    DbRecord close;
    request(close, DS_CloseDatabase);
    Catalog c(dir, GetParam().build());
    std::vector<dbserver::ColumnInfo> cols;
    ASSERT_EQ(dbserver::sqlCatalog_columns(c.state, "", "SPARES", cols), 0);
    ASSERT_EQ(cols.size(), 2u);
    EXPECT_EQ(cols[0].name, "ID");
    EXPECT_FALSE(cols[0].nullsOk);
    EXPECT_TRUE(cols[1].nullsOk);
    EXPECT_TRUE(std::filesystem::exists(dir + "/spares.dbf"));
}

// A child process takes the table's file lock with one try and answers.
int lockFromAnotherProcess(const std::string& table) {
    const pid_t pid = fork();
    if (pid == 0) {
        xbase::Kit kit;
        std::unique_ptr<xbase::Table> t;
        int rc = xbase::Table::open(kit, table, t);
        if (rc == xbase::kOk) rc = t->lockFile();
        _exit(rc == xbase::kOk ? 0 : rc == xbase::kLocked ? 50 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_P(CatalogServices, LockTableLocksOnceAndCommitReleases) {
    const std::string dir = database("l", {{"PARTS", {col("ID", dbserver::kSqlChar, 4)}}});
    openDatabase(dir + "/");
    for (int i = 0; i < 2; ++i) {
        DbRecord lock;
        request(lock, DS_LockTable, "parts");
        EXPECT_EQ(lock.status(), 0) << lock.text(28);
    }
    EXPECT_EQ(lockFromAnotherProcess(dir + "/parts.dbf"), 50);
    DbRecord commit;
    request(commit, DS_CommitTransaction);
    EXPECT_EQ(commit.status(), 0);
    EXPECT_EQ(lockFromAnotherProcess(dir + "/parts.dbf"), 0);

    DbRecord unknown;
    request(unknown, DS_LockTable, "nope");
    EXPECT_EQ(unknown.status(), -100);
    EXPECT_EQ(unknown.i32(kNumber), -2001);
}

TEST_P(CatalogServices, LockTableFailsWhileAnotherProcessHoldsTheLock) {
    const std::string dir = database("h", {{"PARTS", {col("ID", dbserver::kSqlChar, 4)}}});
    openDatabase(dir + "/");
    int down[2], up[2];
    ASSERT_EQ(pipe(down), 0);
    ASSERT_EQ(pipe(up), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        xbase::Kit kit;
        std::unique_ptr<xbase::Table> t;
        char ok = xbase::Table::open(kit, dir + "/parts.dbf", t) == xbase::kOk && t->lockFile() == xbase::kOk;
        char end;
        if (write(up[1], &ok, 1) == 1 && read(down[0], &end, 1) >= 0) {
        }
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(up[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    DbRecord lock;
    request(lock, DS_LockTable, "PARTS");
    EXPECT_EQ(lock.status(), -100);
    EXPECT_NE(lock.text(28).find("locked by another user"), std::string::npos) << lock.text(28);
    char end = 0;
    ASSERT_EQ(write(down[1], &end, 1), 1);
    waitpid(pid, nullptr, 0);
    DbRecord after;
    request(after, DS_LockTable, "PARTS");
    EXPECT_EQ(after.status(), 0) << after.text(28);
}

// Opening another database closes the catalog of the one open before.
TEST_P(CatalogServices, OpenDatabaseOnAnotherDirectoryClosesTheOldCatalog) {
    const std::string first = database("first", {{"A", {col("X", dbserver::kSqlChar, 1)}}});
    const std::string second = database("second", {{"XY", {col("X", dbserver::kSqlChar, 1)}}});
    openDatabase(first + "/");
    EXPECT_GT(openFilesIn(first), 0);
    openDatabase(second + "/");
    EXPECT_EQ(openFilesIn(first), 0);
    DbRecord list;
    request(list, DS_DescribeDatabase);
    ASSERT_EQ(list.status(), 0);
    EXPECT_EQ(takeBlock(list, 4), (std::vector<uint8_t>{'X', 'Y', 0, 0}));
    DbRecord close;
    request(close, DS_CloseDatabase);
    EXPECT_EQ(openFilesIn(second), 0);
    DbRecord after;
    request(after, DS_DescribeDatabase);
    EXPECT_EQ(after.status(), -100);
}

TEST_P(CatalogServices, OpenDatabaseWithoutACatalogAnswers2011) {
    std::filesystem::create_directories(data.file("bare"));
    DbRecord rec;
    rec.setText(kName, "db");
    const std::string answer = data.file("bare") + "/";
    vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, kCbDbName, answer.c_str(), answer.size() + 1);
    send(rec, DS_OpenDatabase);
    EXPECT_EQ(rec.status(), -100);
    EXPECT_EQ(rec.i32(kNumber), -2011);
}

INSTANTIATE_TEST_SUITE_P(Builds, CatalogServices, ::testing::ValuesIn(kBuilds), buildName);

}  // namespace
}  // namespace dbtest
