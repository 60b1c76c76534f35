// Index upkeep by page against SQLite in one run: 10,000 single-record
// appends in shared mode to a table of 1,000,000 records with one index (each
// append takes and releases the index lock itself), for the .ndx, .mdx and
// .cdx kinds, against 10,000 autocommit inserts into an indexed SQLite table
// of 1,000,000 rows (both without syncing: PRAGMA synchronous=OFF). The same
// appends to tables of 100,000 records show how the cost per append grows
// with the index. XBASE_BENCH_ROWS makes the large tables smaller.
// The tables are kept in the temporary folder between runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/bench_ratio.h"
#include "support/xbase_index_bench.h"
#include "xbase/index_cdx.h"
#include "xbase/index_mdx.h"
#include "xbase/index_ndx.h"

namespace {

// XBASE_BENCH_APPENDS: fewer appends for a quick look.
const int kAppends = [] {
  const char* e = std::getenv("XBASE_BENCH_APPENDS");
  return e && std::atoi(e) > 0 ? std::atoi(e) : 10000;
}();
constexpr int kSmallRows = 100000;

struct Ndx {
  using Driver = xbase::NdxIndexDriver;
  static constexpr const char* kFolder = "xbase_append_bench_ndx";
  static constexpr const char* kExt = ".ndx";
};
struct Mdx {
  using Driver = xbase::MdxIndexDriver;
  static constexpr const char* kFolder = "xbase_append_bench_mdx";
  static constexpr const char* kExt = ".mdx";
};
struct Cdx {
  using Driver = xbase::CdxIndexDriver;
  static constexpr const char* kFolder = "xbase_append_bench_cdx";
  static constexpr const char* kExt = ".cdx";
};

// Each run appends to a fresh copy of the table and its index, made once
// (records first, then the index built over them).
template <typename Kind>
std::string freshCopy(int rows) {
  const std::string dir = xbench::benchDir<Kind>();
  const std::string name = dir + "/base" + std::to_string(rows);
  if (!std::filesystem::exists(name + Kind::kExt)) {
    std::string table = xbench::makeTable<Kind>("base" + std::to_string(rows), rows, {});
    typename Kind::Driver driver;
    xbase::Kit kit;
    kit.setExclusive(true);
    kit.setIndexDriver(&driver);
    std::unique_ptr<xbase::Table> t;
    xbase::Table::open(kit, table, t);
    t->createIndex(name + Kind::kExt, xbench::kByName);
    t->close();
  }
  const auto over = std::filesystem::copy_options::overwrite_existing;
  std::filesystem::copy_file(name + ".dbf", dir + "/run.dbf", over);
  std::filesystem::copy_file(name + Kind::kExt, dir + "/run" + Kind::kExt, over);
  return dir + "/run";
}

template <typename Kind>
void appendRows(benchmark::State& state, int rows) {
  typename Kind::Driver driver;
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = freshCopy<Kind>(rows);
    xbase::Kit kit;  // shared use: every append locks and unlocks
    kit.setIndexDriver(&driver);
    kit.setAutoOpenIndexes(false);
    std::unique_ptr<xbase::Table> t;
    bool ok = xbase::Table::open(kit, path + ".dbf", t) == xbase::kOk &&
              t->openIndex(path + Kind::kExt) == xbase::kOk;
    if (!ok || t->indexCount() != 1) {
      state.SkipWithError("open failed");
      return;
    }
    state.ResumeTiming();
    for (int i = 1; i <= kAppends; ++i) {
      int k = xbench::keyOf(i, kAppends) + rows;
      t->appendStart();
      t->field("ID")->assignLong(k);
      t->field("NAME")->assign(xbench::nameOf(k));
      t->field("AMOUNT")->assignLong(k % 1000);
      if (t->append() != xbase::kOk) {
        state.SkipWithError("append failed");
        return;
      }
    }
    state.PauseTiming();
    t->close();
    state.ResumeTiming();
  }
  state.counters["appends"] = kAppends;
}

void sqliteInserts(benchmark::State& state, int rows) {
  static std::string base;
  if (base.empty()) base = xbench::makeSqlite<Cdx>("base" + std::to_string(rows), rows, true);
  for (auto _ : state) {
    state.PauseTiming();
    std::string path = xbench::benchDir<Cdx>() + "/run.sqlite";
    std::filesystem::copy_file(base, path, std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = xbench::openSqlite(path);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &st, nullptr);
    state.ResumeTiming();
    for (int i = 1; i <= kAppends; ++i) {
      int k = xbench::keyOf(i, kAppends) + rows;
      std::string n = xbench::nameOf(k);
      sqlite3_bind_int(st, 1, k);
      sqlite3_bind_text(st, 2, n.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, k % 1000);
      if (sqlite3_step(st) != SQLITE_DONE) {
        state.SkipWithError("insert failed");
        break;
      }
      sqlite3_reset(st);
    }
    state.PauseTiming();
    sqlite3_finalize(st);
    sqlite3_close(db);
    state.ResumeTiming();
  }
  state.counters["appends"] = kAppends;
}

}  // namespace

int main(int argc, char** argv) {
  const int large = xbench::kBuildRows;
  auto reg = [](const char* name, auto fn) {
    benchmark::RegisterBenchmark(name, fn)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
  };
  reg("NdxAppendLarge", [large](benchmark::State& s) { appendRows<Ndx>(s, large); });
  reg("NdxAppendSmall", [](benchmark::State& s) { appendRows<Ndx>(s, kSmallRows); });
  reg("MdxAppendLarge", [large](benchmark::State& s) { appendRows<Mdx>(s, large); });
  reg("MdxAppendSmall", [](benchmark::State& s) { appendRows<Mdx>(s, kSmallRows); });
  reg("CdxAppendLarge", [large](benchmark::State& s) { appendRows<Cdx>(s, large); });
  reg("CdxAppendSmall", [](benchmark::State& s) { appendRows<Cdx>(s, kSmallRows); });
  reg("SqliteInsertLarge", [large](benchmark::State& s) { sqliteInserts(s, large); });
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n");
  for (const char* kind : {"Ndx", "Mdx", "Cdx"}) {
    std::string large = std::string(kind) + "AppendLarge", small = std::string(kind) + "AppendSmall";
    reporter.printRatio(large.c_str(), "SqliteInsertLarge", "10,000 shared appends, one index; fastest of 3", 16);
    reporter.printRatio(large.c_str(), small.c_str(), "growth of the append cost with the table; fastest of 3", 16);
  }
  benchmark::Shutdown();
  return 0;
}
