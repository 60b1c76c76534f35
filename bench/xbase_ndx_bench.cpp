// The dBase III index (.ndx) against SQLite in one run: seeking and fetching
// 1,000 rows by key in a 1,000-row table, opening and closing the table and
// its index file each time (SQLite: indexed look-ups of the same rows on a
// fresh connection), and building one tag over 1,000,000 records (SQLite:
// CREATE INDEX on the same column of the same rows).
#include <benchmark/benchmark.h>

#include <string>

#include "support/xbase_index_bench.h"
#include "xbase/index_ndx.h"

namespace {

struct Ndx {
  using Driver = xbase::NdxIndexDriver;
  static constexpr const char* kFolder = "xbase_ndx_bench";
  static constexpr const char* kExt = ".ndx";
};

constexpr int kLookupRows = 1000;

// Looks up keys 1..kLookupRows in key order.
int sameKey(int k) { return k; }

void BM_NdxSeek1000(benchmark::State& state) {
  static const std::string path = xbench::makeTable<Ndx>("lookup", kLookupRows, xbench::kByName);
  xbench::seekRows<Ndx>(state, path, kLookupRows, sameKey, [](xbase::Table& t) {
    return t.openIndex(xbench::benchDir<Ndx>() + "/byname.ndx") == xbase::kOk;
  });
}

void BM_SqliteSeek1000(benchmark::State& state) {
  static const std::string path = xbench::makeSqlite<Ndx>("lookup", kLookupRows, true);
  xbench::sqliteSeekRows(state, path, kLookupRows, sameKey);
}

void BM_NdxBuildTag(benchmark::State& state) { xbench::buildTag<Ndx>(state); }
void BM_SqliteCreateIndex(benchmark::State& state) { xbench::sqliteCreateIndex<Ndx>(state); }

}  // namespace

BENCHMARK(BM_NdxSeek1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteSeek1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NdxBuildTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCreateIndex)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
