// The renderer's row output against memcpy: a 1280 x 1024 frame pushed row
// by row through the put-row adapter into a host view's canvas (call log
// off), against copying the same bytes with memcpy.
#include <benchmark/benchmark.h>

#include "art_glue.h"
#include "art_state.h"
#include "support/bench_ratio.h"
#include "vennadok_test.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

std::vector<uint32_t>& frame() {
    static std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0x00336699);
    return pixels;
}

void BM_PutRows(benchmark::State& state) {
    vennadokTest_reset();
    vennadokTest_setCallLog(0);
    vennadokTest_openView(0, kWidth, kHeight);
    artGlue.drawingTarget = zelWindow_viewWindowGet(0);
    artState.viewports[artState.current] = {};
    const uint32_t* pixels = frame().data();
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) art_putRow(0, 0, y, kWidth, pixels + static_cast<size_t>(y) * kWidth);
    }
    benchmark::DoNotOptimize(vennadokTest_canvas(artGlue.drawingTarget, nullptr, nullptr));
    vennadokTest_reset();
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint32_t> canvas(frame().size());
    for (auto _ : state) {
        std::memcpy(canvas.data(), frame().data(), canvas.size() * 4);
        benchmark::DoNotOptimize(canvas.data());
    }
}

BENCHMARK(BM_PutRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_PutRows", "BM_Memcpy", "one 1280 x 1024 frame", 12);
    benchmark::Shutdown();
    return 0;
}
