// The dBase IV production index (.mdx) against SQLite in one run: seeking
// and fetching 1,000 rows by key in a 1,000-row table, opening and closing
// the table (and with it its production index) each time (SQLite: indexed
// look-ups of the same rows on a fresh connection), and building one tag
// over 1,000,000 records (SQLite: CREATE INDEX on the same column).
#include <benchmark/benchmark.h>

#include <string>

#include "support/xbase_index_bench.h"
#include "xbase/index_mdx.h"

namespace {

struct Mdx {
  using Driver = xbase::MdxIndexDriver;
  static constexpr const char* kFolder = "xbase_mdx_bench";
  static constexpr const char* kExt = ".mdx";
};

constexpr int kLookupRows = 1000;

int keyAt(int i) { return xbench::keyOf(i, kLookupRows); }

void BM_MdxSeek1000(benchmark::State& state) {
  static const std::string path = xbench::makeTable<Mdx>("lookup", kLookupRows, xbench::kByName);
  xbench::seekRows<Mdx>(state, path, kLookupRows, keyAt, [](xbase::Table&) { return true; });
}

void BM_SqliteSeek1000(benchmark::State& state) {
  static const std::string path = xbench::makeSqlite<Mdx>("lookup", kLookupRows, true);
  xbench::sqliteSeekRows(state, path, kLookupRows, keyAt);
}

void BM_MdxBuildTag(benchmark::State& state) { xbench::buildTag<Mdx>(state); }
void BM_SqliteCreateIndex(benchmark::State& state) { xbench::sqliteCreateIndex<Mdx>(state); }

}  // namespace

BENCHMARK(BM_MdxSeek1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteSeek1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MdxBuildTag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCreateIndex)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
