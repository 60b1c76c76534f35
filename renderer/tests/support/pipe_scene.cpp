// The primitive tests' scene (see pipe_scene.h).
#include "pipe_scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace renderertest {

namespace {
uint32_t range(int low, int high) { return static_cast<uint16_t>(low) | static_cast<uint32_t>(high) << 16; }
}  // namespace

void PipeScene::SetUp() {
    PipeFixture::SetUp();
    scene();
}

void PipeScene::scene() {
    send(96, {range(0, 639), range(0, 479)});
    sendFloats(108, {0, 1});
    project(1);
    // Material: no ambient, diffuse 1, no specular.
    sendFloats(604, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0});
    send(580, {0, bits(0), bits(0), bits(1), bits(kLightColour[0]), bits(kLightColour[1]), bits(kLightColour[2]), 0});
    send(596, {1, 0, 1});
    forwarded().clear();
}

void PipeScene::project(float wScale) {
    std::vector<float> p = {0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, -0.1f, 0, 0, 0, 0, 1};
    for (float& v : p) v *= wScale;
    sendFloats(620, p);
}

void PipeScene::shading(uint32_t mode) {
    send(176, {mode});
    forwarded().clear();
}

uint32_t PipeScene::arrayHeader(int count, int bytes) {
    return static_cast<uint32_t>(count) | static_cast<uint32_t>(bytes) << 16;
}

void PipeScene::sendArray(int opcode, int count, const std::vector<float>& vertices) {
    sendArray(opcode, count, static_cast<int>(vertices.size()) / count * 4, vertices);
}

void PipeScene::sendArray(int opcode, int count, int bytes, const std::vector<float>& vertices) {
    std::vector<uint32_t> words = {arrayHeader(count, bytes)};
    for (float v : vertices) words.push_back(bits(v));
    send(opcode, words);
}

std::array<float, 2> PipeScene::window(float x, float y) { return {319.5f + x * 31.95f, 239.5f - y * 23.95f}; }

std::array<SetupVertex, 3> PipeScene::setupVertices(const ForwardedMessage& m) {
    std::vector<float> w;
    for (uint32_t word : m.words) w.push_back(value(word));
    std::array<SetupVertex, 3> v{};
    if (w.size() < 10) return v;
    // Word 0 and 3: the top vertex; 4 and 5: the heights of the others; the
    // left and right edges give the middle one's x and the slope to the last.
    // The long edge A-K on the left repeats its slope in words 6 and 8 and
    // puts its x at B's height (less 1) in word 1; on the right, 7 and 9
    // and word 2.
    const auto xAtB = [&](float slope) { return w[0] - (w[3] - w[4]) * slope; };
    const bool leftLong = w[6] == w[8] && std::fabs(w[1] + 1.0f - xAtB(w[6])) <= std::fabs(w[2] - xAtB(w[7]));
    const float sAK = leftLong ? w[6] : w[7];
    v[0] = {w[0], w[3], {}};
    v[1] = {leftLong ? w[2] : w[1] + 1.0f, w[4], {}};
    v[2] = {w[0] + (w[5] - w[3]) * sAK, w[5], {}};
    for (size_t p = 10; p + 3 <= w.size(); p += 3) {
        for (SetupVertex& s : v) s.planes.push_back(w[p + 2] + s.x * w[p] + s.y * w[p + 1]);
    }
    return v;
}

std::vector<ForwardedMessage> PipeScene::sent(int opcode) {
    std::vector<ForwardedMessage> out;
    for (const ForwardedMessage& m : forwarded()) {
        if (m.opcode == opcode) out.push_back(m);
    }
    return out;
}

std::vector<int> PipeScene::opcodes() {
    std::vector<int> out;
    for (const ForwardedMessage& m : forwarded()) out.push_back(m.opcode);
    return out;
}

}  // namespace renderertest
