// Index ranges over the real dBase III samples ndx-num, ndx-char and
// ndx-date (dBase III build): each table's .ndx file listed in sqlindex;
// every operator with the first, the last, a middle and an absent key gives
// the records the dbf values call for in tag order (key, then record
// number; "<" and "<=" descending).
#include "db_program_run.h"
#include "range_test_support.h"
#include "table_tags_support.h"
#include "test_support.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace dbtest {
namespace {

// One sample and how to treat it. There is no flag for dates: the test knows them by the file name
// "ndx-date", so renaming that sample means changing the test as well.
struct Sample {
    const char* table;
    const char* create;  // the column as CREATE TABLE gives it
    const char* file;    // the sample's base name
    bool numeric;
};

const Sample kSamples[] = {
    {"SNUM", "CREATE TABLE snum (field1 DECIMAL(10,0));\n", "ndx-num", true},
    {"SCHAR", "CREATE TABLE schar (v1 CHAR(78));\n", "ndx-char", false},
    {"SDATE", "CREATE TABLE sdate (field1 DATE);\n", "ndx-date", false},
};

// A record's value, or a key to look for. number is 0 unless the sample is numeric, and recno is 0
// for a key that belongs to no record.
struct Value {
    std::string text;  // trimmed field text (CCYYMMDD for dates)
    double number;
    int32_t recno;
};

class NdxSampleRanges : public ::testing::TestWithParam<Sample> {
protected:
    // CREATE TABLE enters the table in the catalog, then the sample's dbf takes the place of the
    // file it made. The kit reads the column name, the key expression and the live values from the
    // copies, and only then is the index named in the catalog, because that needs the key
    // expression.
    void SetUp() override {
        const std::string data = makeCatalog(dir.file("data"), dbserver::dbBuild_dBase3());
        ASSERT_EQ(run(GetParam().create).status, 0);
        TaggedTables tables(dbserver::dbBuild_dBase3(), data);
        const std::string file = tables.fileOf(GetParam().table);
        ASSERT_FALSE(file.empty()) << tables.error;
        namespace fs = std::filesystem;
        const auto over = fs::copy_options::overwrite_existing;
        const std::string base = GetParam().file;
        fs::copy_file(xbase_test::sharedFile(base + ".dbf"), file, over);
        fs::copy_file(xbase_test::sharedFile(base + ".ndx"), data + "/xSAMPLE.ndx", over);
        std::unique_ptr<xbase::Table> t;
        ASSERT_EQ(xbase::Table::open(tables.kit, file, t), xbase::kOk);
        column = t->field(1)->name();
        ASSERT_EQ(t->openIndex(data + "/xSAMPLE.ndx"), xbase::kOk) << tables.kit.errorText();
        const std::string key = t->tagFirst()->expression();
        // Goes by record number, not by the tag, so the expected values do not depend on the index
        // under test. The first number past the last record ends the loop.
        for (int rc = t->go(1); rc == xbase::kOk; rc = t->go(t->recno() + 1)) {
            if (t->deleted()) continue;
            std::string v(t->field(1)->raw());
            // A blank field becomes an empty text. In the numeric sample each live record must
            // hold a number, since std::stod throws on an empty text.
            v.erase(0, v.find_first_not_of(' '));
            v.erase(v.find_last_not_of(' ') + 1);
            values.push_back({v, GetParam().numeric ? std::stod(v) : 0, t->recno()});
        }
        t->close();
        ASSERT_TRUE(tables.nameIndexes(GetParam().table, {{"SAMPLE", key, "", false, false}})) << tables.error;
        // Also keeps front(), back() and the middle element valid in the test.
        ASSERT_GT(values.size(), 10u);
    }
    ProgramResult run(const std::string& script) {
        return runProgram({DBPROBE_PATH, "-m", NELVATUM_PATH, "-e", ".open data\n" + script + ".close\n"}, "",
                          dir.path);
    }
    std::vector<std::string> cursorRows(const std::string& script) { return cursorRowTexts(run(script).out, " "); }
    DbTempDir dir;
    std::string column;
    std::vector<Value> values;
};

TEST_P(NdxSampleRanges, EveryOperatorWithPresentAbsentFirstAndLastKeys) {
    const bool numeric = GetParam().numeric;
    const bool date = std::string(GetParam().file) == "ndx-date";
    // Numbers are compared as numbers, since as texts "10" would sort before "9". Equal keys fall
    // back to the record number, which makes the expected order exact.
    auto less = [&](const Value& a, const Value& b) {
        if (numeric ? a.number != b.number : a.text != b.text) return numeric ? a.number < b.number : a.text < b.text;
        return a.recno < b.recno;
    };
    std::vector<Value> sorted = values;
    std::sort(sorted.begin(), sorted.end(), less);
    std::vector<Value> keys = {sorted.front(), sorted.back(), sorted[sorted.size() / 2]};
    // The absent key, one for each kind of column. Its recno of 0 plays no part, because picking
    // records compares only the value.
    keys.push_back(numeric ? Value{"1500.5", 1500.5, 0} : date ? Value{"19960101", 0, 0} : Value{"55", 0, 0});
    // The literal of a key: a number, a date of DATE('MM/DD/YY'), a text.
    auto literal = [&](const Value& k) {
        if (numeric) return k.text;
        // 19960101 becomes DATE('01/01/96'). The century is dropped, so the two-digit year has to
        // be read back as the same one.
        if (date) return "DATE('" + k.text.substr(4, 2) + "/" + k.text.substr(6, 2) + "/" + k.text.substr(2, 2) + "')";
        return "'" + k.text + "'";
    };
    std::string script;
    std::vector<std::string> want;
    for (const char* op : kComparisons) {
        for (const Value& k : keys) {
            script += "SELECT " + column + " FROM " + GetParam().table + " WHERE " + column + " " + op + " " +
                      literal(k) + ";\n";
            std::vector<Value> picked;
            for (const Value& v : sorted) {
                // Gives a three-way result whose sign matters: for key 1500.5 a value of 1500
                // gives -1, which "<" accepts and ">" does not.
                const int c = numeric ? (v.number < k.number ? -1 : v.number > k.number ? 1 : 0) : v.text.compare(k.text);
                if (comparisonHolds(op, c)) picked.push_back(v);
            }
            // The whole list is reversed, so among equal keys the record numbers fall too.
            if (std::string(op) == "<" || std::string(op) == "<=") std::reverse(picked.begin(), picked.end());
            std::string rows;
            // Each value gets a leading blank, matching the separator cursorRows passes; no
            // records gives an empty text.
            for (const Value& p : picked) {
                // Dates come back as MM/DD/YY.
                rows += " " + (date ? p.text.substr(4, 2) + "/" + p.text.substr(6, 2) + "/" + p.text.substr(2, 2) : p.text);
            }
            want.push_back(rows);
        }
    }
    const std::vector<std::string> got = cursorRows(script);
    // On a mismatch the script runs again, just to show the start of its output.
    ASSERT_EQ(got.size(), want.size()) << run(script).out.substr(0, 2000);
    // Results match by position, four keys to an operator: i = 6 is the second operator with the
    // third key, the middle one.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Samples, NdxSampleRanges, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& i) { return std::string(i.param.table); });

}  // namespace
}  // namespace dbtest
