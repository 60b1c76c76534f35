// DS_AdditionalRequest against SQLite in one run, over a 100,000-row table
// with a tag on KVLINK (FoxPro build; SQLite: an index on the column):
// 10,000 largest-link requests (sub-code 1) against sqlite3_exec of
// SELECT max(kvlink) (also with the table locked first, so that it stays
// open); 1,000 first-row queries (sub-code 4) whose condition
// on the unindexed name matches one row at a random place, against
// sqlite3_exec of the same SELECT with LIMIT 1.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "support/db_key_table.h"

namespace {

constexpr int kRows = 100000;
constexpr int kMaxLinks = 10000;
constexpr int kQueries = 1000;

std::string nameOf(int i) { return "part" + std::to_string(i); }

const bench::DbKeyTable kTable{"t", "kvlink", kRows, [](int i) { return i + 1; }, nameOf};

bench::DbKeyTableServer& server() {
    static bench::DbKeyTableServer s("dblink_bench", dbserver::dbBuild_foxPro(), kTable);
    return s;
}

bench::DbKeyTableSqlite& sqlite() {
    static bench::DbKeyTableSqlite s("dblink_bench", kTable);
    return s;
}

// The query texts: one name each, at random places (the same for both).
const std::vector<std::string>& queryTexts() {
    static const std::vector<std::string> texts = [] {
        std::mt19937 random(29);
        std::vector<std::string> t;
        for (int i = 0; i < kQueries; ++i)
            t.push_back("select name, qty from t where name = '" + nameOf(static_cast<int>(random() % kRows)) + "'");
        return t;
    }();
    return texts;
}

void BM_MaxLink(benchmark::State& st) {
    bench::DbKeyTableServer& s = server();
    if (!s.ok) st.SkipWithError("no database");
    std::vector<uint8_t> block(dbreq::kAdBlockSize[1], 0);
    dbreq::putI32(block.data(), 1);
    std::memcpy(block.data() + dbreq::kAdMaxTable, "t", 2);
    for (auto _ : st) {
        for (int i = 0; i < kMaxLinks; ++i) {
            if (s.additional(block) != 0 || dbreq::getI32(block.data() + dbreq::kAdMaxLink) != kRows) {
                st.SkipWithError("wrong largest link");
                return;
            }
        }
    }
}

// The same with the table in the locked-table list (DS_LockTable): each
// request reuses the open table and the tag nodes it has read.
void BM_MaxLinkLocked(benchmark::State& st) {
    bench::DbKeyTableServer& s = server();
    if (!s.ok) st.SkipWithError("no database");
    std::memcpy(s.record.data() + dbreq::kName, "t", 2);
    if (s.send(dbreq::DS_LockTable) != 0) st.SkipWithError("no lock");
    BM_MaxLink(st);
    s.send(dbreq::DS_CommitTransaction);
}

void BM_SqliteMaxLink(benchmark::State& st) {
    bench::DbKeyTableSqlite& q = sqlite();
    for (auto _ : st) {
        int rows = 0;
        for (int i = 0; i < kMaxLinks; ++i) sqlite3_exec(q.db, "SELECT max(kvlink) FROM t", bench::countSqliteRow, &rows, nullptr);
        benchmark::DoNotOptimize(rows);
    }
}

void BM_FirstRow(benchmark::State& st) {
    bench::DbKeyTableServer& s = server();
    if (!s.ok) st.SkipWithError("no database");
    std::vector<char> buffer(64 * 1024);
    for (auto _ : st) {
        for (const std::string& text : queryTexts()) {
            std::vector<uint8_t> block(dbreq::kAdBlockSize[4], 0);
            dbreq::putI32(block.data(), 4);
            dbreq::putPtr(block.data() + dbreq::kAdFirstBuffer, buffer.data());
            dbreq::putPtr(block.data() + dbreq::kAdFirstQuery, text.c_str());
            if (s.additional(block) != 0) {
                st.SkipWithError("query found no row");
                return;
            }
        }
    }
}

void BM_SqliteFirstRow(benchmark::State& st) {
    bench::DbKeyTableSqlite& q = sqlite();
    for (auto _ : st) {
        int rows = 0;
        for (const std::string& text : queryTexts()) {
            std::string sql = text + " LIMIT 1";
            sqlite3_exec(q.db, sql.c_str(), bench::countSqliteRow, &rows, nullptr);
        }
        if (rows != kQueries) st.SkipWithError("sqlite found other rows");
    }
}

}  // namespace

BENCHMARK(BM_MaxLink)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MaxLinkLocked)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SqliteMaxLink)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstRow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SqliteFirstRow)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_MaxLink", "BM_SqliteMaxLink", "10,000 largest-link requests; target <= 2", 18);
    reporter.printRatio("BM_MaxLinkLocked", "BM_SqliteMaxLink", "the same, the table locked first", 18);
    reporter.printRatio("BM_FirstRow", "BM_SqliteFirstRow", "1,000 first-row queries on an unindexed field; target <= 3",
                        18);
    return 0;
}
