// Pixel transfers of the command table: writing pixels into the frame store
// (slot 106) and reading a row back (slot 108, get_scan_line), in messages
// of at most 254 and 256 pixels.
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "vennadok.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int OP_FORMAT = 28;
constexpr int OP_ROW = 60;
constexpr int OP_READ = 64;
constexpr int kRowPixels = 254;
constexpr int kReadPixels = 256;

const ViewportRecord& viewport() { return artState.viewports[artState.current]; }

// Format 2 travels as frame-order words (red in byte 0), one a pixel, like
// the other formats; the node's row handler takes one word a pixel.
void writePixels(int32_t x, int32_t y, const void* pixels, int32_t count, int32_t format) {
    artSend(OP_FORMAT, {static_cast<uint32_t>(format)});
    if (pixels == nullptr || count <= 0) return;
    if (format != 1 && format != 2 && format != 14 && format != 15) return;
    x -= viewport().x0;
    y -= viewport().y0;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    for (int32_t done = 0; done < count; done += kRowPixels) {
        const int32_t n = std::min(kRowPixels, count - done);
        uint32_t* place = artReserve(OP_ROW, 4 * (n + 1));
        if (place == nullptr) return;
        place[0] = artHalves(x + done, y);
        if (format == 2) {
            const uint8_t* p = bytes + static_cast<size_t>(done) * 3;
            for (int32_t i = 0; i < n; ++i, p += 3) {
                place[1 + i] = p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
            }
        } else {
            std::memcpy(place + 1, bytes + static_cast<size_t>(done) * 4, static_cast<size_t>(n) * 4);
        }
        artSendReserved();
    }
}

int32_t getScanLine(int32_t x, int32_t y, void* out, int32_t count, int32_t format) {
    artSend(OP_FORMAT, {static_cast<uint32_t>(format)});
    if (format != 1 && format != 2 && format != 11 && format != 15) {
        std::fprintf(operSys_getStderr(), "get_scan_line: cannot get requested format\n");
        return 0;
    }
    if (out == nullptr) return 0;
    // The row ends at the screen's last column.
    if (static_cast<int64_t>(x) + count - 1 > ARTscreen_x) count = ARTscreen_x - x + 1;
    if (count <= 0) return 0;
    std::vector<uint32_t> words(static_cast<size_t>(count), 0);
    const int32_t lx = x - viewport().x0, ly = y - viewport().y0;
    for (int32_t done = 0; done < count; done += kReadPixels) {
        const int32_t n = std::min(kReadPixels, count - done);
        artSend(OP_READ, {artHalves(lx + done, ly), static_cast<uint32_t>(n)});
        const ArtReply reply = artReceive(OP_READ, "get_scan_line");
        const int32_t got = std::clamp(reply.wordCount, 0, n);
        std::copy(reply.words, reply.words + got, words.begin() + done);
        artRelease();
    }
    auto* bytes = static_cast<uint8_t*>(out);
    switch (format) {
        case 2:
            for (int32_t i = 0; i < count; ++i) {
                for (int c = 0; c < 3; ++c) bytes[3 * i + c] = static_cast<uint8_t>(words[i] >> (8 * c));
            }
            return count;
        case 11:
            // The reds of the row, then its greens, then its blues.
            for (int c = 0; c < 3; ++c) {
                for (int32_t i = 0; i < count; ++i) bytes[c * count + i] = static_cast<uint8_t>(words[i] >> (8 * c));
            }
            // Whole words: the rest of the last one is zero.
            for (int32_t i = 3 * count; i % 4 != 0; ++i) bytes[i] = 0;
            return (3 * count + 3) / 4;
        default:
            std::memcpy(out, words.data(), static_cast<size_t>(count) * 4);
            return count;
    }
}

}  // namespace

void artPixelTransfer_install(ArtEntry* t) {
    artSlot<106>(t, writePixels);
    artSlot<108>(t, getScanLine);
}
