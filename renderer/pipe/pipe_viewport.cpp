// The viewport opcodes (96-108) and the mode words (124, 128): the window
// range and depth range with the scales and centres of the window mapping,
// the viewport stack, and the mode bits that steer primitive set-up.
#include "pipe_context.h"
#include "pipe_message.h"
#include "pipe_node.h"

#include "node_link.h"

namespace {

// Keeps the current context's viewport record, whose scales and centres the window mapping reads
// for every vertex, and the node's mode bits. Setting a range derives the scales at once, and the
// stack saves whole records, derived values included. Without a current context the record is left
// alone, though the set opcodes still forward to the pixel side.
uint32_t rangeWord(int16_t low, int16_t high) {
    return static_cast<uint16_t>(low) | static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
}

// Maps -1..1 onto the range: x0 = 0 and x1 = 639 give sX = cX = 319.5, so -1 lands on 0 and 1 on
// 639. Both y values carry yFactor.
void deriveXY(PipeContext& c) {
    ViewportRecord& v = c.viewport;
    v.sX = static_cast<float>(v.x1 - v.x0) / 2.0f;
    v.cX = static_cast<float>(v.x0 + v.x1) / 2.0f;
    v.sY = static_cast<float>(v.y1 - v.y0) * c.yFactor / 2.0f;
    v.cY = c.yFactor * static_cast<float>(v.y0 + v.y1) / 2.0f;
}

void setViewport() {
    if (PipeContext* c = pipeNode.current) {
        const uint32_t x = pipeMessage_word(0), y = pipeMessage_word(1);
        // The low half is the lower limit, and the int16_t cast keeps its sign: 0xffff is -1.
        c->viewport.x0 = static_cast<int16_t>(x & 0xffff);
        c->viewport.x1 = static_cast<int16_t>(x >> 16);
        c->viewport.y0 = static_cast<int16_t>(y & 0xffff);
        c->viewport.y1 = static_cast<int16_t>(y >> 16);
        deriveXY(*c);
    }
    nodeLink_forwardToPixel();
}

void popViewport() {
    PipeContext* c = pipeNode.current;
    if (c == nullptr || c->viewportDepth == 0) return;
    c->viewport = c->viewportStack[--c->viewportDepth];
    const ViewportRecord& v = c->viewport;
    // Packs the limits back into the layout setViewport reads: 0 and 639 become 0x027f0000.
    const uint32_t words[2] = {rangeWord(v.x0, v.x1), rangeWord(v.y0, v.y1)};
    pipeMessage_forward(96, 2, words);
}

void pushViewport() {
    PipeContext* c = pipeNode.current;
    // A push on a full stack is ignored, as is a pop on an empty one.
    if (c == nullptr || c->viewportDepth == kPipeStackDepth) return;
    c->viewportStack[c->viewportDepth++] = c->viewport;
}

void setDepthRange() {
    if (PipeContext* c = pipeNode.current) {
        ViewportRecord& v = c->viewport;
        v.nearZ = pipeMessage_float(0);
        v.farZ = pipeMessage_float(1);
        // Near 0 and far 1 give sZ = cZ = 0.5, taking depth -1 to 0 and 1 to 1.
        v.sZ = (v.farZ - v.nearZ) / 2.0f;
        v.cZ = (v.farZ + v.nearZ) / 2.0f;
    }
    nodeLink_forwardToPixel();
}

void setModes() {
    pipeNode.modeBits = pipeMessage_word(0) & (kPipeModeLinesWithDepth | kPipeModeDepth);
    nodeLink_forwardToPixel();
}

}  // namespace

void pipe_installViewportHandlers(PipeHandler* table) {
    table[96 / 4] = setViewport;
    table[100 / 4] = popViewport;
    table[104 / 4] = pushViewport;
    table[108 / 4] = setDepthRange;
    table[124 / 4] = setModes;
    // 128 keeps the forwarding entry.
}
