// The drawing-state messages of the pixel node (colours, blending, colour
// map, mode words, depth clear value, depth cue, texture alpha test and
// origin).
#include "pixel_state.h"

#include "art_send.h"
#include "drux_memory.h"
#include "pixel_frame.h"
#include "pixel_lines_state.h"
#include "pixel_textures.h"

#include <cstring>

// Holds the drawing state that the node's messages set. pixel_installDrawingState enters the
// handlers in the opcode table, and each one stores its words in drawingState, in the current
// context, or in the choice of point and line routines. Words a message lacks read as zero, so a
// short message resets those values instead of keeping them. The colour map is the one part
// allocated here, on first use.
DrawingState drawingState;

namespace {

float wordFloat(const NodeMessage* m, int i) { return i < m->wordCount ? artWordFloat(m->words[i]) : 0.0f; }
uint32_t word(const NodeMessage* m, int i) { return i < m->wordCount ? m->words[i] : 0; }

void currentColour(NodeMessage* m) {
    ColourRecord& c = drawingState.current;
    c.packed = word(m, 0);
    // Red is the lowest byte: 0x00FF8040 gives red 64, green 128 and blue 255.
    c.red = static_cast<float>(c.packed & 0xFF);
    c.green = static_cast<float>((c.packed >> 8) & 0xFF);
    c.blue = static_cast<float>((c.packed >> 16) & 0xFF);
}

// Adds a half and truncates, so 127.6 becomes 128. The result is masked, not clamped; values are
// expected within 0 to 255.
uint32_t packChannel(float v) { return static_cast<uint32_t>(static_cast<int32_t>(v + 0.5f)) & 0xFF; }

void flatColour(NodeMessage* m) {
    ColourRecord& c = drawingState.flat;
    c.red = wordFloat(m, 0);
    c.green = wordFloat(m, 1);
    c.blue = wordFloat(m, 2);
    c.packed = packChannel(c.red) | (packChannel(c.green) << 8) | (packChannel(c.blue) << 16);
}

void colourSource(NodeMessage* m) { drawingState.colourSource = static_cast<int32_t>(word(m, 0) & 0xFFFF); }
void word180(NodeMessage* m) { drawingState.word180 = static_cast<int32_t>(word(m, 0)); }
void blendFactor(NodeMessage* m) { pixel_setBlendFactor(wordFloat(m, 0)); }

void colourMap(NodeMessage* m) {
    if (drawingState.colourMap == nullptr) {
        drawingState.colourMap = static_cast<uint32_t*>(druxCalloc(256, 4));
        if (drawingState.colourMap == nullptr) {
            pixel_setStatus(kStatusNoMemory);
            return;
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(m->words);
    // Entries arrive as packed three-byte triplets: 192 words hold exactly 256. Leftover bytes are
    // ignored, and a shorter message changes only the first entries.
    const int triplets = m->wordCount > 0 ? m->wordCount * 4 / 3 : 0;
    auto* map = reinterpret_cast<uint8_t*>(drawingState.colourMap);
    // Spreads each triplet over a four-byte entry, whose last byte keeps the zero from the
    // allocation.
    for (int i = 0; i < 256 && i < triplets; ++i) std::memcpy(map + 4 * i, bytes + 3 * i, 3);
}

void depthRange(NodeMessage* m) {
    drawingState.depthNear = wordFloat(m, 0);
    drawingState.depthClear = wordFloat(m, 1);
}

void bufferMode(NodeMessage* m) {
    const uint32_t mode = word(m, 0);
    // The depth buffer is allocated once a mode first asks for it. The test looks at the whole
    // word, though only its low four bits are stored.
    if (mode != 0 && frameStore.depth == nullptr) PNalloc_buffer(BUF_DEPTH);
    drawingState.bufferMode = static_cast<int32_t>(mode & 0xF);
    pixel_selectPointRoutine(static_cast<uint32_t>(drawingState.antialiasMode) & kAntialiasPoints);
    pixel_selectLineSet(static_cast<uint32_t>(drawingState.antialiasMode) & kAntialiasLines);
}

void antialiasMode(NodeMessage* m) {
    drawingState.antialiasMode = static_cast<int32_t>(word(m, 0));
    pixel_selectPointRoutine(word(m, 0) & kAntialiasPoints);
    pixel_selectLineSet(word(m, 0) & kAntialiasLines);
}
void alphaTest(NodeMessage* m) { drawingState.alphaTest = static_cast<int32_t>(word(m, 0)); }

void depthCue(NodeMessage* m) {
    float* cue = pixel_context()->depthCue;
    for (int i = 0; i < 7; ++i) cue[i] = wordFloat(m, i);
    // Equal depths give no slope rather than a division by zero.
    cue[7] = cue[1] != cue[0] ? (cue[3] - cue[2]) / (cue[1] - cue[0]) : 0.0f;
}

void textureOrigin(NodeMessage* m) {
    for (int i = 0; i < 3; ++i) drawingState.textureOrigin[i] = word(m, i);
}

}  // namespace

void drawingState_reset() {
    // Must come first, as the assignment below overwrites the only pointer to the colour map.
    drawingState_release();
    drawingState = DrawingState{};
    // Keeps the pair consistent: a blend of 0 goes with a complement of 1.
    drawingState.oneMinusBlend = 1.0f;
}

void drawingState_release() {
    druxFree(drawingState.colourMap);
    // Null lets a second release pass and makes colourMap allocate afresh.
    drawingState.colourMap = nullptr;
}

void pixel_setBlendFactor(float f) {
    DrawingState& s = drawingState;
    s.blending = f != 0.0f;
    s.blend = f;
    s.oneMinusBlend = 1.0f - f;
    // Scales the stored colours in place, so calls accumulate: a red of 200 with factor 0.25
    // becomes 150, and 112.5 after a second call. The packed words keep their unscaled value.
    for (ColourRecord* c : {&s.current, &s.flat}) {
        c->red *= s.oneMinusBlend;
        c->green *= s.oneMinusBlend;
        c->blue *= s.oneMinusBlend;
    }
}

// Opcodes are multiples of four, so a quarter of the opcode is the slot: 68 goes to slot 17.
void pixel_installDrawingState(PixelHandler* table) {
    table[68 / 4] = currentColour;
    table[72 / 4] = currentColour;
    table[172 / 4] = flatColour;
    table[176 / 4] = colourSource;
    table[180 / 4] = word180;
    table[184 / 4] = blendFactor;
    table[188 / 4] = colourMap;
    table[108 / 4] = depthRange;
    table[124 / 4] = bufferMode;
    table[128 / 4] = antialiasMode;
    table[556 / 4] = alphaTest;
    table[728 / 4] = depthCue;
    table[744 / 4] = textureOrigin;
    table[256 / 4] = PNdef_cursor;
    table[260 / 4] = pixel_cursorMoveMessage;
    table[264 / 4] = pixel_cursorEnable;
}
