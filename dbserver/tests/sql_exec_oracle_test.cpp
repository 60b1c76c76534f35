// Statements run through dbprobe against each build, with Python's sqlite3
// as the oracle for the rows every WHERE form selects; the statuses and
// error numbers of execution and validation; rows and descriptions.
#include "db_program_run.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace dbtest {
namespace {

class SqlExecDbprobe : public ::testing::TestWithParam<DbBuildCase> {
protected:
    void SetUp() override { makeCatalog(dir.file("data"), GetParam().build()); }
    ProgramResult run(const std::string& script) {
        // "data" is the directory SetUp filled, named relative to dir.path. The script must end
        // with a line feed, or .close would run into its last line.
        return runProgram({DBPROBE_PATH, "-m", GetParam().path, "-e", ".open data\n" + script + ".close\n"}, "",
                          dir.path);
    }
    DbTempDir dir;
};

// The column order matters: partsRows() inserts by position and the oracle creates its own table
// in the same order, so a column added here must be added in both places.
const char kCreate[] =
    "CREATE TABLE parts (id INTEGER NOT NULL, name CHAR(12), price DECIMAL(8,2), qty SMALLINT, made DATE, ok "
    "LOGICAL);\n";

// Twenty rows, as INSERT statements, with dates of the 1990s.
std::string partsRows() {
    const char* names[] = {"bolt", "nut", "gear", "washer", "spring"};
    std::string out;
    for (int i = 1; i <= 20; ++i) {
        char line[256];
        // For i = 1 this gives (1, 'nut', 37.07, 53, DATE('02/04/91'), TRUE), the record that
        // "made = DATE('02/04/91')" selects. The day stays within 1 to 28, so it exists in any
        // month, and the year within 90 to 99, because the oracle puts "19" before it.
        std::snprintf(line, sizeof line,
                      "INSERT INTO parts VALUES (%d, '%s', %d.%02d, %d, DATE('%02d/%02d/%02d'), %s);\n", i,
                      names[i % 5], (i * 37) % 300, (i * 7) % 100, (i * 53) % 700, 1 + i % 12, 1 + (i * 3) % 28,
                      90 + i % 10, i % 3 == 0 ? "FALSE" : "TRUE");
        out += line;
    }
    return out;
}

// The WHERE forms; the oracle reads dates as julian days and logicals as 1/0.
const char* const kWheres[] = {
    "qty > 300", "qty < 100", "qty = 265", "qty <> 106", "qty >= 212", "qty <= 159",
    "price > 100", "price * 2 < 150.5", "qty - 10 > price / 2", "price = 111.14", "price + 1 >= 100",
    "name = 'bolt'", "name > 'm'", "name <> 'nut'", "name < 'gear'",
    "NOT qty > 300", "qty > 100 AND price < 200", "qty < 50 OR name = 'gear'", "NOT (qty > 100 OR price > 200)",
    "made > DATE('06/15/95')", "made + 30 > DATE('01/01/97')", "made - 10 <= DATE('12/31/96')",
    "DATE('01/01/96') < made", "made = DATE('02/04/91')", "made + 1 = DATE('02/05/91')",
    "ok = TRUE", "ok = FALSE", "id / 2 = 3", "-qty < -300", "id * 2 + 1 > qty / 10", "(id + 1) * 3 <= 30",
};

// Reads all INSERTs from the first input line, separated by semicolons, and one WHERE from each
// line after it. A WHERE that selects nothing still prints an empty line, which keeps the answers
// in step with the questions. Adding 1 to a julian day moves it by one day, so date arithmetic
// carries over unchanged. Integer columns divide as integers in sqlite, so "id / 2 = 3" selects 6
// and 7, and the module has to truncate too.
const char kOracle[] = R"PY(
import re, sqlite3, sys
lines = sys.stdin.read().split('\n')
rows, wheres = lines[0], [w for w in lines[1:] if w]
def dates(t):
    return re.sub(r"DATE\('(\d\d)/(\d\d)/(\d\d)'\)", lambda m: "julianday('19%s-%s-%s')" % (m.group(3), m.group(1), m.group(2)), t)
db = sqlite3.connect(':memory:')
db.execute('CREATE TABLE parts (id INTEGER, name TEXT, price REAL, qty INTEGER, made REAL, ok INTEGER)')
for r in rows.split(';'):
    if r:
        db.execute(dates(r.replace('TRUE', '1').replace('FALSE', '0')))
for w in wheres:
    ids = [str(r[0]) for r in db.execute('SELECT id FROM parts WHERE ' + dates(w) + ' ORDER BY id')]
    print(' '.join(ids))
)PY";

TEST_P(SqlExecDbprobe, EveryWhereFormSelectsTheRowsOfSqlite) {
    std::string rows = partsRows();
    std::string script = kCreate + rows;
    for (const char* w : kWheres) script += std::string("SELECT id FROM parts WHERE ") + w + ";\n";
    const ProgramResult r = run(script);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The rows of each cursor, in record order.
    std::vector<std::string> got;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        // A "cursor" line opens a new list even if no row follows, so an empty result keeps its
        // place. It also comes before the first row, which got.back() depends on.
        if (line.rfind("cursor", 0) == 0) got.emplace_back();
        if (line.rfind("row\t", 0) == 0) got.back() += (got.back().empty() ? "" : " ") + line.substr(4);
    }
    std::string oracleIn;
    // The oracle expects the rows on a single line. The script was built before this and keeps its
    // own copy with the line feeds.
    for (char& c : rows)
        if (c == '\n') c = ' ';
    oracleIn = rows + "\n";
    for (const char* w : kWheres) oracleIn += std::string(w) + "\n";
    const ProgramResult o = runProgram({"/usr/bin/python3", "-c", kOracle}, oracleIn, dir.path);
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> want;
    std::istringstream oin(o.out);
    for (std::string line; std::getline(oin, line);) want.push_back(line);
    // Both lists are indexed by the position in kWheres below, so a missing answer has to stop the
    // test here.
    ASSERT_EQ(got.size(), std::size(kWheres));
    ASSERT_EQ(want.size(), std::size(kWheres));
    size_t nonEmpty = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << kWheres[i];
        nonEmpty += want[i].empty() ? 0 : 1;
    }
    // Two empty results on both sides would agree without proving much, so nearly all forms must
    // select something. "price = 111.14" is one that does not: record 3 costs 111.21.
    EXPECT_GE(nonEmpty, std::size(kWheres) - 2);
}

// The status line of each statement of a script, in order.
std::vector<std::string> statuses(const std::string& out) {
    std::vector<std::string> s;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // The search for a tab starts at 12, past the one after "-100" at 11.
        // "status\t-100\t-2007\ttext" is therefore cut at 17 and gives "-100\t-2007". In
        // "status\t0" or "status\t4081" no tab is found, and the count becomes so large that the
        // rest of the line is taken.
        if (line.rfind("status", 0) == 0) s.push_back(line.substr(7, line.find('\t', 12) - 7));
    }
    return s;
}

TEST_P(SqlExecDbprobe, StatusesAndValidationNumbers) {
    struct Case {
        const char* statement;
        const char* status;  // status, and the number for -100
    };
    // The order is part of the test. "few" must exist before it is filled, emptied and dropped;
    // its second DELETE finds no record and gives 4081, its second DROP gives -2001. The price
    // update that fails is followed by a search for prices over 10000: record 1 would have become
    // 37070.00, so 4081 there shows that nothing was kept. Inserting a case needs a look at the
    // ones after it.
    const Case cases[] = {
        {"UPDATE parts SET qty = qty + 1 WHERE id <= 3", "0"},
        {"UPDATE parts SET qty = 1 WHERE id > 100", "4081"},
        {"INSERT INTO parts (id, name) VALUES (21, 'extra')", "0"},
        {"CREATE TABLE few (id INTEGER, name CHAR(12), price DECIMAL(8,2))", "0"},
        {"INSERT INTO few SELECT id, name, price FROM parts WHERE id <= 5", "0"},
        {"INSERT INTO few SELECT id, name, price FROM parts WHERE id > 100", "-100\t-2007"},
        {"SELECT * FROM parts", "-100\t-2007"},
        {"UPDATE nope SET a = 1", "-100\t-2001"},
        {"UPDATE parts SET nope = 1", "-100\t-2002"},
        {"SELECT nope FROM parts", "-100\t-2002"},
        {"UPDATE parts SET name = 5", "-100\t-2005"},
        {"INSERT INTO parts (name) VALUES (5)", "-100\t-2005"},
        {"INSERT INTO few VALUES (1, 'x')", "-100\t-2010"},
        {"INSERT INTO few (id, name) VALUES (1)", "-100\t-2010"},
        {"INSERT INTO parts (made) VALUES (DATE('31.12.99'))", "-100\t-2012"},
        {"INSERT INTO parts (id, made) VALUES (30, DATE('12/31/99'))", "0"},
        {"INSERT INTO parts (id, made) VALUES (31, DATE('1999'))", "0"},
        {"INSERT INTO parts (id, made) VALUES (32, DATE('13/01/99'))", "-100\t-2012"},
        {"INSERT INTO parts (id, made) VALUES (33, DATE('02/30/99'))", "-100\t-2012"},
        {"UPDATE parts SET qty = 1 WHERE SUM(qty) > 1", "-100\t-2007"},
        {"UPDATE parts SET qty = 1 WHERE name = TRUE", "-100\t-2007"},
        {"UPDATE parts SET qty = 1 WHERE 'T' = ok AND id = 1", "0"},
        {"CREATE TABLE parts (a CHAR(2))", "-100\t-2009"},
        {"CREATE INDEX i ON parts (qty)", "-100\t-2007"},
        {"INSERT INTO parts (name) VALUES (NULL)", "0"},
        {"INSERT INTO parts (id) VALUES (NULL)", "-100\t-2007"},
        {"UPDATE parts SET id = NULL", "-100\t-2007"},
        {"UPDATE parts SET qty = NULL WHERE id = 2", "0"},
        // The field is blank now: no comparison holds for it.
        {"UPDATE parts SET qty = 5 WHERE id = 2 AND qty > -1000", "4081"},
        {"UPDATE parts SET qty = 9999999 WHERE id >= 1", "-100\t-2005"},
        // Prices of the first records still fit, that of record 8 does not:
        // no record changes.
        {"UPDATE parts SET price = price * 1000 WHERE id >= 1", "-100\t-2005"},
        {"UPDATE parts SET qty = qty WHERE price > 10000", "4081"},
        {"INSERT INTO parts (id, name) VALUES (name, 'x')", "-100\t-2007"},
        {"INSERT INTO few SELECT id, made FROM parts", "-100\t-2007"},
        {"CREATE TABLE mism (id INTEGER, name SMALLINT)", "0"},
        {"INSERT INTO mism SELECT id, name FROM parts", "-100\t-2005"},
        {"DELETE FROM mism", "4081"},
        {"DELETE FROM parts WHERE ok <> TRUE AND id < 0", "4081"},
        {"DELETE FROM parts WHERE id > 20", "0"},
        {"DELETE FROM few", "0"},
        {"DELETE FROM few", "4081"},
        {"DROP TABLE few", "0"},
        {"DROP TABLE few", "-100\t-2001"},
    };
    std::string script = kCreate + partsRows();
    // With .exec a statement answers with one status line, a SELECT included, so the position in
    // the output follows from the position in cases.
    for (const Case& c : cases) script += std::string(".exec ") + c.statement + "\n";
    script += ".cursor SELECT * FROM parts, parts p\n";
    const ProgramResult r = run(script);
    const std::vector<std::string> got = statuses(r.out);
    // .open, CREATE and 20 INSERTs come first.
    ASSERT_EQ(got.size(), 22 + std::size(cases) + 2) << r.out;
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(got[22 + i], cases[i].status) << cases[i].statement;
    }
    EXPECT_EQ(got[22 + std::size(cases)], "-100\t-2007");  // "*" over two tables
}

TEST_P(SqlExecDbprobe, RowsAndDescriptions) {
    const std::string script = std::string(kCreate) +
                               "INSERT INTO parts VALUES (7, 'bolt  ', 12.5, 40, DATE('03/15/99'), TRUE);\n"
                               "INSERT INTO parts VALUES (8, 'nut', 1.25, 600, DATE('01/02/98'), FALSE);\n"
                               "SELECT * FROM parts WHERE qty > 50;\n"
                               "SELECT id, price * 2, parts.price + 1, ok, made + 1, made FROM parts;\n"
                               "INSERT INTO parts SELECT * FROM parts;\n"
                               "SELECT id, made, qty FROM parts WHERE made + 1 = DATE('03/16/99');\n"
                               "UPDATE parts SET price = price * 2 WHERE qty < 100;\n"
                               "SELECT price FROM parts;\n"
                               "DELETE FROM parts WHERE 'T' <> ok;\n"
                               ".column parts ok\n.column parts price\n.column parts made\n"
                               ".column parts,parts made\n.column parts made,qty\n.column parts nope\n"
                               "DELETE FROM parts;\n"
                               ".cursor SELECT * FROM parts\n.fetch 0\n.fetch 0\n.closecursor 0\n";
    const ProgramResult r = run(script);
    // The same logical column prints as F under "SELECT *" but as 1 or 0 in the list with
    // expressions. Computed prices carry six decimals (12.5 * 2 gives 25.000000), and a heading
    // loses its table name: parts.price + 1 becomes PRICE+1. After the INSERT from its own table,
    // id 7 appears twice.
    const std::string want =
        "status\t0\nstatus\t0\nstatus\t0\nstatus\t0\n"
        "cursor\t0\ncolumns\tID\tNAME\tPRICE\tQTY\tMADE\tOK\ntypes\t4\t32769\t32770\t32772\t32771\t32769\n"
        "widths\t2816\t12\t2050\t1536\t8\t1\nstatus\t0\nrow\t8\tnut\t1.25\t600\t01/02/98\tF\nstatus\t1\nstatus\t0\n"
        "cursor\t0\ncolumns\tID\tPRICE*2\tPRICE+1\tOK\tMADE+1\tMADE\ntypes\t4\t32770\t32770\t32769\t32771\t32771\n"
        "widths\t2816\t5126\t5126\t1\t8\t8\nstatus\t0\n"
        "row\t7\t25.000000\t13.500000\t1\t03/16/99\t03/15/99\nrow\t8\t2.500000\t2.250000\t0\t01/03/98\t01/02/98\n"
        "status\t1\nstatus\t0\n"
        "status\t0\n"
        "cursor\t0\ncolumns\tID\tMADE\tQTY\ntypes\t4\t32771\t32772\nwidths\t2816\t8\t1536\nstatus\t0\n"
        "row\t7\t03/15/99\t40\nrow\t7\t03/15/99\t40\nstatus\t1\nstatus\t0\n"
        "status\t0\n"
        "cursor\t0\ncolumns\tPRICE\ntypes\t32770\nwidths\t2050\nstatus\t0\n"
        "row\t25.00\nrow\t1.25\nrow\t25.00\nstatus\t1\nstatus\t0\n"
        "status\t4081\n"  // a text <> a logical is never true
        "column\t4\t0\t1\t0\t1\nstatus\t0\n"
        "column\t2\t0\t2\t2048\t1\nstatus\t0\n"
        "column\t3\t8\t0\t0\t1\nstatus\t0\n"
        "status\t-100\t-2003\tSyntax error in the SQL statement\n"
        "status\t-100\t-2003\tSyntax error in the SQL statement\n"
        "status\t-100\t-2002\t";
    // The expected text stops right after the number -2002, so the message that follows it is not
    // compared.
    EXPECT_EQ(r.out.substr(0, want.size()), want);
    EXPECT_NE(r.out.find("status\t0\ncursor\t0\n"), std::string::npos);
    // After DELETE without WHERE: an empty table answers 1 on the first
    // fetch, and again after the end.
    const std::string tail = "status\t0\nstatus\t1\nstatus\t1\nstatus\t0\nstatus\t0\n";
    // Without this check a shorter output would make the subtraction below wrap around, and substr
    // would throw.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Builds, SqlExecDbprobe, ::testing::ValuesIn(kBuilds), buildName);

}  // namespace
}  // namespace dbtest
