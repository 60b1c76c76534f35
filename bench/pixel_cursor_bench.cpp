// The pixel node's cursor against memcpy: a 32 x 32 cursor moved over a
// 1280 x 1024 virtual screen with host output off (restore the old
// background, save the new one, draw the image), against copying the 66
// rows of 32 pixels it restores and saves with memcpy, row by row.
#include <benchmark/benchmark.h>

#include "node_link.h"
#include "pixel_frame.h"
#include "pixel_node.h"
#include "pixel_state.h"
#include "support/bench_ratio.h"
#include "vennadok_test.h"

#include <cstring>
#include <vector>

namespace {

// Moves a cursor to and fro between two places on the pixel node's screen and sets the time
// against plain row copies at the same places. The node side calls the handlers directly in a
// fixed order: screen size, cursor image, enable, then the timed moves. The memcpy side needs no
// node and works on its own two buffers.
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kCursor = 32;

// The vector is taken by value, so the handler gets writable words that live until the call
// returns. The opcode field stays 0, as the caller names the handler itself.
void message(PixelHandler handler, std::vector<uint32_t> words) {
    NodeMessage m{static_cast<int16_t>(words.size()), 0, words.data()};
    handler(&m);
}

void BM_CursorMove(benchmark::State& state) {
    vennadokTest_reset();
    vennadokTest_setCallLog(0);
    NODEinit(0);
    pixel_initNode();
    nodeLink.hostOutput = 0;
    // Width sits in the low half and height in the high half; with bit 15 set the first word is
    // 0x04008500, the second is 0x04000500.
    message(PNput_screen, {static_cast<uint32_t>(kWidth | 0x8000) | (static_cast<uint32_t>(kHeight) << 16),
                           static_cast<uint32_t>(kWidth) | (static_cast<uint32_t>(kHeight) << 16)});
    std::vector<uint32_t> cursor{static_cast<uint32_t>(kCursor) | (static_cast<uint32_t>(kCursor) << 16),
                                 static_cast<uint32_t>(kCursor / 2) | (static_cast<uint32_t>(kCursor / 2) << 16)};
    // One 32-bit word for each row, 34 words with the two before them; the shift runs 0 to 3,
    // giving 0xF0F0F0F0, 0x78787878, 0x3C3C3C3C, 0x1E1E1E1E and round again.
    for (int i = 0; i < kCursor; ++i) cursor.push_back(0xF0F0F0F0u >> (i & 3));
    message(PNdef_cursor, cursor);
    message(pixel_cursorEnable, {1});
    uint32_t x = 100;
    for (auto _ : state) {
        // The first move goes to 140, the next back to 100. The 40-pixel step is wider than the
        // cursor, so old and new places never overlap.
        x = x == 100 ? 140 : 100;
        pixel_moveCursor(x | (300u << 16));
        benchmark::DoNotOptimize(frameStore.frame);
    }
    NODEexit();
    vennadokTest_reset();
}

void BM_MemcpyRows(benchmark::State& state) {
    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight, 0x00336699);
    // Room for 33 rows, which the loops below need because they run up to and including kCursor.
    std::vector<uint32_t> save(static_cast<size_t>(kCursor + 1) * kCursor);
    for (auto _ : state) {
        // 33 rows restored, 33 saved.
        for (int k = 0; k <= kCursor; ++k) {
            std::memcpy(frame.data() + static_cast<size_t>(300 + k) * kWidth + 100, save.data() + k * kCursor, kCursor * 4);
        }
        for (int k = 0; k <= kCursor; ++k) {
            std::memcpy(save.data() + k * kCursor, frame.data() + static_cast<size_t>(300 + k) * kWidth + 140, kCursor * 4);
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::DoNotOptimize(save.data());
    }
}

BENCHMARK(BM_CursorMove)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_MemcpyRows)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_CursorMove", "BM_MemcpyRows", "32 x 32 cursor move, host output off", 14);
    benchmark::Shutdown();
    return 0;
}
