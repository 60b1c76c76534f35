// The catalog services driven by dbprobe against each build, as the host
// drives them: table list, description, copy, locks and commit, with a
// second process (this test) holding or taking the lock between requests.
#include "db_program_run.h"

#include "sqlcatalog.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace dbtest {
namespace {

class CatalogProbe : public ::testing::TestWithParam<DbBuildCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        const dbserver::DbBuild& build = GetParam().build();
        makeCatalog(dir.file("data"), build);
        xbase::Kit kit;
        auto driver = build.makeIndexDriver();
        kit.setIndexDriver(driver.get());
        kit.setTableFlavor(build.flavor);
        dbserver::TableState s(kit, dbserver::tableState_kindOf(build.flavor));
        s.directory = dir.file("data");
        ASSERT_EQ(dbserver::sqlCatalog_open(s), 0);
        ASSERT_EQ(dbserver::sqlCatalog_createTable(s, "", "PARTS",
                                                   {{"NAME", dbserver::kSqlChar, 12, 0, true},
                                                    {"PRICE", dbserver::kSqlDecimal, 8, 2, false}}),
                  0);
        ASSERT_EQ(dbserver::sqlCatalog_createTable(s, "", "BC", {{"X", dbserver::kSqlChar, 1, 0, true}}), 0);
        dbserver::sqlCatalog_close(s);
        parts = dir.file("data/parts.dbf");
    }
    ProgramResult probe(const std::string& script) {
        return runProgram({DBPROBE_PATH, "-m", GetParam().path, "-l", "-e", script}, "", dir.path);
    }
    // This process takes the table's file lock with one try: the kit's answer.
    int lockHere() {
        xbase::Kit kit;
        std::unique_ptr<xbase::Table> t;
        int rc = xbase::Table::open(kit, parts, t);
        return rc == xbase::kOk ? t->lockFile() : rc;
    }
    DbTempDir dir;
    std::string parts;
};

TEST_P(CatalogProbe, ListsDescribesAndCopiesTables) {
    const ProgramResult r = probe(
        ".open data\n.tables\n.describe parts\n.copy parts spares\n.copy PARTS SPARES\n.copy parts ../x\n"
        ".describe spares\n.tables\n.describe nope");
    EXPECT_EQ(r.out,
              "length\t0\nstatus\t0\n"
              "tables\t11\t5041525453004243000000\nlength\t0\nstatus\t0\n"
              "columns\tNAME\tPRICE\ntypes\t32769\t2\nwidths\t12\t2050\nlength\t44\nstatus\t0\n"
              "length\t0\nstatus\t0\n"
              "length\t516\nstatus\t-100\t-2009\tThe table already exists\n"
              "length\t516\nstatus\t-100\t-2007\tThe request cannot be carried out\n"
              "columns\tNAME\tPRICE\ntypes\t32769\t2\nwidths\t12\t2050\nlength\t44\nstatus\t0\n"
              "tables\t19\t50415254530042430053504152455300000000\nlength\t0\nstatus\t0\n"
              "length\t516\nstatus\t-100\t-2001\tThe table does not exist\n");
    EXPECT_EQ(r.status, 1);
}

TEST_P(CatalogProbe, LocksHoldUntilCommitAndFailWhileAnotherProcessHoldsThem) {
    ProbePipe probe(GetParam().path, dir.path);
    ASSERT_TRUE(probe.running());
    auto ask = [&](const std::string& piece) { return probe.ask(piece); };
    EXPECT_EQ(ask(".open data\n"), "status\t0\n");
    EXPECT_EQ(ask(".lock parts\n"), "status\t0\n");
    EXPECT_EQ(ask(".lock PARTS\n"), "status\t0\n");
    EXPECT_EQ(lockHere(), xbase::kLocked);
    EXPECT_EQ(ask(".commit\n"), "status\t0\n");
    EXPECT_EQ(lockHere(), xbase::kOk) << "released at once";
    {
        // Held here, the module asks 50 times and fails.
        xbase::Kit kit;
        std::unique_ptr<xbase::Table> t;
        ASSERT_EQ(xbase::Table::open(kit, parts, t), xbase::kOk);
        ASSERT_EQ(t->lockFile(), xbase::kOk);
        const std::string answer = ask(".lock parts\n");
        EXPECT_EQ(answer, "status\t-100\t50\ttable locked by another user: data/parts.dbf\n");
    }
    EXPECT_EQ(ask(".lock parts\n"), "status\t0\n");
    EXPECT_EQ(ask(".lock ../parts\n"), "status\t-100\t-2007\tThe request cannot be carried out\n");
    EXPECT_EQ(probe.finish(), 1);
}

INSTANTIATE_TEST_SUITE_P(Builds, CatalogProbe, ::testing::ValuesIn(kBuilds), buildName);

}  // namespace
}  // namespace dbtest
