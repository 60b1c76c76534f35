// Index ranges over the real FoxPro sample rooms.dbf / rooms.cdx (FoxPro
// build): its tags AUDIO, FILM and MAIN share the key roomname with a FOR
// filter and come before the unfiltered ROOMNAME, which alone may serve.
// Every operator gives the records the dbf values call for, in tag order
// (key bytes, then record number; "<" and "<=" descending), the same set in
// record order over a copy without the index, and the set Python's sqlite3
// selects over the same names.
#include "db_program_run.h"
#include "range_test_support.h"
#include "table_tags_support.h"
#include "test_support.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace dbtest {
namespace {

// The key keeps its trailing padding, because the tag order is compared over all 10 bytes.
struct Room {
    std::string key;  // the 10 bytes of ROOMNAME
    int32_t recno;
};

// Drops blanks and NULs at the end only, so "Bay  5" keeps its inner blanks. A field of nothing
// but padding becomes an empty text.
std::string trimmed(const std::string& raw) {
    size_t e = raw.size();
    while (e > 0 && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
    return raw.substr(0, e);
}

class RoomRanges : public ::testing::Test {
protected:
    // Both tables get the same dbf, but only ROOMS gets the cdx, renamed to match its table file.
    // Any difference between their results therefore comes from the index. The files must be in
    // place before the index is named and the values are read.
    void SetUp() override {
        data = makeCatalog(dir.file("data"), dbserver::dbBuild_foxPro());
        ASSERT_EQ(run("CREATE TABLE rooms (roomname CHAR(10), facility CHAR(10));\nCREATE TABLE bare (roomname "
                      "CHAR(10), facility CHAR(10));\n")
                      .status,
                  0);
        TaggedTables tables(dbserver::dbBuild_foxPro(), data);
        const std::string rooms = tables.fileOf("ROOMS");
        const std::string bare = tables.fileOf("BARE");
        ASSERT_FALSE(rooms.empty() || bare.empty()) << tables.error;
        namespace fs = std::filesystem;
        const auto over = fs::copy_options::overwrite_existing;
        fs::copy_file(xbase_test::sharedFile("rooms.dbf"), rooms, over);
        fs::copy_file(xbase_test::sharedFile("rooms.cdx"), fs::path(rooms).replace_extension(".cdx"), over);
        fs::copy_file(xbase_test::sharedFile("rooms.dbf"), bare, over);
        ASSERT_TRUE(tables.nameProductionIndex("ROOMS", fs::path(rooms).stem().string())) << tables.error;
        // The values, read by the kit without any index.
        std::unique_ptr<xbase::Table> t;
        ASSERT_EQ(xbase::Table::open(tables.kit, bare, t), xbase::kOk);
        // No tag is selected, so values fills in record order, and the expectations for BARE rely
        // on that.
        for (int rc = t->top(); rc == xbase::kOk; rc = t->skip()) {
            if (!t->deleted()) values.push_back({std::string(t->field("ROOMNAME")->raw()), t->recno()});
        }
        t->close();
        ASSERT_GT(values.size(), 30u);
    }
    ProgramResult run(const std::string& script) {
        return runProgram(
            {DBPROBE_PATH, "-m", NELVAROD_PATH, "-e", ".open data\n" + script + ".close\n"}, "", dir.path);
    }
    std::vector<std::string> cursorNames(const std::string& script) { return cursorRowTexts(run(script).out, "|"); }
    DbTempDir dir;
    std::string data;
    std::vector<Room> values;
};

TEST_F(RoomRanges, EveryOperatorInTagOrderAndAsSetsWithoutTheIndex) {
    // Some keys are the beginning of others, such as "Bay" and "Bay  5", which tests the padding.
    // Padded to 10 bytes, "Bay" sorts before "Bay  5", because at the sixth byte a blank is less
    // than '5'.
    const char* const keys[] = {"Bay  5", "Mix A", "AVID", "Transfer", "Bay", "zzz", "A"};
    std::string indexed, bare, oracleInput;
    std::vector<std::string> wantTag, wantRecord, wantSets;
    // The script's input is one name a line, then "--", then one operator and key a line with a
    // tab between. Python splits at "--" and expects exactly two parts, so no room name may end in
    // "--".
    for (const Room& v : values) oracleInput += trimmed(v.key) + "\n";
    oracleInput += "--\n";
    for (const char* op : kComparisons) {
        for (const char* key : keys) {
            const std::string where = std::string(" WHERE roomname ") + op + " '" + key + "';\n";
            indexed += "SELECT roomname FROM rooms" + where;
            bare += "SELECT roomname FROM bare" + where;
            oracleInput += std::string(op) + "\t" + key + "\n";
            std::string padded = key;
            // memcmp below reads 10 bytes from both sides, so the key is filled up to the field's
            // width. A key longer than 10 would be cut here; the longest in the list has 8.
            padded.resize(10, ' ');
            std::vector<Room> picked;
            for (const Room& v : values) {
                if (comparisonHolds(op, std::memcmp(v.key.data(), padded.data(), 10))) picked.push_back(v);
            }
            // The record-order and set texts are built before picked is sorted, since sorting
            // loses the record order.
            std::string inRecordOrder;
            std::vector<std::string> names;
            for (const Room& p : picked) {
                inRecordOrder += "|" + trimmed(p.key);
                names.push_back(trimmed(p.key));
            }
            // Sorted by the trimmed names, as the Python script sorts its rows. Names that occur
            // more than once stay in on both sides, so the counts are compared too.
            std::sort(names.begin(), names.end());
            std::string set;
            for (const std::string& n : names) set += "|" + n;
            wantSets.push_back(set);
            // Equal names are ordered by record number, as in the tag, so rooms that share a name
            // have one expected order.
            std::sort(picked.begin(), picked.end(), [](const Room& a, const Room& b) {
                const int c = std::memcmp(a.key.data(), b.key.data(), 10);
                return c != 0 ? c < 0 : a.recno < b.recno;
            });
            // Reversing after the sort turns the record numbers around as well: records 3 and 8
            // with equal keys come out as 8, 3.
            if (std::string(op) == "<" || std::string(op) == "<=") std::reverse(picked.begin(), picked.end());
            std::string inTagOrder;
            for (const Room& p : picked) inTagOrder += "|" + trimmed(p.key);
            wantTag.push_back(inTagOrder);
            wantRecord.push_back(inRecordOrder);
        }
    }
    EXPECT_EQ(cursorNames(indexed), wantTag);
    // Without an index the rows come in record order for every operator, so "<" and "<=" are not
    // reversed here.
    EXPECT_EQ(cursorNames(bare), wantRecord);
    // SQLite's sets of the same comparisons, sorted, against ours.
    const ProgramResult oracle = runProgram(
        {"/usr/bin/python3", "-c",
         "import sqlite3, sys\n"
         "names, tests = sys.stdin.read().split('--\\n')\n"
         "db = sqlite3.connect(':memory:')\n"
         "db.execute('CREATE TABLE rooms (roomname TEXT)')\n"
         "for n in names.split('\\n')[:-1]:\n"
         "    db.execute('INSERT INTO rooms VALUES (?)', (n,))\n"
         "for t in tests.split('\\n')[:-1]:\n"
         "    op, key = t.split('\\t')\n"
         "    rows = sorted(r[0] for r in db.execute('SELECT roomname FROM rooms WHERE roomname ' + op + ' ?', (key,)))\n"
         "    print(''.join('|' + r for r in rows))\n"},
        oracleInput);
    // Stops here if Python could not run or the script failed, and shows its error output instead
    // of a puzzling difference in the sets.
    ASSERT_EQ(oracle.status, 0) << oracle.err;
    std::istringstream o(oracle.out);
    std::vector<std::string> sqliteSets;
    // A comparison that selects nothing prints an empty line, which getline still returns as an
    // entry, so the sets stay in step with wantSets.
    for (std::string line; std::getline(o, line);) sqliteSets.push_back(line);
    EXPECT_EQ(sqliteSets, wantSets);
}

}  // namespace
}  // namespace dbtest
