// What the primitive tests share: a pipe set up with a 640 x 480 window,
// an orthographic view of -10..10 (optionally with w = 2 everywhere), one
// directional light and a diffuse material; vertex array messages; and
// the window vertices and attribute values read back from the triangle
// set-ups the pipe sent.
#pragma once

#include "pipe_fixture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace renderertest {

// A window vertex of a triangle set-up with the values of its planes.
struct SetupVertex {
    float x, y;
    std::vector<float> planes;  // depth plane first when there is one
};

class PipeScene : public PipeFixture {
public:
    // Light colour of the directional light along +z.
    static constexpr std::array<float, 3> kLightColour = {0.5f, 0.25f, 1.0f};

    // Decodes the three window vertices of a triangle set-up with the
    // values of its planes at them.
    static std::array<SetupVertex, 3> setupVertices(const ForwardedMessage& m);

protected:
    void SetUp() override;
    // The window, view, material and light of the scene.
    static void scene();

    // The projection: ortho -10..10 on every axis, scaled by wScale (the
    // window positions stay, every w becomes wScale).
    static void project(float wScale);
    static void shading(uint32_t mode);
    // Word 0 of a vertex array: count and size in bytes.
    static uint32_t arrayHeader(int count, int bytes);
    // Sends a vertex array message of count vertices of the given floats.
    static void sendArray(int opcode, int count, const std::vector<float>& vertices);
    static void sendArray(int opcode, int count, int bytes, const std::vector<float>& vertices);

    // The window position of object point (x, y) under the scene's view.
    static std::array<float, 2> window(float x, float y);

    // The forwarded messages of one opcode.
    static std::vector<ForwardedMessage> sent(int opcode);
    static std::vector<int> opcodes();
};

}  // namespace renderertest
