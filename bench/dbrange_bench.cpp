// Index ranges of the database server against SQLite in one run, over
// 1,000,000 rows with one integer tag (FoxPro build; SQLite: an index on
// the same column): 1,000 single-key SELECTs (open cursor, fetch, close),
// each a new statement text, against sqlite3_exec of the same texts; a
// cursor over WHERE n >= a AND n < b selecting 1% of the rows; an UPDATE of
// 1,000 records found by key.  Each statement opens its table and reads
// the tag's nodes on its way, so each is also timed with the table locked
// first (DS_LockTable), when it stays open with the nodes it has read.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "support/db_key_table.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kSelects = 1000;
constexpr int kRangeFrom = 400000;
constexpr int kRangeTo = kRangeFrom + kRows / 100;

// The key of record i: every number 0..kRows-1 once, not in record order.
int keyOf(int i) { return static_cast<int>((static_cast<long long>(i) * 7919) % kRows); }

const bench::DbKeyTable kTable{"r", "n", kRows, keyOf, [](int i) { return "part" + std::to_string(i % 1000); }};

bench::DbKeyTableServer& server() {
    static bench::DbKeyTableServer s("dbrange_bench", dbserver::dbBuild_foxPro(), kTable);
    return s;
}

bench::DbKeyTableSqlite& sqlite() {
    static bench::DbKeyTableSqlite s("dbrange_bench", kTable);
    return s;
}

const std::vector<std::string>& selectTexts() {
    static const std::vector<std::string> texts = [] {
        std::mt19937 random(28);
        std::vector<std::string> t;
        for (int i = 0; i < kSelects; ++i)
            t.push_back("SELECT * FROM r WHERE n = " + std::to_string(random() % kRows));
        return t;
    }();
    return texts;
}

const std::string kRange =
    "SELECT * FROM r WHERE n >= " + std::to_string(kRangeFrom) + " AND n < " + std::to_string(kRangeTo);
const std::string kUpdate = "UPDATE r SET qty = qty + 1 WHERE n >= 700000 AND n < 701000";

void keySelects(benchmark::State& st, bench::DbKeyTableServer& s) {
    for (auto _ : st) {
        for (const std::string& text : selectTexts()) {
            if (s.cursor(text, 10) != 1) {
                st.SkipWithError("not one row");
                return;
            }
        }
    }
}

void BM_KeySelects(benchmark::State& st) {
    bench::DbKeyTableServer& s = server();
    if (!s.ok) st.SkipWithError("no database");
    keySelects(st, s);
}

// Runs a benchmark with the table in the locked-table list (DS_LockTable):
// each statement reuses the open table and the tag nodes it has read.
template <void (*Run)(benchmark::State&)>
void locked(benchmark::State& st) {
    bench::DbKeyTableServer& s = server();
    std::memcpy(s.record.data() + dbreq::kName, "r", 2);
    if (!s.ok || s.send(dbreq::DS_LockTable) != 0) st.SkipWithError("no lock");
    Run(st);
    s.send(dbreq::DS_CommitTransaction);
}

void BM_SqliteKeySelects(benchmark::State& st) {
    bench::DbKeyTableSqlite& q = sqlite();
    for (auto _ : st) {
        int rows = 0;
        for (const std::string& text : selectTexts()) sqlite3_exec(q.db, text.c_str(), bench::countSqliteRow, &rows, nullptr);
        if (rows != kSelects) st.SkipWithError("sqlite found other rows");
    }
}

void BM_RangeOnePercent(benchmark::State& st) {
    bench::DbKeyTableServer& s = server();
    if (!s.ok) st.SkipWithError("no database");
    for (auto _ : st) {
        if (s.cursor(kRange, kRows) != kRangeTo - kRangeFrom) st.SkipWithError("wrong row count");
    }
}

void BM_SqliteRangeOnePercent(benchmark::State& st) {
    bench::DbKeyTableSqlite& q = sqlite();
    for (auto _ : st) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(q.db, kRange.c_str(), -1, &s, nullptr);
        size_t bytes = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < 3; ++c) bytes += static_cast<size_t>(sqlite3_column_bytes(s, c));
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_UpdateByKey(benchmark::State& st) {
    bench::DbKeyTableServer& s = server();
    if (!s.ok) st.SkipWithError("no database");
    for (auto _ : st) {
        if (s.statement(kUpdate) != 0) st.SkipWithError("update failed");
    }
}

void BM_SqliteUpdateByKey(benchmark::State& st) {
    bench::DbKeyTableSqlite& q = sqlite();
    for (auto _ : st) sqlite3_exec(q.db, kUpdate.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace

BENCHMARK(BM_KeySelects)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(locked<BM_KeySelects>)->Name("BM_KeySelectsLocked")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteKeySelects)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RangeOnePercent)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(locked<BM_RangeOnePercent>)->Name("BM_RangeOnePercentLocked")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteRangeOnePercent)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UpdateByKey)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(locked<BM_UpdateByKey>)->Name("BM_UpdateByKeyLocked")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteUpdateByKey)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_KeySelects", "BM_SqliteKeySelects", "1,000 single-key SELECTs; target <= 5", 20);
    reporter.printRatio("BM_KeySelectsLocked", "BM_SqliteKeySelects", "the same, the table locked first", 20);
    reporter.printRatio("BM_RangeOnePercent", "BM_SqliteRangeOnePercent", "n >= a AND n < b, 1% of the rows; target <= 2",
                        20);
    reporter.printRatio("BM_RangeOnePercentLocked", "BM_SqliteRangeOnePercent", "the same, the table locked first", 24);
    reporter.printRatio("BM_UpdateByKey", "BM_SqliteUpdateByKey", "UPDATE of 1,000 records found by key; target <= 3",
                        20);
    reporter.printRatio("BM_UpdateByKeyLocked", "BM_SqliteUpdateByKey", "the same, the table locked first", 24);
    return 0;
}
