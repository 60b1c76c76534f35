// The AVL tree against std::multiset (insert then find 200k random 32-bit
// keys with duplicates) and the quicksort against glibc qsort (1M random
// 16-byte records); prints each one's time relative to its peer at the end
// of the run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "toollib/containers.h"

namespace {

constexpr size_t kKeys = 200'000;
constexpr size_t kRecords = 1'000'000;

struct Record {
  int32_t key;
  int32_t payload[3];
};

const std::vector<int32_t>& keys() {
  static std::vector<int32_t> v = [] {
    std::mt19937 rng(1);
    std::vector<int32_t> k(kKeys);
    for (int32_t& x : k) x = static_cast<int32_t>(rng() % (kKeys / 2));  // duplicates occur
    return k;
  }();
  return v;
}

const std::vector<Record>& records() {
  static std::vector<Record> v = [] {
    std::mt19937 rng(2);
    std::vector<Record> r(kRecords);
    for (Record& x : r) x = {static_cast<int32_t>(rng()), {1, 2, 3}};
    return r;
  }();
  return v;
}

void BM_AvlTree(benchmark::State& state) {
  std::vector<int32_t> items = keys();
  for (auto _ : state) {
    AvlTree tree;
    avlTree_init(&tree, AVL_INT32 | AVL_DUPLICATES, nullptr);
    for (int32_t& k : items) avlTree_insert(&tree, &k, 0);
    size_t found = 0;
    for (int32_t& k : items) found += avlTree_find(&tree, &k) != nullptr;
    benchmark::DoNotOptimize(found);
    avlTree_freeAll(&tree, nullptr, nullptr);
  }
}

void BM_StdMultiset(benchmark::State& state) {
  const std::vector<int32_t>& items = keys();
  for (auto _ : state) {
    std::multiset<int32_t> tree;
    for (int32_t k : items) tree.insert(k);
    size_t found = 0;
    for (int32_t k : items) found += tree.find(k) != tree.end();
    benchmark::DoNotOptimize(found);
  }
}

int byKey(const void* a, const void* b, void*) {
  int32_t x = static_cast<const Record*>(a)->key, y = static_cast<const Record*>(b)->key;
  return (x > y) - (x < y);
}

int byKeyPlain(const void* a, const void* b) { return byKey(a, b, nullptr); }

void BM_QuickSort(benchmark::State& state) {
  std::vector<Record> data;
  for (auto _ : state) {
    state.PauseTiming();
    data = records();
    state.ResumeTiming();
    sortUtil_quickSort(data.data(), &data.back(), sizeof(Record), byKey, nullptr);
    benchmark::DoNotOptimize(data.data());
  }
}

void BM_GlibcQsort(benchmark::State& state) {
  std::vector<Record> data;
  for (auto _ : state) {
    state.PauseTiming();
    data = records();
    state.ResumeTiming();
    std::qsort(data.data(), data.size(), sizeof(Record), byKeyPlain);
    benchmark::DoNotOptimize(data.data());
  }
}

BENCHMARK(BM_AvlTree)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StdMultiset)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_QuickSort)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GlibcQsort)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("BM_AvlTree", "BM_StdMultiset", "insert + find of 200k keys", 12);
  reporter.printRatio("BM_QuickSort", "BM_GlibcQsort", "1M records of 16 bytes", 12);
  benchmark::Shutdown();
  return 0;
}
