// The compound index (.cdx) against SQLite in one run: seeking and fetching
// 1,000 rows by key in a table of 1,000 rows (and of 100,000), opening and
// closing the table and its index each time (SQLite: indexed look-ups of
// the same rows on a fresh connection), and building one tag over
// 1,000,000 records (SQLite: CREATE INDEX on the same column of the rows).
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "support/xbase_index_bench.h"
#include "xbase/index_cdx.h"

namespace {

struct Cdx {
  using Driver = xbase::CdxIndexDriver;
  static constexpr const char* kFolder = "xbase_cdx_bench";
  static constexpr const char* kExt = ".cdx";
};

constexpr int kLookups = 1000;

// One look-up table per size, made on first use.
template <typename Make>
const std::string& tableFor(int rows, Make make) {
  static std::map<int, std::string> made;
  auto it = made.find(rows);
  if (it == made.end()) it = made.emplace(rows, make(rows)).first;
  return it->second;
}

void BM_CdxSeek1000(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  const std::string& path = tableFor(rows, [](int n) {
    return xbench::makeTable<Cdx>("lookup" + std::to_string(n), n, xbench::kByName);
  });
  xbench::seekRows<Cdx>(
      state, path, kLookups, [rows](int i) { return xbench::keyOf(i, rows); },
      [](xbase::Table&) { return true; });
}

void BM_SqliteSeek1000(benchmark::State& state) {
  int rows = static_cast<int>(state.range(0));
  const std::string& path =
      tableFor(-rows, [](int n) { return xbench::makeSqlite<Cdx>("lookup" + std::to_string(-n), -n, true); });
  xbench::sqliteSeekRows(state, path, kLookups, [rows](int i) { return xbench::keyOf(i, rows); });
}

void BM_CdxBuildTag(benchmark::State& state) { xbench::buildTag<Cdx>(state); }
void BM_SqliteCreateIndex(benchmark::State& state) { xbench::sqliteCreateIndex<Cdx>(state); }

}  // namespace

BENCHMARK(BM_CdxSeek1000)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteSeek1000)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CdxBuildTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCreateIndex)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
