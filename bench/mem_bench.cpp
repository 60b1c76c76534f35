// The arena and the fixed-size record pools against malloc/free for 10M small
// records; prints each one's speed-up over malloc/free at the end of the run.
// The records are freed one by one in the order they were made, and once
// more in a shuffled order (where each free finds its block afresh).
// The heap gives freed memory back to the system between runs (glibc's
// default), so every run pays the first touch of its pages, as a compiler run
// does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "toollib/mem.h"

namespace {

constexpr size_t kRecords = 10'000'000;
constexpr size_t kRecordSize = 16;

// The records kept for a release one by one.
std::vector<void*> slots(kRecords);

// A fixed shuffle of the record numbers.
const std::vector<uint32_t>& shuffled() {
  static const std::vector<uint32_t> order = [] {
    std::vector<uint32_t> v(kRecords);
    for (size_t i = 0; i < kRecords; ++i) v[i] = uint32_t(i);
    std::shuffle(v.begin(), v.end(), std::mt19937(11));
    return v;
  }();
  return order;
}

// Every record is written once so the allocation cannot be optimised away.
inline void touch(void* p, size_t i) { std::memcpy(p, &i, sizeof i); }

// The same, and the record kept for a release one by one.
inline void touchAndKeep(void* p, size_t i) {
  touch(p, i);
  slots[i] = p;
}

void BM_MallocFree(benchmark::State& state) {
  for (auto _ : state) {
    for (size_t i = 0; i < kRecords; ++i) touchAndKeep(std::malloc(kRecordSize), i);
    for (size_t i = 0; i < kRecords; ++i) std::free(slots[i]);
  }
}

void BM_MallocFreeShuffled(benchmark::State& state) {
  const std::vector<uint32_t>& order = shuffled();
  for (auto _ : state) {
    for (size_t i = 0; i < kRecords; ++i) touchAndKeep(std::malloc(kRecordSize), i);
    for (uint32_t i : order) std::free(slots[i]);
  }
}

void BM_Arena(benchmark::State& state) {
  for (auto _ : state) {
    for (size_t i = 0; i < kRecords; ++i) touch(toolMem_arenaAlloc(kRecordSize), i);
    toolMem_arenaFreeAll();
  }
}

void BM_PoolDestroy(benchmark::State& state) {
  for (auto _ : state) {
    FixedPool* pool = fixedmem_create(kRecordSize, 1000);
    for (size_t i = 0; i < kRecords; ++i) touch(fixedmem_alloc(pool), i);
    fixedmem_destroy(pool);
  }
}

void BM_PoolFreeEach(benchmark::State& state) {
  for (auto _ : state) {
    FixedPool* pool = fixedmem_create(kRecordSize, 1000);
    for (size_t i = 0; i < kRecords; ++i) touchAndKeep(fixedmem_alloc(pool), i);
    for (size_t i = 0; i < kRecords; ++i) fixedmem_free(slots[i]);
    fixedmem_destroy(pool);
  }
}

void BM_PoolFreeShuffled(benchmark::State& state) {
  const std::vector<uint32_t>& order = shuffled();
  for (auto _ : state) {
    FixedPool* pool = fixedmem_create(kRecordSize, 1000);
    for (size_t i = 0; i < kRecords; ++i) touchAndKeep(fixedmem_alloc(pool), i);
    for (uint32_t i : order) fixedmem_free(slots[i]);
    fixedmem_destroy(pool);
  }
}

BENCHMARK(BM_MallocFree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Arena)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PoolDestroy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PoolFreeEach)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MallocFreeShuffled)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PoolFreeShuffled)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Speed-up of each over malloc/free, not time relative to it.
  const auto& times = reporter.times();
  auto speedUp = [&](const char* ours, const char* peer, const char* what) {
    auto a = times.find(ours), b = times.find(peer);
    if (a != times.end() && b != times.end() && a->second > 0)
      std::printf("%-19s %.2fx faster than malloc/free (10M records of %zu bytes%s)\n", ours,
                  b->second / a->second, kRecordSize, what);
  };
  speedUp("BM_Arena", "BM_MallocFree", "");
  speedUp("BM_PoolDestroy", "BM_MallocFree", "");
  speedUp("BM_PoolFreeEach", "BM_MallocFree", "");
  speedUp("BM_PoolFreeShuffled", "BM_MallocFreeShuffled", ", freed in shuffled order");
  benchmark::Shutdown();
  return 0;
}
