// Statements over table files that others write too: an independent
// writer's append and patch seen by the next SELECT, numeric fields of
// asterisks read as no number, the files the module wrote read back by
// python3-dbfread, a table made read-only by an index it cannot keep up,
// and the ten cursor slots.
#include "db_program_run.h"

#include "xbase/status.h"
#include "xbase/table.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace dbtest {
namespace {

// Checks how the module shares its table files with other programs, and how it hands out cursors.
// The fixture holds a kit of its own, set to the index driver and flavor of the build under test,
// with which a test changes files directly; the module itself runs in a dbprobe process, either
// once per script through run() or kept alive in a ProbePipe. The tests create a table by SQL,
// find its file with userTable(), change it or its index from outside and then look at the
// module's answers.
class SqlExecTables : public ::testing::TestWithParam<DbBuildCase> {
protected:
    void SetUp() override {
        makeCatalog(dir.file("data"), GetParam().build());
        driver = GetParam().build().makeIndexDriver();
        kit.setIndexDriver(driver.get());
        kit.setTableFlavor(GetParam().build().flavor);
    }
    ProgramResult run(const std::string& script, bool sqlDebug = false) {
        std::vector<std::string> argv = {DBPROBE_PATH, "-m", GetParam().path};
        // The debug lines arrive in the result's err, where the read-only test looks for the
        // reason of the refusal.
        if (sqlDebug) argv.insert(argv.end(), {"-c", "KV_SQLDEBUG=1"});
        argv.insert(argv.end(), {"-e", ".open data\n" + script + ".close\n"});
        return runProgram(argv, "", dir.path);
    }
    // The table file CREATE TABLE wrote (the only one not of the catalog).
    std::string userTable() const {
        // The directory's order is unspecified, so this works as long as a test creates just one
        // table. An empty result means none was found, and the callers assert against it.
        for (const auto& e : std::filesystem::directory_iterator(dir.file("data"))) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() == ".dbf" && name.rfind("sql", 0) != 0) return e.path().string();
        }
        return "";
    }
    DbTempDir dir;
    // Declared before the kit, which is given a plain pointer to it: members are destroyed in
    // reverse order, so the driver outlives the kit.
    std::unique_ptr<xbase::IndexDriver> driver;
    xbase::Kit kit;
};

TEST_P(SqlExecTables, AnIndependentWriterIsSeenAndDbfreadReadsTheFile) {
    // One process stays open through the whole test, so the SELECT after the outside write shows
    // that the running module notices the change, which a new process could not prove.
    ProbePipe probe(GetParam().path, dir.path);
    ASSERT_TRUE(probe.running());
    EXPECT_EQ(probe.ask(".open data\n"), "status\t0\n");
    EXPECT_EQ(probe.ask("CREATE TABLE parts (id INTEGER NOT NULL, name CHAR(12), qty SMALLINT, made DATE);\n"),
              "status\t0\n");
    EXPECT_EQ(probe.ask("INSERT INTO parts VALUES (1, 'bolt', 10, DATE('03/15/99'));\n"), "status\t0\n");
    EXPECT_EQ(probe.ask("INSERT INTO parts VALUES (2, 'nut', 20, DATE('2005'));\n"), "status\t0\n");
    EXPECT_EQ(probe.ask("INSERT INTO parts SELECT * FROM parts WHERE id = 2;\n"), "status\t0\n");
    EXPECT_EQ(probe.ask("UPDATE parts SET qty = qty * 3, id = 3 WHERE qty = 20 AND made > DATE('01/01/99');\n"),
              "status\t0\n");
    // Both "nut" records are dated 2005 and now have quantity 60. With a lost century they would
    // read as 1905, fall before 06/01/99 and be updated; 4081 shows that they do not match.
    EXPECT_EQ(probe.ask("UPDATE parts SET id = 2 WHERE qty = 60 AND name = 'nut' AND made < DATE('06/01/99');\n"),
              "status\t4081\n");

    // Another program appends a record whose quantity holds asterisks and
    // patches the first record's name.
    const std::string file = userTable();
    ASSERT_FALSE(file.empty());
    {
        std::unique_ptr<xbase::Table> t;
        ASSERT_EQ(xbase::Table::open(kit, file, t), xbase::kOk) << kit.errorText();
        ASSERT_EQ(t->appendStart(), xbase::kOk);
        ASSERT_EQ(t->field("ID")->assignInt(4), xbase::kOk);
        ASSERT_EQ(t->field("NAME")->assign("gear"), xbase::kOk);
        xbase::Field* qty = t->field("QTY");
        // The asterisks go straight into the record buffer, past the field's own assign, so the
        // change is marked by hand.
        std::memset(t->recordBuffer() + qty->offset(), '*', static_cast<size_t>(qty->length()));
        t->markChanged();
        ASSERT_EQ(t->append(), xbase::kOk) << kit.errorText();
        ASSERT_EQ(t->go(1), xbase::kOk);
        ASSERT_EQ(t->field("NAME")->assign("screw"), xbase::kOk);
        ASSERT_EQ(t->write(), xbase::kOk);
        ASSERT_EQ(t->close(), xbase::kOk);
    }
    probe.send("SELECT * FROM parts;\n");
    std::string rows;
    // "status\t1" ends the rows; "<end>" is there so that the loop also stops if that line does
    // not come. The close status read afterwards must be consumed, or the next ask() would get it
    // as its answer.
    for (std::string line = probe.next(); line != "<end>" && line != "status\t1\n"; line = probe.next()) {
        if (line.rfind("row\t", 0) == 0) rows += line;
    }
    // The 2005 date kept its century through INSERT ... SELECT; the
    // asterisks print as an empty text.
    EXPECT_EQ(rows,
              "row\t1\tscrew\t10\t03/15/99\nrow\t3\tnut\t60\t01/01/05\nrow\t3\tnut\t60\t01/01/05\n"
              "row\t4\tgear\t\t  /  /  \n");
    EXPECT_EQ(probe.next(), "status\t0\n");  // the cursor's close
    // No comparison or arithmetic holds for the field of asterisks.
    probe.send("SELECT id, qty + 1 FROM parts WHERE qty > 0 OR qty < 1 OR qty = 0;\n");
    rows.clear();
    for (std::string line = probe.next(); line != "<end>" && line != "status\t1\n"; line = probe.next()) {
        if (line.rfind("row\t", 0) == 0) rows += line;
    }
    EXPECT_EQ(rows, "row\t1\t11\nrow\t3\t61\nrow\t3\t61\n");
    EXPECT_EQ(probe.next(), "status\t0\n");
    EXPECT_EQ(probe.ask("DELETE FROM parts WHERE id = 1;\n"), "status\t0\n");
    EXPECT_EQ(probe.finish(), 0);

    const ProgramResult py = runProgram(
        {"/usr/bin/python3", "-c",
         "import sys, dbfread\n"
         "for r in dbfread.DBF(sys.argv[1], load=True, ignore_missing_memofile=True, char_decode_errors='replace', "
         "raw=False).records:\n"
         "    print(r['ID'], r['NAME'], r['MADE'])\n",
         file});
    ASSERT_EQ(py.status, 0) << py.err;
    // The deleted record 1 is absent, and the blank date of record 4 reads as None.
    EXPECT_EQ(py.out, "3 nut 2005-01-01\n3 nut 2005-01-01\n4 gear None\n");
}

TEST_P(SqlExecTables, ATableItsIndexMakesReadOnlyTakesNoWrite) {
    if (GetParam().build().flavor == xbase::TableFlavor::DBase3) GTEST_SKIP() << "no production index";
    ASSERT_EQ(run("CREATE TABLE people (name CHAR(10), n SMALLINT);\n").status, 0);
    const std::string file = userTable();
    ASSERT_FALSE(file.empty());
    const std::string index = file.substr(0, file.size() - 4) +
                              (GetParam().build().flavor == xbase::TableFlavor::FoxPro ? ".cdx" : ".mdx");
    {
        std::unique_ptr<xbase::Table> t;
        // The SQL statement above entered the table in the catalog; creating it again at the same
        // path adds the tag. N is left unassigned in both records.
        ASSERT_EQ(xbase::Table::create(kit, file, {{"NAME", 'C', 10, 0}, {"N", 'N', 6, 0}},
                                       {{"BYNAME", "UPPER(NAME)", "", false, false}}, t),
                  xbase::kOk)
            << kit.errorText();
        for (const char* name : {"delta", "alpha"}) {
            ASSERT_EQ(t->appendStart(), xbase::kOk);
            ASSERT_EQ(t->field("NAME")->assign(name), xbase::kOk);
            ASSERT_EQ(t->append(), xbase::kOk);
        }
        ASSERT_EQ(t->close(), xbase::kOk);
    }
    {
        // The catalog names the table's production index.
        std::unique_ptr<xbase::Table> t;
        ASSERT_EQ(xbase::Table::open(kit, dir.file("data/sqltable.dbf"), t), xbase::kOk) << kit.errorText();
        bool named = false;
        for (int rc = t->top(); rc == xbase::kOk; rc = t->skip()) {
            // The blank after the name keeps a longer name that starts with PEOPLE from matching.
            if (t->field("TABLE")->text().rfind("PEOPLE ", 0) != 0) continue;
            ASSERT_EQ(t->field("MDXFILE")->assign(std::filesystem::path(index).filename().string()), xbase::kOk);
            ASSERT_EQ(t->write(), xbase::kOk) << kit.errorText();
            named = true;
        }
        ASSERT_TRUE(named);
        ASSERT_EQ(t->close(), xbase::kOk);
    }
    std::string bytes = readWhole(index);
    const size_t at = bytes.find("UPPER(NAME)");
    ASSERT_NE(at, std::string::npos);
    // Both texts are 11 bytes long, so nothing else in the index file moves. The key now calls a
    // function the kit does not know, and the tag can no longer be kept up to date.
    bytes.replace(at, 11, "FOOBA(NAME)");
    { std::ofstream(index, std::ios::binary) << bytes; }
    const std::string before = readWhole(file);
    // The quantities are blank, so "n = 0" holds for no record. That DELETE must still answer
    // -2013 and not 4081: the refusal does not depend on finding a record.
    const ProgramResult r = run(
        ".exec UPDATE people SET n = 1\n.exec DELETE FROM people WHERE n = 0\n.exec DELETE FROM people\n"
        ".exec INSERT INTO people VALUES ('x', 1)\nSELECT name FROM people;\n",
        true);
    const std::string readOnly = "status\t-100\t-2013\t";
    size_t refused = 0;
    for (size_t p = r.out.find(readOnly); p != std::string::npos; p = r.out.find(readOnly, p + 1)) ++refused;
    EXPECT_EQ(refused, 4u) << r.out;
    // Reading still works, and in record order: delta was appended first, though alpha sorts
    // before it.
    EXPECT_NE(r.out.find("row\tdelta\nrow\talpha\nstatus\t1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("FOOBA"), std::string::npos) << r.err;
    // Equal bytes show that the refused statements left no partial write in the table.
    EXPECT_EQ(readWhole(file), before);
}

TEST_P(SqlExecTables, TenCursorSlots) {
    std::string script = "CREATE TABLE t (a SMALLINT);\n";
    for (int i = 0; i < 11; ++i) script += ".cursor SELECT a FROM t\n";
    script += ".fetch 0\n.fetch 0\n.closecursor 0\n.cursor SELECT a FROM t\n.blocks\n";
    const ProgramResult r = run(script);
    std::vector<std::string> statuses;
    size_t p = 0;
    while ((p = r.out.find("status\t", p)) != std::string::npos) {
        const size_t e = r.out.find('\n', p);
        statuses.push_back(r.out.substr(p + 7, e - p - 7));
        p = e;
    }
    // The 18 are .open, CREATE, eleven cursors at 2 to 12, two fetches, .closecursor, the new
    // cursor and .close; .blocks prints no status line.
    ASSERT_EQ(statuses.size(), 18u) << r.out;
    EXPECT_EQ(statuses[11], "0");  // the tenth cursor
    EXPECT_EQ(statuses[12], "4064");
    // An empty table answers 1 on the first fetch, and again after it.
    EXPECT_EQ(statuses[13], "1");
    EXPECT_EQ(statuses[14], "1");
    EXPECT_EQ(statuses[15], "0");
    EXPECT_EQ(statuses[16], "0");  // slot 0 is free again
    EXPECT_NE(r.out.find("cursor\t0\n", r.out.rfind("status\t0\nstatus\t0\n")), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Builds, SqlExecTables, ::testing::ValuesIn(kBuilds), buildName);

}  // namespace
}  // namespace dbtest
