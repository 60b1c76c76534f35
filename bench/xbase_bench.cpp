// xBase kit against SQLite in one run: a filtered scan (one numeric
// comparison) over 1,000,000 records of 72 bytes, and 20,000 appends one
// request at a time (SQLite: autocommit inserts with synchronous off).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "xbase/kit.h"
#include "xbase/query.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace {

// XBASE_BENCH_ROWS makes a smaller table for a quick look.
const int kRows = [] {
  const char* e = std::getenv("XBASE_BENCH_ROWS");
  return e && std::atoi(e) > 0 ? std::atoi(e) : 1000000;
}();

std::string benchDir() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "xbase_bench").string();
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// NAME C30, ID N10, AMOUNT N12.2, CODE C11, DAY D8: 1 + 71 = 72 bytes.
const std::vector<xbase::FieldSpec> kFields = {
    {"ID", 'N', 10, 0}, {"NAME", 'C', 30, 0}, {"AMOUNT", 'N', 12, 2}, {"CODE", 'C', 11, 0}, {"DAY", 'D', 8, 0}};

double amountOf(int i) { return (i * 7919 % 100000) / 100.0; }

// Inserts row i of the test data through a prepared five-column INSERT.
void insertRow(sqlite3_stmt* st, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "customer %d", i);
  sqlite3_bind_int(st, 1, i);
  sqlite3_bind_text(st, 2, buf, -1, SQLITE_TRANSIENT);
  sqlite3_bind_double(st, 3, amountOf(i));
  sqlite3_bind_text(st, 4, i % 2 ? "ODD" : "EVEN", -1, SQLITE_STATIC);
  sqlite3_step(st);
  sqlite3_reset(st);
}

void fillRecord(xbase::Table& t, int i) {
  char buf[64];
  t.appendStart();
  t.field("ID")->assignLong(i);
  std::snprintf(buf, sizeof buf, "customer %d", i);
  t.field("NAME")->assign(buf);
  std::snprintf(buf, sizeof buf, "%12.2f", amountOf(i));
  t.field("AMOUNT")->assign(buf);
  t.field("CODE")->assign(i % 2 ? "ODD" : "EVEN");
  t.field("DAY")->assign("20240101");
}

const std::string& scanTable() {
  static const std::string path = [] {
    std::string p = benchDir() + "/scan.dbf";
    xbase::Kit kit;
    kit.setExclusive(true);
    std::unique_ptr<xbase::Table> t;
    xbase::Table::create(kit, p, kFields, {}, t);
    for (int i = 1; i <= kRows; ++i) {
      fillRecord(*t, i);
      t->append();
    }
    return p;
  }();
  return path;
}

sqlite3* openSqlite(const std::string& path, bool fresh) {
  if (fresh) std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  return db;
}

const std::string& scanDb() {
  static const std::string path = [] {
    std::string p = benchDir() + "/scan.sqlite";
    sqlite3* db = openSqlite(p, true);
    sqlite3_exec(db,
                 "CREATE TABLE t (id INTEGER, name TEXT, amount REAL, code TEXT, day TEXT);"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, '20240101')", -1, &st, nullptr);
    for (int i = 1; i <= kRows; ++i) {
      insertRow(st, i);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return p;
  }();
  return path;
}

void BM_XbaseFilteredScan(benchmark::State& state) {
  xbase::Kit kit;
  std::unique_ptr<xbase::Table> t;
  if (xbase::Table::open(kit, scanTable(), t) != xbase::kOk) {
    state.SkipWithError("open failed");
    return;
  }
  xbase::Query q(*t);
  q.setFilter("AMOUNT > 500");
  int64_t n = 0;
  for (auto _ : state) {
    n = 0;
    for (int rc = q.first(); rc == xbase::kOk; rc = q.next()) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.counters["rows"] = static_cast<double>(n);
}

void BM_SqliteFilteredScan(benchmark::State& state) {
  sqlite3* db = openSqlite(scanDb(), false);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM t WHERE amount > 500", -1, &st, nullptr);
  int64_t n = 0;
  for (auto _ : state) {
    sqlite3_step(st);
    n = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    benchmark::DoNotOptimize(n);
  }
  state.counters["rows"] = static_cast<double>(n);
  sqlite3_finalize(st);
  sqlite3_close(db);
}

constexpr int kAppends = 20000;

void BM_XbaseAppend(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    xbase::Kit kit;
    std::unique_ptr<xbase::Table> t;
    xbase::Table::create(kit, benchDir() + "/append.dbf", kFields, {}, t);
    state.ResumeTiming();
    for (int i = 1; i <= kAppends; ++i) {
      fillRecord(*t, i);
      t->append();
    }
  }
}

void BM_SqliteAppend(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    sqlite3* db = openSqlite(benchDir() + "/append.sqlite", true);
    sqlite3_exec(db, "CREATE TABLE t (id INTEGER, name TEXT, amount REAL, code TEXT, day TEXT)", nullptr,
                 nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, '20240101')", -1, &st, nullptr);
    state.ResumeTiming();
    for (int i = 1; i <= kAppends; ++i) {
      insertRow(st, i);
    }
    state.PauseTiming();
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_XbaseFilteredScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteFilteredScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XbaseAppend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteAppend)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
