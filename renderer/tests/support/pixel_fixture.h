// The fixture of the pixel-node tests: the board started in-process with
// the pixel node's start (ARTinit's hook), messages handed straight to the
// pixel node's handlers, its replies read back from the channel, and the
// node taken down at the end.
#pragma once

#include "board_fixture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace renderertest {

class PixelFixture : public BoardFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Hands one message to the pixel node's handler of opcode.
    static void pixel(int opcode, std::vector<uint32_t> words);
    static void pixelFloats(int opcode, const std::vector<float>& values);
    // The words of the node's pending reply when it has opcode.
    static std::optional<std::vector<uint32_t>> reply(int opcode);
    // A virtual screen of width x height with the frame and a depth buffer
    // filled with depth.
    static void screen(int width, int height, float depth);

    static uint32_t bits(float v);
    static float value(uint32_t word);
};

}  // namespace renderertest
