// The dBase III index (.ndx) against SQLite in one run: seeking and fetching
// 1,000 rows by key in a 1,000-row table, opening and closing the table and
// its index file each time (SQLite: indexed look-ups of the same rows on a
// fresh connection), and building one tag over 1,000,000 records (SQLite:
// CREATE INDEX on the same column of the same rows).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "xbase/index_ndx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace {

// XBASE_BENCH_ROWS makes a smaller build table for a quick look.
const int kBuildRows = [] {
  const char* e = std::getenv("XBASE_BENCH_ROWS");
  return e && std::atoi(e) > 0 ? std::atoi(e) : 1000000;
}();
constexpr int kLookupRows = 1000;

std::string benchDir() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / "xbase_ndx_bench").string();
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

const std::vector<xbase::FieldSpec> kFields = {{"ID", 'N', 10, 0}, {"NAME", 'C', 30, 0}, {"AMOUNT", 'N', 12, 2}};

// Keys in an order unlike the record order.
int keyOf(int i, int rows) { return static_cast<int>((static_cast<int64_t>(i) * 7919) % rows) + 1; }

std::string nameOf(int k) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "customer %07d", k);
  return buf;
}

std::string makeTable(const std::string& name, int rows, const std::vector<xbase::TagSpec>& tags) {
  std::string p = benchDir() + "/" + name + ".dbf";
  xbase::NdxIndexDriver driver;
  xbase::Kit kit;
  kit.setExclusive(true);
  kit.setIndexDriver(&driver);
  std::unique_ptr<xbase::Table> t;
  xbase::Table::create(kit, p, kFields, tags, t);
  for (int i = 1; i <= rows; ++i) {
    int k = keyOf(i, rows);
    t->appendStart();
    t->field("ID")->assignLong(k);
    t->field("NAME")->assign(nameOf(k));
    t->field("AMOUNT")->assignLong(k % 1000);
    t->append();
  }
  t->close();
  return p;
}

sqlite3* openSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  return db;
}

std::string makeSqlite(const std::string& name, int rows, bool indexed) {
  std::string p = benchDir() + "/" + name + ".sqlite";
  std::filesystem::remove(p);
  sqlite3* db = openSqlite(p);
  sqlite3_exec(db, "CREATE TABLE t (id INTEGER, name TEXT, amount REAL); BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &st, nullptr);
  for (int i = 1; i <= rows; ++i) {
    int k = keyOf(i, rows);
    std::string n = nameOf(k);
    sqlite3_bind_int(st, 1, k);
    sqlite3_bind_text(st, 2, n.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(st, 3, k % 1000);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  if (indexed) sqlite3_exec(db, "CREATE INDEX byname ON t(name)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return p;
}

void BM_NdxSeek1000(benchmark::State& state) {
  static const std::string path =
      makeTable("lookup", kLookupRows, {{"BYNAME", "NAME", "", false, false}});
  xbase::NdxIndexDriver driver;
  int64_t found = 0;
  for (auto _ : state) {
    xbase::Kit kit;
    kit.setIndexDriver(&driver);
    std::unique_ptr<xbase::Table> t;
    if (xbase::Table::open(kit, path, t) != xbase::kOk || t->openIndex(benchDir() + "/byname.ndx") != xbase::kOk) {
      state.SkipWithError("open failed");
      return;
    }
    t->select(t->tag("BYNAME"));
    found = 0;
    for (int k = 1; k <= kLookupRows; ++k)
      if (t->seek(nameOf(k)) == xbase::kFound) found += t->field("ID")->asLong() == k;
    t->close();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}

void BM_SqliteSeek1000(benchmark::State& state) {
  static const std::string path = makeSqlite("lookup", kLookupRows, true);
  int64_t found = 0;
  for (auto _ : state) {
    sqlite3* db = openSqlite(path);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, amount FROM t WHERE name = ?", -1, &st, nullptr);
    found = 0;
    for (int k = 1; k <= kLookupRows; ++k) {
      std::string n = nameOf(k);
      sqlite3_bind_text(st, 1, n.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) found += sqlite3_column_int(st, 0) == k;
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}

void BM_NdxBuildTag(benchmark::State& state) {
  static const std::string path = makeTable("build", kBuildRows, {});
  xbase::NdxIndexDriver driver;
  for (auto _ : state) {
    xbase::Kit kit;
    kit.setExclusive(true);
    kit.setIndexDriver(&driver);
    std::unique_ptr<xbase::Table> t;
    xbase::Table::open(kit, path, t);
    if (t->createIndex(benchDir() + "/build.ndx", {{"BYNAME", "NAME", "", false, false}}) != xbase::kOk) {
      state.SkipWithError("build failed");
      return;
    }
    t->close();
  }
  state.counters["rows"] = kBuildRows;
}

void BM_SqliteCreateIndex(benchmark::State& state) {
  static const std::string path = makeSqlite("build", kBuildRows, false);
  sqlite3* db = openSqlite(path);
  for (auto _ : state) {
    sqlite3_exec(db, "CREATE INDEX byname ON t(name)", nullptr, nullptr, nullptr);
    state.PauseTiming();
    sqlite3_exec(db, "DROP INDEX byname", nullptr, nullptr, nullptr);
    state.ResumeTiming();
  }
  sqlite3_close(db);
  state.counters["rows"] = kBuildRows;
}

}  // namespace

BENCHMARK(BM_NdxSeek1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteSeek1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NdxBuildTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCreateIndex)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
