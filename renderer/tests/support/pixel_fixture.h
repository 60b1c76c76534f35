// The fixture of the pixel-node tests: the board started through NODEinit
// with the command table built and the pixel side initialised, a screen
// set by message, and the frame read back through the frame store.
#pragma once

#include "board_fixture.h"

#include "pixel_frame.h"

#include <cstdint>
#include <vector>

namespace renderertest {

class PixelNode : public BoardFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opcode 16: width (bit 15 forces a virtual screen), height, physical sizes.
    static void screen(int w, int h, int pw, int ph, bool force = false);
    // The tagged blocks the renderer holds.
    static size_t drux();
    // The frame's local row k, width pixels.
    static std::vector<uint32_t> row(int k);
    // Every frame pixel, row by row.
    static std::vector<uint32_t> frame();
    // The bits of a float, as a message word.
    static uint32_t fw(float value);
    // Two 16-bit halves in one word.
    static uint32_t halves(int low, int high);
};

}  // namespace renderertest
