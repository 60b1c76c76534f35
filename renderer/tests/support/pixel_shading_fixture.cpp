// The shading-layer fixture (see pixel_shading_fixture.h).
#include "pixel_shading_fixture.h"

#include "node_link.h"
#include "pipe_node.h"
#include "pixel_frame.h"
#include "pixel_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace renderertest {
namespace {

// Hands messages straight to the pixel node's handlers and reads the answers from the pipe-to-host
// channel. The marker kNoReply is set before each handler call and again after each read, so an
// old reply is not taken for a new one. The shaded screen is itself set up by such a message,
// after which its buffers are allocated and the depth filled.
constexpr uint16_t kNoReply = 0x7FFF;

}  // namespace

void ShadingFixture::SetUp() {
    PixelNode::SetUp();
    pipe_installHandlers(pipeOpcodeTable);
}

void ShadingFixture::pixel(int opcode, std::vector<uint32_t> words) {
    NodeMessage m{static_cast<int16_t>(words.size()), static_cast<uint16_t>(opcode), words.data()};
    hostMessage.opcode = kNoReply;  // replaced by a reply only
    // The table is indexed by a quarter of the opcode, so 16 reaches entry 4. The message points
    // into words, which ends with this call.
    pixelOpcodeTable[opcode / 4](&m);
}

void ShadingFixture::pixelFloats(int opcode, const std::vector<float>& values) {
    std::vector<uint32_t> words;
    for (float v : values) words.push_back(bits(v));
    pixel(opcode, words);
}

std::optional<std::vector<uint32_t>> ShadingFixture::reply(int opcode) {
    int replyOpcode = 0, bytes = 0;
    uint32_t* words = nullptr;
    nodeLink.ops.receive(nodeLink.pipeToHost, &replyOpcode, &bytes, &words, 0);
    std::optional<std::vector<uint32_t>> result;
    // The count is in bytes: 12 give 3 words, a negative count none. The words are copied out
    // before the release.
    if (replyOpcode == opcode) result.emplace(words, words + std::max(bytes, 0) / 4);
    nodeLink.ops.release(nodeLink.pipeToHost);
    hostMessage.opcode = kNoReply;
    return result;
}

void ShadingFixture::screen(int width, int height, float depth) {
    pixel(16, {static_cast<uint32_t>(width | 0x8000) | static_cast<uint32_t>(height) << 16,
               static_cast<uint32_t>(width) | static_cast<uint32_t>(height) << 16});
    PNalloc_buffer(BUF_FRAME | BUF_DEPTH);
    // A failed ASSERT returns from this helper only, which keeps the fill below off a null buffer
    // while the calling test runs on.
    ASSERT_NE(frameStore.frame, nullptr);
    ASSERT_NE(frameStore.depth, nullptr);
    std::fill(frameStore.depth, frameStore.depth + width * height, depth);
}

uint32_t ShadingFixture::bits(float v) {
    uint32_t w;
    std::memcpy(&w, &v, 4);
    return w;
}

float ShadingFixture::value(uint32_t word) {
    float v;
    std::memcpy(&v, &word, 4);
    return v;
}

}  // namespace renderertest
