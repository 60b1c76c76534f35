// Index ranges through dbprobe, each build over its own index kind: the
// table gets its tags from outside (the kit writes them, the catalog names
// them), and every operator over numeric, character and date tags gives
// the records the values call for in the tag's order; FOR-filtered tags
// are passed over, "<>" never gives the sought key, deleted records are
// stepped over, and UPDATE and DELETE over a range count what they change;
// UPDATEs that change a key, another field or nothing leave the records and
// every tag as a model of the changes has them.
#include "db_program_run.h"
#include "range_test_support.h"
#include "table_tags_support.h"

#include "xbase/index.h"
#include "xbase/status.h"
#include "xbase/table.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dbtest {
namespace {

struct Row {
    int n;
    std::string name;
    std::string made;  // CCYYMMDD
    bool deleted;
};

const std::vector<Row> kRows = {
    {5, "echo", "19940301", false},    {-3, "alpha", "19990101", false}, {0, "zulu", "19950101", false},
    {5, "delta", "19970505", true},    {12, "kilo", "19940101", false},  {-3, "bravo", "19960606", false},
    {7, "golf", "19950102", false},    {0, "yankee", "19930303", false}, {5, "charlie", "19981212", false},
    {20, "xray", "19941231", false},   {1, "mike", "19950101", false},   {12, "lima", "19920202", false},
};

class SqlRanges : public ::testing::TestWithParam<DbBuildCase> {
protected:
    void SetUp() override {
        makeCatalog(dir.file("data"), GetParam().build());
        ASSERT_EQ(run("CREATE TABLE nums (n SMALLINT, name CHAR(8), made DATE);\n").status, 0);
        ASSERT_TRUE(makeNums({}));
    }

    // Writes nums with kRows and its tags, and extra ones.  A FOR-filtered
    // tag on the name comes first: it must never serve.
    bool makeNums(const std::vector<xbase::TagSpec>& extra) {
        TaggedTables tables(GetParam().build(), dir.file("data"));
        std::vector<xbase::TagSpec> tags = {{"FNAME", "name", "n > 0", false, false},
                                            {"N", "n", "", false, false},
                                            {"NAME", "name", "", false, false},
                                            {"MADE", "made", "", false, false}};
        tags.insert(tags.end(), extra.begin(), extra.end());
        const bool made = tables.make(
            "NUMS", {{"N", 'N', 6, 0}, {"NAME", 'C', 8, 0}, {"MADE", 'D', 8, 0}}, tags, [&](xbase::Table& t) {
                for (const Row& r : kRows) {
                    const bool added = tables.append(t, [&](xbase::Table& rec) {
                        rec.field("N")->assignInt(r.n);
                        rec.field("NAME")->assign(r.name);
                        rec.field("MADE")->assign(r.made);
                    });
                    if (!added) return false;
                }
                for (size_t i = 0; i < kRows.size(); ++i) {
                    if (kRows[i].deleted && !tables.remove(t, static_cast<int32_t>(i + 1))) return false;
                }
                return true;
            });
        EXPECT_TRUE(made) << tables.error;
        return made;
    }

    ProgramResult run(const std::string& script) {
        return runProgram({DBPROBE_PATH, "-m", GetParam().path, "-e", ".open data\n" + script + ".close\n"}, "",
                          dir.path);
    }

    // The names each SELECT of the script gave, one line per cursor.
    std::vector<std::string> cursorNames(const std::string& script) {
        std::vector<std::string> out = cursorRowTexts(run(script).out, " ");
        for (std::string& t : out)
            if (t != "fails" && !t.empty()) t.erase(0, 1);
        return out;
    }

    DbTempDir dir;
};

bool holds(const std::string& op, int a, int b) { return comparisonHolds(op, a < b ? -1 : a > b ? 1 : 0); }

// The names in the tag's order: ascending (key, record), or all of it
// reversed for "<" and "<=".
template <typename Key, typename Test>
std::string expected(const std::string& op, Key key, Test test) {
    std::vector<std::pair<decltype(key(kRows[0])), size_t>> picked;
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (!kRows[i].deleted && test(kRows[i])) picked.push_back({key(kRows[i]), i});
    }
    std::sort(picked.begin(), picked.end());
    if (op == "<" || op == "<=") std::reverse(picked.begin(), picked.end());
    std::string out;
    for (const auto& p : picked) out += (out.empty() ? "" : " ") + kRows[p.second].name;
    return out;
}

TEST_P(SqlRanges, NumericKeysByEveryOperator) {
    std::string script;
    std::vector<std::string> want;
    for (const char* op : kComparisons) {
        for (int k : {5, 6, -3, 20, -10, 30}) {
            script += "SELECT name FROM nums WHERE n " + std::string(op) + " " + std::to_string(k) + ";\n";
            want.push_back(expected(op, [](const Row& r) { return r.n; },
                                    [&](const Row& r) { return holds(op, r.n, k); }));
        }
    }
    const std::vector<std::string> got = cursorNames(script);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST_P(SqlRanges, CharacterAndDateKeysAndTheChoice) {
    std::vector<std::string> want;
    std::string script;
    for (const char* op : kComparisons) {
        for (const char* k : {"delta", "golf", "alpha", "zulu", "c"}) {
            script += "SELECT name FROM nums WHERE name " + std::string(op) + " '" + k + "';\n";
            want.push_back(expected(op, [](const Row& r) { return r.name; },
                                    [&](const Row& r) {
                                        const int c = r.name.compare(k);
                                        return holds(op, c, 0);
                                    }));
        }
    }
    script += "SELECT name FROM nums WHERE made >= DATE('01/01/95');\n";
    want.push_back(expected(">=", [](const Row& r) { return r.made; },
                            [](const Row& r) { return r.made >= "19950101"; }));
    script += "SELECT name FROM nums WHERE made < DATE('01/01/95');\n";
    want.push_back(expected("<", [](const Row& r) { return r.made; },
                            [](const Row& r) { return r.made < "19950101"; }));
    // No tag: a literal on the left, a column on the right, OR; in record
    // order.
    script += "SELECT name FROM nums WHERE 5 = n;\nSELECT name FROM nums WHERE n = n;\n"
              "SELECT name FROM nums WHERE n = 5 OR n = 12;\n";
    want.push_back("echo charlie");
    want.push_back("echo alpha zulu kilo bravo golf yankee charlie xray mike lima");
    want.push_back("echo kilo charlie lima");
    // Under AND the right operand is tried first: name order.
    script += "SELECT name FROM nums WHERE n > 0 AND name > 'b';\n";
    want.push_back("charlie echo golf kilo lima mike xray");
    // Both bounds on one tag: the walk stops at the far one, in tag order
    // either way.
    script += "SELECT name FROM nums WHERE n >= 0 AND n < 12;\nSELECT name FROM nums WHERE n < 12 AND n > 0;\n"
              "SELECT name FROM nums WHERE n <= 12 AND n >= 5 AND name <> 'x';\n";
    want.push_back("golf charlie echo mike yankee zulu");  // "<" served: descending
    want.push_back("mike echo charlie golf");              // ">" served
    want.push_back("charlie echo golf kilo lima");         // "<>" on the name served
    // A key longer than the name field fails the statement.
    script += "SELECT name FROM nums WHERE name = 'toolongname';\n";
    want.push_back("fails");
    const std::vector<std::string> got = cursorNames(script);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
}

TEST_P(SqlRanges, UpdateAndDeleteOverARange) {
    const ProgramResult r = run(
        ".exec UPDATE nums SET n = n + 100 WHERE n >= 5\n"
        ".exec DELETE FROM nums WHERE n = 112\n"
        ".exec DELETE FROM nums WHERE n = 12\n"
        "SELECT n, name FROM nums WHERE n > 100;\n");
    // Five live records had n >= 5; each changes once though its key moves
    // on ahead of the walk.
    const std::string want =
        "status\t0\nstatus\t0\nstatus\t0\nstatus\t4081\ncursor\t0\ncolumns\tN\tNAME\ntypes\t32772\t32769\n"
        "widths\t1536\t8\nstatus\t0\nrow\t105\techo\nrow\t105\tcharlie\nrow\t107\tgolf\nrow\t120\txray\n"
        "status\t1\nstatus\t0\nstatus\t0\n";
    EXPECT_EQ(r.out, want);
}

TEST_P(SqlRanges, UpdatesLeaveTheRecordsAndEveryTagAsTheChangesHaveThem) {
    // Over a range (records in key order) and over a scan (runs of
    // neighbouring records); a key changed, a key left as it is while
    // another field changes, and records written with their own bytes.
    const ProgramResult r = run(
        ".exec UPDATE nums SET name = 'oscar' WHERE n = 0\n"
        ".exec UPDATE nums SET n = n - 1 WHERE n < 6\n"
        ".exec UPDATE nums SET n = n + 2 WHERE n * 1 > -100\n"
        ".exec UPDATE nums SET made = made WHERE n + 0 > 10\n"
        ".exec UPDATE nums SET name = name, n = n + 1 WHERE name > 'k'\n"
        ".exec UPDATE nums SET made = DATE('1991') WHERE n * 0 = 0 AND name < 'd'\n");
    // The open, six updates and the close.
    EXPECT_EQ(r.out, "status\t0\nstatus\t0\nstatus\t0\nstatus\t0\nstatus\t0\nstatus\t0\nstatus\t0\nstatus\t0\n")
        << r.err;
    std::vector<Row> model = kRows;
    for (Row& m : model) {
        if (m.deleted) continue;
        if (m.n == 0) m.name = "oscar";
        if (m.n < 6) m.n -= 1;
        m.n += 2;
        if (m.name > "k") m.n += 1;
        if (m.name < "d") m.made = "19910101";
    }

    TaggedTables tables(GetParam().build(), dir.file("data"));
    std::unique_ptr<xbase::Table> t;
    ASSERT_EQ(xbase::Table::open(tables.kit, tables.fileOf("NUMS"), t), xbase::kOk) << tables.kit.errorText();
    if (tables.ndx()) {
        for (const char* tag : {"N", "NAME", "MADE"})
            ASSERT_EQ(t->openIndex(dir.file(std::string("data/x") + tag + ".ndx")), xbase::kOk) << tables.kit.errorText();
    }
    auto read = [&]() {
        Row row{static_cast<int>(t->field("N")->asLong()), t->field("NAME")->text(), t->field("MADE")->text(),
                t->deleted()};
        row.name.erase(row.name.find_last_not_of(' ') + 1);
        return row;
    };
    // The records in record order.
    ASSERT_EQ(t->recordCount(), static_cast<int32_t>(model.size()));
    for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(t->go(static_cast<int32_t>(i + 1)), xbase::kOk);
        const Row got = read();
        EXPECT_EQ(got.n, model[i].n) << i;
        EXPECT_EQ(got.name, model[i].name) << i;
        EXPECT_EQ(got.made, model[i].made) << i;
        EXPECT_EQ(got.deleted, model[i].deleted) << i;
    }
    // Every tag walks the records its FOR lets in, by rising key.
    int walked = 0;
    for (xbase::IndexTag* tag = t->tagFirst(); tag != nullptr; tag = t->tagNext(tag), ++walked) {
        // A .ndx tag is named for its file: "x" and the tag's name.
        std::string name = tag->name();
        if (tables.ndx()) name.erase(0, 1);
        auto key = [&](const Row& row) {
            char n[16];
            std::snprintf(n, sizeof n, "%08d", row.n + 10000000);
            return name == "MADE" ? row.made : name == "N" ? std::string(n) : row.name;
        };
        std::vector<std::pair<std::string, int32_t>> want, got;
        for (size_t i = 0; i < model.size(); ++i) {
            if (name == "FNAME" && model[i].n <= 0) continue;
            want.push_back({key(model[i]), static_cast<int32_t>(i + 1)});
        }
        t->select(tag);
        for (int rc = t->top(); rc == xbase::kOk; rc = t->skip()) got.push_back({key(read()), t->recno()});
        t->select(nullptr);
        // Equal keys in any order of their records.
        for (size_t i = 1; i < got.size(); ++i) EXPECT_LE(got[i - 1].first, got[i].first) << name << " " << i;
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << name;
    }
    EXPECT_EQ(walked, tables.ndx() ? 3 : 4);
}

TEST_P(SqlRanges, LocksAreReleasedAfterEverySeekAndStep) {
    // dbprobe keeps a cursor open over a range while this process takes
    // the table's file lock between two fetches.
    ProbePipe probe(GetParam().path, dir.path);
    ASSERT_TRUE(probe.running());
    EXPECT_EQ(probe.ask(".open data\n"), "status\t0\n");
    EXPECT_EQ(probe.ask(".cursor SELECT name FROM nums WHERE n >= 5\n"), "cursor\t0\n");
    for (int i = 0; i < 4; ++i) probe.next();  // the description and its status
    TaggedTables tables(GetParam().build(), dir.file("data"));
    std::unique_ptr<xbase::Table> t;
    ASSERT_EQ(xbase::Table::open(tables.kit, tables.fileOf("NUMS"), t), xbase::kOk);
    tables.kit.setLockAttempts(1);
    for (const char* name : {"echo", "charlie", "golf"}) {
        EXPECT_EQ(probe.ask(".fetch 0\n"), std::string("row\t") + name + "\n");
        EXPECT_EQ(t->lockFile(), xbase::kOk) << name;
        EXPECT_EQ(t->unlock(), xbase::kOk);
    }
    probe.send(".closecursor 0\n.close\n");
    probe.closeInput();
    std::string rest;
    for (std::string line = probe.next(); line != "<end>"; line = probe.next()) rest += line;
    EXPECT_EQ(rest, "status\t0\nstatus\t0\n");
    EXPECT_EQ(probe.finish(), 0);
}

TEST_P(SqlRanges, AReadOnlyTableRefusesUpdatesAndDeletesOverARange) {
    // A tag whose key uses a function the kit does not know makes the table
    // read-only; the other tags still serve ranges.
    ASSERT_TRUE(makeNums({{"BYUPPER", "UPPER(NAME)", "", false, false}}));
    size_t patched = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("data"))) {
        std::string bytes = readWhole(e.path().string());
        const size_t at = bytes.find("UPPER(NAME)");
        if (at == std::string::npos || e.path().extension() == ".dbf") continue;
        bytes.replace(at, 11, "FOOBA(NAME)");
        std::ofstream(e.path(), std::ios::binary) << bytes;
        ++patched;
    }
    ASSERT_EQ(patched, 1u);
    const ProgramResult r = run(
        ".exec UPDATE nums SET n = 1 WHERE n = 5\n.exec DELETE FROM nums WHERE n > 0\n"
        "SELECT name FROM nums WHERE n = 5;\n");
    EXPECT_EQ(r.out.find("status\t-100\t-2013\t"), r.out.find("status\t-100"));
    EXPECT_NE(r.out.find("status\t-100\t-2013\t", r.out.find("-2013") + 1), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("row\techo\nrow\tcharlie\nstatus\t1\n"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Builds, SqlRanges, ::testing::ValuesIn(kBuilds), buildName);

}  // namespace
}  // namespace dbtest
