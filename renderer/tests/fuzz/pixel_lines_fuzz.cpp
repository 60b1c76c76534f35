// Fuzz target of the line and point messages: the bytes as the words of
// opcode 228 for every line set, and of opcodes 200 and 204, drawn into a
// small frame store with a depth buffer; nothing may be written past it.
#include "pixel_raster.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 17, kHeight = 13, kGuard = 2, kStride = kWidth + 2 * kGuard;
constexpr uint32_t kGuardWord = 0x5a5a5a5au;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint32_t> words(size / 4 + 1, 0);
    if (size > 0) std::memcpy(words.data(), data, size);
    const int count = static_cast<int>(size / 4);
    std::vector<uint32_t> frame(kStride * (kHeight + 2 * kGuard), kGuardWord);
    std::vector<uint32_t> depth(frame.size(), kGuardWord);
    for (int k = 0; k < kHeight; ++k) {
        for (int x = 0; x < kWidth; ++x) depth[(k + kGuard) * kStride + x + kGuard] = 0x3f800000u;  // 1.0
    }
    PixelRaster raster;
    raster.frame = reinterpret_cast<uint8_t*>(&frame[kGuard * kStride + kGuard]);
    raster.rowStride = kStride * 4;
    raster.depth = reinterpret_cast<uint8_t*>(&depth[kGuard * kStride + kGuard]);
    raster.depthStride = kStride * 4;
    raster.lastColumn = kWidth - 1;
    raster.lastRow = kHeight - 1;
    const PixelColour colour{0x00ff8040u, 64, 128, 255};
    for (PixelLineSet set : {LINES_PLAIN, LINES_DEPTH, LINES_ANTIALIASED, LINES_ANTIALIASED_DEPTH}) {
        pixelLines_drawMessage(raster, set, words.data(), count, colour);
    }
    for (PixelPointKind kind : {POINT_PLAIN, POINT_DEPTH, POINT_ANTIALIASED, POINT_ANTIALIASED_DEPTH}) {
        pixelPoints_drawMessage(raster, kind, words.data(), count, colour);
    }
    pixelPoints_drawColoured(raster, words.data(), count);
    for (int k = 0; k < kHeight + 2 * kGuard; ++k) {
        for (int x = 0; x < kStride; ++x) {
            const bool inside = k >= kGuard && k < kGuard + kHeight && x >= kGuard && x < kGuard + kWidth;
            const size_t i = static_cast<size_t>(k) * kStride + x;
            if (!inside && (frame[i] != kGuardWord || depth[i] != kGuardWord)) std::abort();
        }
    }
    return 0;
}
