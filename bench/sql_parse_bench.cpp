// SQL parsing against SQLite's prepare: a 60-token SELECT with a
// six-predicate WHERE, built and destroyed, against sqlite3_prepare_v2 +
// sqlite3_finalize of the same text on an in-memory database holding the
// table; and 10,000 INSERT texts of 12 values against SQLite's prepare of
// the same texts.  The ratios are printed at the end.
#include "support/bench_ratio.h"

#include "sql_parse.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// 60 tokens: ten items in the select list, FROM t, and a WHERE of six
// comparisons joined by ANDs and an OR, with parentheses.
const char* kSelect =
    "SELECT a, b, c, d + 1, e * 2, f, g, h, i, 0 FROM t WHERE a = 1 AND b <> 'x' AND "
    "(c > 2.5 OR d < 7) AND e >= f + 1 AND g <= (100 * h - i)";

std::vector<std::string> insertTexts() {
    std::vector<std::string> texts;
    texts.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        std::string s = "INSERT INTO t VALUES (";
        for (int k = 0; k < 12; ++k) {
            if (k) s += ", ";
            s += k % 3 == 0 ? "'v" + std::to_string(i + k) + "'"
                 : k % 3 == 1 ? std::to_string(i * 12 + k)
                              : std::to_string(i) + "." + std::to_string(k);
        }
        texts.push_back(s + ")");
    }
    return texts;
}

sqlite3* openPeer() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    std::string create = "CREATE TABLE t (a, b, c, d, e, f, g";
    for (char c = 'h'; c <= 'l'; ++c) create += std::string(", ") + c;
    sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr);
    return db;
}

void BM_SqlParseSelect(benchmark::State& state) {
    for (auto _ : state) {
        int32_t error = 0;
        SqlStatement* s = sqlParse_statement(kSelect, &error);
        benchmark::DoNotOptimize(s);
        sqlTree_destroy(s);
    }
}

void BM_SqlitePrepareSelect(benchmark::State& state) {
    sqlite3* db = openPeer();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
        benchmark::DoNotOptimize(st);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

void BM_SqlParseInserts(benchmark::State& state) {
    const std::vector<std::string> texts = insertTexts();
    for (auto _ : state) {
        for (const std::string& t : texts) {
            int32_t error = 0;
            SqlStatement* s = sqlParse_statement(t.c_str(), &error);
            benchmark::DoNotOptimize(s);
            sqlTree_destroy(s);
        }
    }
}

void BM_SqlitePrepareInserts(benchmark::State& state) {
    const std::vector<std::string> texts = insertTexts();
    sqlite3* db = openPeer();
    for (auto _ : state) {
        for (const std::string& t : texts) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, t.c_str(), -1, &st, nullptr);
            benchmark::DoNotOptimize(st);
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
}

BENCHMARK(BM_SqlParseSelect);
BENCHMARK(BM_SqlitePrepareSelect);
BENCHMARK(BM_SqlParseInserts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlitePrepareInserts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The SELECT must parse, or the comparison means nothing.
    int32_t error = 0;
    SqlStatement* s = sqlParse_statement(kSelect, &error);
    if (s == nullptr) {
        std::fprintf(stderr, "the benchmark's SELECT does not parse (%d)\n", error);
        return 1;
    }
    sqlTree_destroy(s);
    sqlite3* db = openPeer();
    sqlite3_stmt* st = nullptr;
    const int prepared = sqlite3_prepare_v2(db, kSelect, -1, &st, nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (prepared != SQLITE_OK) {
        std::fprintf(stderr, "SQLite does not prepare the benchmark's SELECT (%d)\n", prepared);
        return 1;
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SqlParseSelect", "BM_SqlitePrepareSelect", "60-token SELECT", 20);
    reporter.printRatio("BM_SqlParseInserts", "BM_SqlitePrepareInserts", "10,000 INSERTs of 12 values", 20);
    benchmark::Shutdown();
    return 0;
}
