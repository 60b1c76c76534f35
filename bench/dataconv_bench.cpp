// Converting 64 MiB of platform data to native: big-endian longs against
// memcpy of the same bytes and a plain byte-swap loop, and arrays of
// {long, short, double} structures against memcpy. Prints each ratio at the
// end of the run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "toollib/dataconv.h"
#include "support/bench_ratio.h"

namespace {

constexpr size_t kBytes = 64u << 20;

std::vector<uint8_t>& source() {
  static std::vector<uint8_t> v = [] {
    std::vector<uint8_t> b(kBytes);
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 131 + 7);
    return b;
  }();
  return v;
}

std::vector<uint8_t>& destination() {
  static std::vector<uint8_t> v(kBytes + 64, 1);
  return v;
}

DataConverter* build(const std::vector<int32_t>& def) {
  DataConverter* c = nullptr;
  if (dataConv_buildConverter(&c, def.data(), def.size() * 4) != 0) std::abort();
  return c;
}

// An array of big-endian longs filling the 64 MiB.
DataConverter* longsConverter() {
  static DataConverter* c = build({2, DTYPE_ARRAY, 0, int32_t(kBytes / 4), 1, DTYPE_LONG, 4, ATTR_L_BE, ARRAYMEM});
  return c;
}

// sparc {long; short; double}: 16 bytes in both layouts.
DataConverter* structConverter() {
  constexpr int32_t first = FIRSTMEM | S_ALIGN(DTYPE_DOUBLE) | ARRAYMEM;
  static DataConverter* c = build({6, DTYPE_ARRAY, 0, int32_t(kBytes / 16), 5,  //
                                   DTYPE_STRUCT, 8, 0, DTYPE_DOUBLE,           //
                                   DTYPE_LONG, 8, ATTR_L_BE, first,            //
                                   DTYPE_SHORT, 2, ATTR_S_BE, ARRAYMEM,        //
                                   DTYPE_DOUBLE, 8, ATTR_D_BE, ARRAYMEM,       //
                                   DTYPE_ENDSTRUCT, 8, DTYPE_LONG, DTYPE_DOUBLE});
  return c;
}

void run(benchmark::State& state, DataConverter* c) {
  size_t size = 0;
  for (auto _ : state) {
    int rc = dataConv_run(c, DATACONV_TO_NATIVE, true, destination().data(), destination().size(), source().data(),
                          kBytes, &size);
    if (rc || size != kBytes) state.SkipWithError("conversion failed");
    benchmark::DoNotOptimize(destination().data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_Memcpy(benchmark::State& state) {
  for (auto _ : state) {
    std::memcpy(destination().data(), source().data(), kBytes);
    benchmark::DoNotOptimize(destination().data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_SwapLoop(benchmark::State& state) {
  for (auto _ : state) {
    const uint8_t* s = source().data();
    uint8_t* d = destination().data();
    for (size_t i = 0; i < kBytes; i += 4) {
      uint32_t v;
      std::memcpy(&v, s + i, 4);
      v = __builtin_bswap32(v);
      std::memcpy(d + i, &v, 4);
    }
    benchmark::DoNotOptimize(destination().data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_ConvertBigEndianLongs(benchmark::State& state) { run(state, longsConverter()); }
void BM_ConvertStructArray(benchmark::State& state) { run(state, structConverter()); }

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SwapLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ConvertBigEndianLongs)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ConvertStructArray)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("BM_ConvertBigEndianLongs", "BM_Memcpy", "64 MiB", 26);
  reporter.printRatio("BM_ConvertBigEndianLongs", "BM_SwapLoop", "64 MiB", 26);
  reporter.printRatio("BM_ConvertStructArray", "BM_Memcpy", "64 MiB", 26);
  benchmark::Shutdown();
  return 0;
}
