// DS_AdditionalRequest through dbprobe, each build over its own index kind:
// tables made with statements, a KVLINK tag given from outside; the largest
// link number, simple queries against Python's sqlite3 running the same
// SELECT, the query steps and their statuses, the first row at once, row
// copies and appends by link number; the refusals of bad query texts, key
// values and destination names.
#include "db_program_run.h"
#include "table_tags_support.h"

#include "xbase/status.h"
#include "xbase/table.h"

#include <cstring>
#include <sstream>

namespace dbtest {
namespace {

const char kTables[] =
    "CREATE TABLE parts (kvlink INTEGER NOT NULL, name CHAR(12), qty SMALLINT, made DATE, price DECIMAL(8,2));\n"
    "CREATE TABLE dest (kvlink INTEGER NOT NULL, name CHAR(12), qty SMALLINT, made DATE, price DECIMAL(8,2));\n"
    "CREATE TABLE plain (kvlink INTEGER NOT NULL, name CHAR(12));\n"
    "INSERT INTO plain VALUES (1, 'pin');\n";

// The rows of parts: kvlink, name, qty, made (MM/DD/YY), price.
const char* const kParts[] = {
    "1, 'bolt', 12, DATE('01/02/99'), 1.5", "2, 'bolts', 7, DATE('01/03/99'), 2",
    "0, 'nut', 7, DATE('01/02/99'), 3",     "5, 'washer', 40, DATE('12/31/98'), 0.25",
    "0, 'gear', 3, DATE('01/02/99'), 9",    "4, 'spring', 12, DATE('06/15/97'), 4",
    "3, 'it''s', 1, DATE('02/02/02'), 1",   "0, 'bolt and nut', 2, DATE('03/03/03'), 5",
};

class AdditionalRequest : public ::testing::TestWithParam<DbBuildCase> {
protected:
    void SetUp() override {
        makeCatalog(dir.file("data"), GetParam().build());
        std::string script = kTables;
        for (const char* p : kParts) script += std::string("INSERT INTO parts VALUES (") + p + ");\n";
        ASSERT_EQ(run(script).status, 0);
        TaggedTables tables(GetParam().build(), dir.file("data"));
        ASSERT_TRUE(tables.index("PARTS", {{"KVLINK", "kvlink", "", false, false}})) << tables.error;
    }
    ProgramResult run(const std::string& script) {
        return runProgram({DBPROBE_PATH, "-m", GetParam().path, "-e", ".open data\n" + script + ".close\n"}, "",
                          dir.path);
    }
    // The output lines of a script without those of .open and .close.
    std::string lines(const std::string& script) {
        std::string out = run(script).out;
        const std::string ok = "status\t0\n";
        if (out.rfind(ok, 0) == 0) out.erase(0, ok.size());
        if (out.size() >= ok.size() && out.compare(out.size() - ok.size(), ok.size(), ok) == 0)
            out.erase(out.size() - ok.size());
        return out;
    }
    DbTempDir dir;
};

// Python's sqlite3 over the rows of parts: each SELECT of the input (one a
// line) prints its rows as dbprobe prints them, one line each.
const char kOracle[] = R"PY(
import re, sqlite3, sys
db = sqlite3.connect(':memory:')
db.execute('CREATE TABLE parts (kvlink INTEGER, name TEXT, qty INTEGER, made TEXT, price TEXT)')
def date(m):
    mm, dd, yy = m.group(1).split('/')
    return "'%s%s%s%s'" % ('19' if int(yy) > 30 else '20', yy, mm, dd)
rows, queries = sys.stdin.read().split('\n--\n')
for r in rows.split('\n'):
    if r:
        db.execute('INSERT INTO parts VALUES (' + re.sub(r"DATE\('([^']*)'\)", date, r) + ')')
for q in queries.split('\n'):
    if not q:
        continue
    print('query')
    for row in db.execute(re.sub(r"DATE\('([^']*)'\)", date, q) + ' ORDER BY rowid'):
        print('\t'.join(['row'] + [str(v) for v in row]))
)PY";

TEST_P(AdditionalRequest, SimpleQueriesFindTheRowsOfSqlite) {
    // Text comparisons see the literal padded to the field, so "bolt" is
    // not a prefix of "bolts"; the price is left out of the selected
    // columns (the oracle prints numbers its own way).
    const std::vector<std::string> queries = {
        "select name, qty from parts where name = 'bolt'",
        "select name from parts where qty = 7",
        "SELECT name, made FROM parts WHERE made = DATE('01/02/99')",
        "select name from parts where qty > 5 and price < 3",
        "select name from parts where qty < 5 OR name = 'nut'",
        "select parts.name, qty from parts where parts.qty >= 12",
        "select kvlink,name from parts where name <> 'bolt' and name > 'h'",
        "select name from parts where name = 'it''s'",
        // and / or inside a literal stay as they are.
        "select name from parts where name = 'bolt and nut' or name = 'bolt or nut'",
        "select name, kvlink from parts",
        "select name from parts where qty = 99",
    };
    std::string script;
    for (const std::string& q : queries) script += ".query " + q + "\n";
    std::istringstream in(run(script).out);
    std::string got;
    // Each query: the start's status, its rows, the last step's 1 (the
    // start's too when nothing matched), the end's 0.
    bool ended = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("row\t", 0) == 0) got += line + "\n";
        if (line == "status\t1") ended = true;
        if (line == "status\t0" && ended) {
            got += "end\n";
            ended = false;
        }
    }
    std::string rows;
    for (const char* p : kParts) rows += std::string(p) + "\n";
    std::string oracleInput = rows + "--\n";
    for (const std::string& q : queries) oracleInput += q + "\n";
    const ProgramResult oracle = runProgram({"/usr/bin/python3", "-c", kOracle}, oracleInput);
    ASSERT_EQ(oracle.status, 0) << oracle.err;
    std::istringstream o(oracle.out);
    std::string want;
    bool firstQuery = true;
    for (std::string line; std::getline(o, line);) {
        if (line == "query") {
            if (!firstQuery) want += "end\n";
            firstQuery = false;
            continue;
        }
        want += line + "\n";
    }
    want += "end\n";
    EXPECT_EQ(got, want);
}

TEST_P(AdditionalRequest, QueryStepsDescriptionsAndStatuses) {
    const std::string got = lines(
        ".start -d select name, kvlink, made from parts where qty = 7\n"
        ".start select name from parts\n"
        ".next\n.next\n.next\n.end\n.next\n.end\n"
        ".start select name from parts where qty = 99\n.next\n.end\n"
        ".start SELECT price FROM parts WHERE name = 'gear'\n.next\n.next\n.end\n");
    EXPECT_EQ(got,
              "status\t0\n"
              "status\t32768\n"  // a query runs
              "columns\tNAME\tKVLINK\tMADE\n"
              "types\t1\t4\t2\nwidths\t12\t11\t8\ndecimals\t0\t0\t0\nwidths2\t12\t11\t8\nnulls\t1\t0\t1\n"
              "row\tbolts\t2\t19990103\n"
              "row\tnut\t0\t19990102\n"
              "status\t1\n"
              "status\t0\n"
              "status\t32768\n"  // no query
              "status\t0\n"
              "status\t1\nstatus\t1\nstatus\t0\n"  // no row: started all the same
              "status\t0\nrow\t9.00\nstatus\t1\nstatus\t0\n");
}

TEST_P(AdditionalRequest, BadQueryTextsAreRefusedWithTheirNumbers) {
    std::string many = "select";
    for (int i = 0; i < 33; ++i) many += " name";
    const std::pair<std::string, std::string> cases[] = {
        {"Select * from parts", "-2003"},  // keywords all lower or all upper case
        {many + " from parts", "-2003"},
        {"select nothere from parts", "-2002"},
        {"select name from parts where qty = ", "-2004"},
        {"select name from parts where qty > 'x", "-2003"},         // no closing quote
        {"select name from parts where made = ('01/02/99')", "-2003"},  // "(" without DATE
        {"select name from parts where made = DATE('1/2/99')", "-2003"},  // shorter than 8
        {"select name from parts where 'bolt' = name", "-2003"},    // no name before the literal
        {"select name from parts where nothere = 'bolt'", "-2003"},  // no such field
        {"select name from parts order by name", "-2003"},
        {"select name from", "-2003"},
        {"select name from nosuch", "32768"},
        {"select  from parts", "-2003"},
    };
    std::string script;
    std::string want;
    for (const auto& c : cases) {
        script += ".start " + c.first + "\n.end\n";
        want += "status\t" + c.second + "\nstatus\t0\n";
    }
    EXPECT_EQ(lines(script), want);
}

TEST_P(AdditionalRequest, FirstRowAtOnceInTheBufferOrAsAnArray) {
    EXPECT_EQ(lines(".blocks\n"
                    ".first select name, qty from parts where name = 'bolt'\n"
                    ".firstarray select name, qty from parts where name = 'bolt'\n"
                    ".first select name from parts where qty = 99\n"
                    ".first Select name from parts\n"
                    ".blocks\n.next\n"),
              "blocks\t0\n"
              "first\t8\t2\tbolt\t12\nstatus\t0\n"
              "firstarray\t2\tbolt\t12\nstatus\t0\n"
              "status\t1\nstatus\t-2003\n"
              "blocks\t0\n"
              "status\t32768\n");  // each query ended
}

TEST_P(AdditionalRequest, LargestLinkNumber) {
    EXPECT_EQ(lines(".maxlink parts\n"
                    ".exec DELETE FROM parts WHERE kvlink = 5\n"
                    ".maxlink PARTS\n"
                    ".exec DELETE FROM parts\n"
                    ".maxlink parts\n"),
              "link\t5\nstatus\t0\nstatus\t0\nlink\t4\nstatus\t0\nstatus\t0\nlink\t0\nstatus\t0\n");
    const std::string noTag = lines(".maxlink plain\n.maxlink nosuch\n");
    EXPECT_EQ(noTag.rfind("status\t-100\t", 0), 0u) << noTag;
    EXPECT_NE(noTag.find("\nstatus\t-100\t"), std::string::npos) << noTag;
    // The oracle: the largest number of the rows.
    const ProgramResult oracle =
        runProgram({"/usr/bin/python3", "-c",
                    "import sqlite3\ndb = sqlite3.connect(':memory:')\ndb.execute('CREATE TABLE t (k INTEGER)')\n"
                    "db.executemany('INSERT INTO t VALUES (?)', [(1,), (2,), (0,), (5,), (0,), (4,), (3,)])\n"
                    "print(db.execute('SELECT max(k) FROM t').fetchone()[0])\n"});
    EXPECT_EQ(oracle.out, "5\n");
}

TEST_P(AdditionalRequest, RowCopiesReplaceTheDestination) {
    const std::string rows = "SELECT kvlink, name, qty FROM dest;\n";
    const std::string got = lines(
        // By key on the KVLINK tag, the copy's link cleared.
        ".copyrow -c 1 kvlink parts dest\n" + rows +
        // Replaced again: one record, its link kept.
        ".copyrow 2 KVLINK parts dest\n" + rows +
        // Two rows without a link match: no number is handed out.
        ".copyrow 0 kvlink parts dest select * from parts where kvlink = 0\n"
        // One row without a link: the largest number plus one, written back.
        ".copyrow 0 kvlink parts dest select * from parts where name = 'nut'\n" + rows +
        "SELECT name FROM parts WHERE kvlink = 6;\n"
        // The clear flag hands out no number.
        ".copyrow -c 0 kvlink parts dest select * from parts where name = 'gear'\n"
        // Not found by key or by query.
        ".copyrow 99 kvlink parts dest\n"
        ".copyrow 0 kvlink parts dest select * from parts where name = 'none'\n");
    std::istringstream in(got);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    const std::vector<std::string> want = {
        "link\t1", "status\t0", "cursor\t0", "status\t0", "row\t0\tbolt\t12", "status\t1", "status\t0",
        "link\t2", "status\t0", "cursor\t0", "status\t0", "row\t2\tbolts\t7", "status\t1", "status\t0",
        "status\t-100", "link\t6", "status\t0", "cursor\t0", "status\t0", "row\t6\tnut\t7", "status\t1",
        "status\t0", "cursor\t0", "status\t0", "row\tnut", "status\t1", "status\t0",
        "link\t0", "status\t0", "status\t-100", "status\t-100",
    };
    // Description lines and texts of -100 answers left aside.
    std::vector<std::string> kept;
    for (const std::string& l : out) {
        if (l.rfind("columns", 0) == 0 || l.rfind("types", 0) == 0 || l.rfind("widths", 0) == 0) continue;
        kept.push_back(l.rfind("status\t-100", 0) == 0 ? "status\t-100" : l);
    }
    EXPECT_EQ(kept, want) << got;
}

TEST_P(AdditionalRequest, AppendsByLinkNumberAndRefusals) {
    const std::string got = lines(
        ".appendlink 5 parts dest\n.appendlink 4 parts dest\n.appendlink 77 parts dest\n"
        ".appendlink 5 nosuch dest\n"
        "SELECT kvlink, name FROM dest;\n"
        // A table without a KVLINK tag: found by the query of its key.
        ".copyrow 1 kvlink plain dest\n"
        ".copyrow 1x kvlink plain dest\n"      // only a number goes into that query
        ".copyrow 1 name parts dest\n"         // without a query only KVLINK
        ".copyrow 1 kvlink parts ../dest\n"    // a file of the database directory only
        ".copyrow 1 kvlink parts data/dest\n"
        ".copyrow 1 kvlink parts nosuchfile\n"
        "SELECT kvlink, name FROM dest;\n");
    std::istringstream in(got);
    std::vector<std::string> kept;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("columns", 0) == 0 || line.rfind("types", 0) == 0 || line.rfind("widths", 0) == 0) continue;
        if (line.rfind("status\t-100\t-2003", 0) == 0) line = "status\t-100\t-2003";
        if (line.rfind("status\t-100\t", 0) == 0 && line != "status\t-100\t-2003") line = "status\t-100";
        kept.push_back(line);
    }
    const std::vector<std::string> want = {
        "status\t0", "status\t0", "status\t1", "status\t32768",
        "cursor\t0", "status\t0", "row\t5\twasher", "row\t4\tspring", "status\t1", "status\t0",
        "link\t1", "status\t0", "status\t-100\t-2003", "status\t-100", "status\t-100", "status\t-100",
        "status\t-100",
        "cursor\t0", "status\t0", "row\t1\tpin", "status\t1", "status\t0",
    };
    EXPECT_EQ(kept, want) << got;
}

TEST_P(AdditionalRequest, ANewLinkNumberWaitsForTheSourceTableLock) {
    // Another process holds the file lock of parts: the number is never
    // handed out, and the row keeps its 0.
    TaggedTables tables(GetParam().build(), dir.file("data"));
    std::unique_ptr<xbase::Table> t;
    ASSERT_EQ(xbase::Table::open(tables.kit, tables.fileOf("PARTS"), t), xbase::kOk);
    ASSERT_EQ(t->lockFile(), xbase::kOk);
    const std::string got = lines(".copyrow 0 kvlink parts dest select * from parts where name = 'nut'\n");
    EXPECT_EQ(got.rfind("status\t-100\t", 0), 0u) << got;
    t->unlock();
    EXPECT_EQ(lines("SELECT kvlink FROM parts WHERE name = 'nut';\n").find("row\t0\n") != std::string::npos, true);
}

TEST_P(AdditionalRequest, NumbersOfAsterisksGiveEmptyValues) {
    // Another program left asterisks in the qty of gear.
    TaggedTables tables(GetParam().build(), dir.file("data"));
    std::unique_ptr<xbase::Table> t;
    ASSERT_EQ(xbase::Table::open(tables.kit, tables.fileOf("PARTS"), t), xbase::kOk);
    ASSERT_EQ(t->go(5), xbase::kOk);
    std::memset(t->recordBuffer() + t->field("QTY")->offset(), '*', static_cast<size_t>(t->field("QTY")->length()));
    t->markChanged();
    ASSERT_EQ(t->write(), xbase::kOk) << tables.kit.errorText();
    t->close();
    EXPECT_EQ(lines(".query -d select name, qty from parts where name = 'gear'\n"
                    ".first select qty, name from parts where name = 'gear'\n"),
              "status\t0\ncolumns\tNAME\tQTY\ntypes\t1\t4\nwidths\t12\t6\ndecimals\t0\t0\nwidths2\t12\t6\n"
              "nulls\t1\t1\nrow\tgear\t\nstatus\t1\nstatus\t0\n"
              "first\t6\t2\t\tgear\nstatus\t0\n");
}

INSTANTIATE_TEST_SUITE_P(Builds, AdditionalRequest, ::testing::ValuesIn(kBuilds), buildName);

}  // namespace
}  // namespace dbtest
