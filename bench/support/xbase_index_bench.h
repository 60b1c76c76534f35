// Shared pieces of the xBase index benchmarks (one suite per index kind):
// the test tables and their SQLite copies, and the seek, build and
// CREATE INDEX loops. Kind names the driver, the temp folder and the index
// file extension:
//   struct Kind { using Driver = ...; static constexpr const char* kFolder = ...;
//                 static constexpr const char* kExt = ...; };
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbench {

// XBASE_BENCH_ROWS makes a smaller build table for a quick look.
inline const int kBuildRows = [] {
  const char* e = std::getenv("XBASE_BENCH_ROWS");
  return e && std::atoi(e) > 0 ? std::atoi(e) : 1000000;
}();

template <typename Kind>
std::string benchDir() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::temp_directory_path() / Kind::kFolder).string();
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline const std::vector<xbase::FieldSpec> kFields = {
    {"ID", 'N', 10, 0}, {"NAME", 'C', 30, 0}, {"AMOUNT", 'N', 12, 2}};
inline const std::vector<xbase::TagSpec> kByName = {{"BYNAME", "NAME", "", false, false}};

// Keys in an order unlike the record order.
inline int keyOf(int i, int rows) { return static_cast<int>((static_cast<int64_t>(i) * 7919) % rows) + 1; }

inline std::string nameOf(int k) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "customer %07d", k);
  return buf;
}

template <typename Kind>
std::string makeTable(const std::string& name, int rows, const std::vector<xbase::TagSpec>& tags) {
  std::string p = benchDir<Kind>() + "/" + name + ".dbf";
  typename Kind::Driver driver;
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

inline sqlite3* openSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  return db;
}

template <typename Kind>
std::string makeSqlite(const std::string& name, int rows, bool indexed) {
  std::string p = benchDir<Kind>() + "/" + name + ".sqlite";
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

// Each iteration opens the table (and, through openIndex(table), whatever
// else the kind needs), seeks keyAt(1..lookups) on BYNAME and closes it.
template <typename Kind, typename KeyAt, typename OpenIndex>
void seekRows(benchmark::State& state, const std::string& path, int lookups, KeyAt keyAt, OpenIndex openIndex) {
  typename Kind::Driver driver;
  int64_t found = 0;
  for (auto _ : state) {
    xbase::Kit kit;
    kit.setIndexDriver(&driver);
    std::unique_ptr<xbase::Table> t;
    if (xbase::Table::open(kit, path, t) != xbase::kOk || !openIndex(*t)) {
      state.SkipWithError("open failed");
      return;
    }
    t->select(t->tag("BYNAME"));
    found = 0;
    for (int i = 1; i <= lookups; ++i) {
      int k = keyAt(i);
      if (t->seek(nameOf(k)) == xbase::kFound) found += t->field("ID")->asLong() == k;
    }
    t->close();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}

// The same look-ups in SQLite on a fresh connection each iteration.
template <typename KeyAt>
void sqliteSeekRows(benchmark::State& state, const std::string& path, int lookups, KeyAt keyAt) {
  int64_t found = 0;
  for (auto _ : state) {
    sqlite3* db = openSqlite(path);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, amount FROM t WHERE name = ?", -1, &st, nullptr);
    found = 0;
    for (int i = 1; i <= lookups; ++i) {
      int k = keyAt(i);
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

// Building the BYNAME tag over kBuildRows records.
template <typename Kind>
void buildTag(benchmark::State& state) {
  static const std::string path = makeTable<Kind>("build", kBuildRows, {});
  typename Kind::Driver driver;
  for (auto _ : state) {
    xbase::Kit kit;
    kit.setExclusive(true);
    kit.setIndexDriver(&driver);
    std::unique_ptr<xbase::Table> t;
    xbase::Table::open(kit, path, t);
    if (t->createIndex(benchDir<Kind>() + "/build" + Kind::kExt, kByName) != xbase::kOk) {
      state.SkipWithError("build failed");
      return;
    }
    t->close();
  }
  state.counters["rows"] = kBuildRows;
}

// SQLite: CREATE INDEX on the same column of the same rows.
template <typename Kind>
void sqliteCreateIndex(benchmark::State& state) {
  static const std::string path = makeSqlite<Kind>("build", kBuildRows, false);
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

}  // namespace xbench
