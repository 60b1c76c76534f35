// The messages that set the pixel node's drawing state: colours, colour
// source, blend factor, colour map, depth range, mode words, texture alpha
// test and texture origin.
#include "pixel_drawing_state.h"

#include "drux_memory.h"
#include "pixel_frame.h"
#include "pixel_lines_state.h"
#include "pixel_textures.h"

#include <algorithm>
#include <bit>

PixelDrawingState drawingState;

namespace {

float wordFloat(const NodeMessage* m, int i) { return std::bit_cast<float>(m->words[i]); }

// Rounds to the nearest byte and clamps: 127.5 gives 128 and 300 gives 255. The negated test also
// turns a NaN into 0, which could not be converted to an integer.
uint32_t roundedByte(float c) {
    const float r = c + 0.5f;
    if (!(r >= 0.0f)) return 0;
    if (r >= 255.0f) return 255;
    return static_cast<uint32_t>(r);
}

// Takes red from the lowest byte, then green, then blue: 0x00FF8040 gives 64, 128 and 255.
void setColour(NodeMessage* m) {
    if (m->wordCount < 1) return;
    ColourRecord& c = drawingState.current;
    c.packed = m->words[0];
    c.red = static_cast<float>(c.packed & 0xff);
    c.green = static_cast<float>((c.packed >> 8) & 0xff);
    c.blue = static_cast<float>((c.packed >> 16) & 0xff);
}

// The reverse of setColour: the floats are kept exactly as sent and only the packed word is
// rounded and clamped.
void setFlatColour(NodeMessage* m) {
    if (m->wordCount < 3) return;
    ColourRecord& c = drawingState.flat;
    c.red = wordFloat(m, 0);
    c.green = wordFloat(m, 1);
    c.blue = wordFloat(m, 2);
    c.packed = roundedByte(c.red) | (roundedByte(c.green) << 8) | (roundedByte(c.blue) << 16);
}

void setColourSource(NodeMessage* m) {
    // The low half is sign-extended, so 0xFFFF is stored as -1.
    if (m->wordCount >= 1) drawingState.colourSource = static_cast<int16_t>(m->words[0] & 0xffff);
}

void store180(NodeMessage* m) {
    if (m->wordCount >= 1) drawingState.stored180 = static_cast<int32_t>(m->words[0]);
}

void setBlend(NodeMessage* m) {
    if (m->wordCount >= 1) pixel_setBlendFactor(wordFloat(m, 0));
}

void setColourMap(NodeMessage* m) {
    // The map is created by the first message and reused by later ones, so a short message changes
    // only its leading entries.
    if (drawingState.colourMap == nullptr) {
        drawingState.colourMap = static_cast<uint32_t*>(druxCalloc(kColourMapEntries, 4));
        if (drawingState.colourMap == nullptr) {
            pixel_setStatus(kStatusNoMemory);
            return;
        }
    }
    // 256 byte triplets red, green, blue packed into the message's words.
    const auto* bytes = reinterpret_cast<const uint8_t*>(m->words);
    // A full map of 768 bytes arrives in 192 words. An incomplete last triplet is dropped: 2 words
    // hold 8 bytes and set 2 entries.
    const int triplets = std::min(m->wordCount * 4 / 3, kColourMapEntries);
    for (int i = 0; i < triplets; ++i) {
        uint32_t& entry = drawingState.colourMap[i];
        // The top byte of the entry is preserved; only the three colour bytes are replaced.
        entry = (entry & 0xff000000u) | bytes[3 * i] | (static_cast<uint32_t>(bytes[3 * i + 1]) << 8) |
                (static_cast<uint32_t>(bytes[3 * i + 2]) << 16);
    }
}

void setDepthRange(NodeMessage* m) {
    if (m->wordCount < 2) return;
    drawingState.depthNear = wordFloat(m, 0);
    drawingState.depthClear = wordFloat(m, 1);
}

void setBufferMode(NodeMessage* m) {
    if (m->wordCount < 1) return;
    const uint32_t mode = m->words[0];
    // Tests the whole word, although only its low four bits are stored below.
    if (mode != 0 && frameStore.depth == nullptr) PNalloc_buffer(BUF_DEPTH);
    drawingState.bufferMode = mode & 0xf;
    pixel_selectPointRoutine(drawingState.antialiasMode & kAntialiasPoints);
    pixel_selectLineSet(drawingState.antialiasMode & kAntialiasLines);
}

void setAntialiasMode(NodeMessage* m) {
    if (m->wordCount < 1) return;
    drawingState.antialiasMode = m->words[0];
    pixel_selectPointRoutine(drawingState.antialiasMode & kAntialiasPoints);
    pixel_selectLineSet(drawingState.antialiasMode & kAntialiasLines);
}

void setAlphaTest(NodeMessage* m) {
    if (m->wordCount >= 1) drawingState.alphaTest = m->words[0] != 0;
}

void setTextureOrigin(NodeMessage* m) {
    // A message of fewer than three words sets the leading components and leaves the rest.
    for (int i = 0; i < 3 && i < m->wordCount; ++i) drawingState.textureOrigin[i] = m->words[i];
}

void scale(ColourRecord& c, float keep) {
    c.red *= keep;
    c.green *= keep;
    c.blue *= keep;
}

}  // namespace

// Only the floats are scaled; the packed words stay. A factor of 0.25 turns a red of 200 into 150.
// Colours set afterwards are stored unscaled.
void pixel_setBlendFactor(float f) {
    drawingState.blend = f;
    drawingState.blendKeep = 1.0f - f;
    scale(drawingState.current, drawingState.blendKeep);
    scale(drawingState.flat, drawingState.blendKeep);
}

void pixelDrawingState_reset() {
    // The map must be freed before the assignment below, which overwrites the only pointer to it
    // here.
    druxFree(drawingState.colourMap);
    drawingState = PixelDrawingState{};
    // Brings the selected routines into line with the antialiasing mode, which has just gone back
    // to 0.
    pixel_selectPointRoutine(0);
    pixel_selectLineSet(0);
}

// The slot is the opcode divided by 4; opcodes 68 and 72 share one handler.
void pixel_installDrawingStateHandlers(PixelHandler* table) {
    table[68 / 4] = setColour;
    table[72 / 4] = setColour;
    table[108 / 4] = setDepthRange;
    table[124 / 4] = setBufferMode;
    table[128 / 4] = setAntialiasMode;
    table[172 / 4] = setFlatColour;
    table[176 / 4] = setColourSource;
    table[180 / 4] = store180;
    table[184 / 4] = setBlend;
    table[188 / 4] = setColourMap;
    table[556 / 4] = setAlphaTest;
    table[744 / 4] = setTextureOrigin;
}
