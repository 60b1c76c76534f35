// The arena and the fixed-size record pools against malloc/free for 10M small
// records; prints each one's speed-up over malloc/free at the end of the run.
// The heap gives freed memory back to the system between runs (glibc's
// default), so every run pays the first touch of its pages, as a compiler run
// does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "toollib/mem.h"

namespace {

constexpr size_t kRecords = 10'000'000;
constexpr size_t kRecordSize = 16;

std::vector<void*>& slots() {
  static std::vector<void*> v(kRecords);
  return v;
}

// Every record is written once so the allocation cannot be optimised away.
inline void touch(void* p, size_t i) { std::memcpy(p, &i, sizeof i); }

// The same, and the record kept for a release one by one.
inline void touchAndKeep(void* p, size_t i) {
  touch(p, i);
  slots()[i] = p;
}

void BM_MallocFree(benchmark::State& state) {
  for (auto _ : state) {
    for (size_t i = 0; i < kRecords; ++i) touchAndKeep(std::malloc(kRecordSize), i);
    for (size_t i = 0; i < kRecords; ++i) std::free(slots()[i]);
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
    for (size_t i = 0; i < kRecords; ++i) fixedmem_free(slots()[i]);
    fixedmem_destroy(pool);
  }
}

BENCHMARK(BM_MallocFree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Arena)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PoolDestroy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PoolFreeEach)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Speed-up of each over malloc/free, not time relative to it.
  const auto& times = reporter.times();
  auto peer = times.find("BM_MallocFree");
  if (peer != times.end())
    for (const auto& [name, time] : times)
      if (name != peer->first && time > 0)
        std::printf("%-16s %.2fx faster than malloc/free (10M records of %zu bytes)\n", name.c_str(),
                    peer->second / time, kRecordSize);
  benchmark::Shutdown();
  return 0;
}
