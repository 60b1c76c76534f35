// Line scan conversion against llvmpipe (OSMesa, LP_NUM_THREADS=0): the
// same 1-pixel lines of about 20 pixels, ours from the pipe node's line
// set-up through the pixel routines into a 1280 x 1024 frame store with
// host output off, GL's through glDrawArrays(GL_LINES) timed to glFinish;
// plain, and antialiased against GL_LINE_SMOOTH with blending; each side's
// fastest of five repetitions.
#include <benchmark/benchmark.h>

#include "pipe_setup.h"
#include "pixel_raster.h"
#include "support/bench_ratio.h"
#include "support/osmesa_peer.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 1024, kLines = 200'000;

// Ends (x0 y0 x1 y1) of lines of 20 pixels in every direction, inside the
// frame store.
const std::vector<float>& lineEnds() {
    static const std::vector<float> ends = [] {
        std::vector<float> v;
        std::mt19937 gen(20);
        std::uniform_real_distribution<float> x(30, kWidth - 30), y(30, kHeight - 30), angle(0, 6.2831853f);
        for (int i = 0; i < kLines; ++i) {
            const float a = angle(gen), x0 = x(gen), y0 = y(gen);
            v.insert(v.end(), {x0, y0, x0 + 20 * std::cos(a), y0 + 20 * std::sin(a)});
        }
        return v;
    }();
    return ends;
}

void drawOurs(benchmark::State& state, PixelLineSet set) {
    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight, 0);
    PixelRaster raster;
    raster.frame = reinterpret_cast<uint8_t*>(frame.data());
    raster.rowStride = kWidth * 4;
    raster.lastColumn = kWidth - 1;
    raster.lastRow = kHeight - 1;
    const PixelColour colour{0x00c08040u, 64, 128, 192};
    const std::vector<float>& ends = lineEnds();
    float out[kPipeLineSetupZWords];
    uint32_t words[kPipeLineSetupZWords];
    for (auto _ : state) {
        for (size_t i = 0; i < ends.size(); i += 4) {
            const int count = pipe_setupLine(&ends[i], &ends[i + 2], out);
            for (int w = 0; w < count; ++w) words[w] = std::bit_cast<uint32_t>(out[w]);
            pixelLines_drawMessage(raster, set, words, count, colour);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}


void drawGl(benchmark::State& state, bool smooth) {
    static bench::OsmesaPeer peer(kWidth, kHeight, 0);
    if (peer.context == nullptr) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    if (smooth) {
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_LINE_SMOOTH);
        glDisable(GL_BLEND);
    }
    glColor3f(0.25f, 0.5f, 0.75f);
    // Rows are centred on integers here, on half-integers in GL.
    std::vector<float> shifted(lineEnds());
    for (float& v : shifted) v += 0.5f;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, shifted.data());
    glFinish();
    for (auto _ : state) {
        glDrawArrays(GL_LINES, 0, kLines * 2);
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_PixelPlainLines(benchmark::State& state) { drawOurs(state, LINES_PLAIN); }
void BM_GlLines(benchmark::State& state) { drawGl(state, false); }
void BM_PixelSmoothLines(benchmark::State& state) { drawOurs(state, LINES_ANTIALIASED); }
void BM_GlSmoothLines(benchmark::State& state) { drawGl(state, true); }

// Each ratio compares the fastest of five repetitions of either side.
constexpr int kRepetitions = 5;
BENCHMARK(BM_PixelPlainLines)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_GlLines)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_PixelSmoothLines)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(BM_GlSmoothLines)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    // llvmpipe on the calling thread only.
    setenv("LP_NUM_THREADS", "0", 1);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_PixelPlainLines", "BM_GlLines", "200k plain 20-pixel lines; fastest of 5", 20);
    reporter.printRatio("BM_PixelSmoothLines", "BM_GlSmoothLines", "200k antialiased 20-pixel lines; fastest of 5",
                        20);
    benchmark::Shutdown();
    return 0;
}
