// The fixture of the shading-layer tests: the pixel-node fixture with
// messages handed straight to the pixel node's handlers, its replies read
// back from the channel, and a virtual screen with a depth buffer.
#pragma once

#include "pixel_fixture.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace renderertest {

class ShadingFixture : public PixelNode {
protected:
    // With the pipe node's own handlers: lights and frame starts sent
    // through the link reach the pixel node in the pipe's forms.
    void SetUp() override;
    using PixelNode::screen;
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
