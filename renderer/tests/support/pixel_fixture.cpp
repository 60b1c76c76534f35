// The pixel-node test fixture (see pixel_fixture.h).
#include "pixel_fixture.h"

#include "art_state.h"
#include "art_table.h"
#include "node_link.h"
#include "pixel_node.h"
#include "tick_clock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace renderertest {

// Starts the board and the pixel node around each test, builds message words and reads the frame
// store back. Set-up clears the command state and builds both tables before NODEinit; tear-down
// stops the node and takes the tick clock away before the base fixture ends. Reading goes through
// row, and frame joins the rows from 0 to lastRow.
void PixelNode::SetUp() {
    BoardFixture::SetUp();
    artState = ArtState{};
    artTable_build();
    boardTables_build();
    ASSERT_EQ(NODEinit(0), 0);
    pixel_initNode();
}

void PixelNode::TearDown() {
    NODEexit();
    tickClock_set(nullptr);
    BoardFixture::TearDown();
}

void PixelNode::screen(int w, int h, int pw, int ph, bool force) {
    // With force a width of 640 gives 0x8280 in the low half. Bit 15 of w itself is masked off, so
    // only force can set it.
    send(16, {static_cast<uint32_t>((w & 0x7FFF) | (force ? 0x8000 : 0)) | (static_cast<uint32_t>(h & 0xFFFF) << 16),
              halves(pw, ph)});
}

size_t PixelNode::drux() { return vennadokTest_liveTaggedBlocks("Drux"); }

std::vector<uint32_t> PixelNode::row(int k) {
    const uint32_t* r = frameRow(k);
    if (r == nullptr) return {};
    return {r, r + frameStore.width};
}

std::vector<uint32_t> PixelNode::frame() {
    std::vector<uint32_t> all;
    for (int k = 0; k <= frameStore.lastRow; ++k) {
        const std::vector<uint32_t> r = row(k);
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

uint32_t PixelNode::fw(float value) {
    uint32_t w;
    std::memcpy(&w, &value, 4);
    return w;
}

uint32_t PixelNode::halves(int low, int high) {
    return static_cast<uint32_t>(low & 0xFFFF) | (static_cast<uint32_t>(high & 0xFFFF) << 16);
}

}  // namespace renderertest
