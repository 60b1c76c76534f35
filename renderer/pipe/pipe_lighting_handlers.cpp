// The lighting opcodes: the current colour (68, 72), depth cue (568, 572),
// culling, two-sided lighting and face normals (576, 608, 612, 616), the
// light definitions (580-592) and switch (596), ambient light (600), the
// material (604), the sky factors (748) and the blending switch the sky
// sums read (184).  Light messages go on to the pixel node in the form it
// reads.
#include "pipe_context.h"
#include "pipe_lighting.h"
#include "pipe_matrix.h"
#include "pipe_message.h"
#include "pipe_node.h"
#include "pipe_normal_matrix.h"
#include "pipe_sky.h"

#include "node_link.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Pi / 360, which takes a full opening angle in degrees to half that angle in radians: 90 becomes
// about 0.785, whose cosine is 0.707.
constexpr float kHalfDegree = 0.008726646f;

int32_t argInt(int i) { return static_cast<int32_t>(pipeMessage_word(i)); }

void readVector(int first, float* out) {
    for (int c = 0; c < 3; ++c) out[c] = pipeMessage_float(first + c);
}

// One byte of a colour channel in 0-1.
uint32_t colourByte(float c) {
    // Truncates rather than rounds, so 0.5 gives 127. The range is tested before the cast because
    // converting an out-of-range float to an unsigned integer is undefined; the negated test also
    // sends NaN to 0.
    const float v = std::trunc(c * 255.0f);
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
}

void setColour() {
    // The alpha byte set by setAlpha survives. Channel 0 lands in the lowest byte, so (1, 0.5, 0)
    // packs to 0x7fff below the alpha. The message goes on as this one packed word instead of
    // three floats.
    uint32_t packed = pipeNode.packedColour & 0xff000000u;
    for (int c = 0; c < 3; ++c) packed |= colourByte(pipeMessage_float(c)) << (8 * c);
    pipeNode.packedColour = packed;
    const uint32_t word = packed;
    pipeMessage_forward(68, 1, &word);
}

void setAlpha() {
    // Only the low byte of the argument counts: 0x1ff stores alpha 0xff. The whole packed colour
    // is forwarded, not alpha alone.
    pipeNode.packedColour = (pipeNode.packedColour & 0x00ffffffu) | (pipeMessage_word(0) & 0xffu) << 24;
    const uint32_t word = pipeNode.packedColour;
    pipeMessage_forward(72, 1, &word);
}

// Accepts an opcode without touching node state or forwarding anything itself.
void consume() {}

void setCulling() { pipeNode.cullOn = pipeMessage_word(0) != 0; }
void setTwoSided() { pipeNode.twoSidedOn = pipeMessage_word(0) != 0; }
// The raw word is kept as sent, while only the value 1 selects the second formula.
void setFaceFormula() {
    pipeNode.faceFormulaWord = pipeMessage_word(0);
    pipeNode.secondFaceFormula = pipeNode.faceFormulaWord == 1;
}

// Turns the supplied normal into eye space without rescaling it to unit length. With fewer than
// three words or no context the previous normal stays, but the flag is cleared either way.
void setFaceNormal() {
    if (nodeMessage.wordCount >= 3 && pipeNode.current != nullptr) {
        float f[3];
        readVector(0, f);
        const float* n = pipe_normalMatrix(*pipeNode.current);
        for (int r = 0; r < 3; ++r) pipeNode.faceNormal[r] = n[r * 3] * f[0] + n[r * 3 + 1] * f[1] + n[r * 3 + 2] * f[2];
    }
    pipeNode.faceNormalToCompute = false;
}

// The entry a definition names, grown into the table; null when refused.
LightEntry* definedEntry(int16_t kind) {
    // Callers must have checked that a context is current, since it is dereferenced here. The
    // entry is looked up after growth because the index may lie beyond the old table.
    const int index = argInt(0);
    if (!pipe_growLightTable(index)) return nullptr;
    LightEntry& e = pipeNode.current->lightTable[index];
    // A light redefined with another kind moves to that kind's list.
    const bool wasOn = e.on != 0;
    // Unlinking has to precede the change of kind, because the kind decides which list the entry
    // is on.
    if (wasOn && e.kind != kind) pipe_linkLight(e, false);
    if (e.kind == PIPE_LIGHT_DIRECTIONAL && kind != PIPE_LIGHT_DIRECTIONAL) pipe_releaseSkySamples(e.samples);
    e.kind = kind;
    if (wasOn) pipe_linkLight(e, true);
    return &e;
}

// Caches colour times material, diffuse from material words 3-5 and specular from 6-8, so it must
// be rerun whenever either factor changes.
void products(LightEntry& e) {
    const float* m = pipeNode.material;
    for (int c = 0; c < 3; ++c) {
        e.diffuseProduct[c] = e.colour[c] * m[3 + c];
        e.specularProduct[c] = e.colour[c] * m[6 + c];
    }
}

void eyePosition(int first, float* out) {
    // M is stored by rows with the translation in the fourth column. Only the transformed point is
    // kept, so M must be up to date when the definition arrives.
    const float* m = pipeNode.current->M;
    float p[3];
    readVector(first, p);
    for (int r = 0; r < 3; ++r) out[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3];
}

// Directions go through the normal matrix and get no translation, then are brought back to unit
// length.
void eyeDirection(int first, float* out) {
    const float* n = pipe_normalMatrix(*pipeNode.current);
    float d[3];
    readVector(first, d);
    for (int r = 0; r < 3; ++r) out[r] = n[r * 3] * d[0] + n[r * 3 + 1] * d[1] + n[r * 3 + 2] * d[2];
    pipe_normalize(out);
}

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Rebuilds the flag from nothing, as one light going off says nothing about the others. List 0 is
// skipped because kind 1 has no distance falloff. Lights that are off are on no list and so have
// no influence.
void updateAttenuationFlag() {
    pipeNode.attenuationOn = false;
    const PipeContext* ctx = pipeNode.current;
    if (ctx == nullptr) return;
    for (int list = 1; list < 4; ++list) {
        for (const LightEntry* l = ctx->lightLists[list]; l != nullptr; l = l->next) {
            if (l->attenuation != 0.0f) pipeNode.attenuationOn = true;
        }
    }
}

// Sends the light message words built by a definition; the attenuation
// flag follows the light's new k.
void forwardLight(uint16_t opcode, const uint32_t* words, int count) {
    // Static storage outlives the call, unlike the callers' local arrays. It holds 16 words; the
    // longest definition, the directional one, uses 15.
    static uint32_t lightWords[16];
    for (int i = 0; i < count; ++i) lightWords[i] = words[i];
    updateAttenuationFlag();
    pipeMessage_send(opcode, count, lightWords);
}

void putVector(uint32_t* words, const float* v) {
    for (int c = 0; c < 3; ++c) words[c] = bits(v[c]);
}

void defineDirectional() {
    if (pipeNode.current == nullptr) return;
    LightEntry* e = definedEntry(PIPE_LIGHT_DIRECTIONAL);
    if (e == nullptr) return;
    eyeDirection(1, e->direction);
    readVector(4, e->colour);
    // H halves the angle between D and the viewer at (0, 0, 1).
    const float* d = e->direction;
    e->vector[0] = d[0];
    e->vector[1] = d[1];
    // H is D + (0, 0, 1) scaled to unit length: D = (1, 0, 0) gives about (0.707, 0, 0.707). When
    // D already points at the viewer, H equals D and needs no scaling.
    e->vector[2] = d[2] == 1.0f ? d[2] : d[2] + 1.0f;
    if (d[2] != 1.0f) pipe_normalize(e->vector);
    products(*e);
    const int n = argInt(7);
    float ksun = 0, ksky = 0;
    const float f = pipeMessage_float(8);
    pipe_buildSkySamples(e->samples, ksun, ksky, d, n >= 1 ? n : 0, f, pipeMessage_float(9), pipeMessage_float(10),
                         pipeMessage_float(11));
    // With a sample set, the fraction f is taken from the direct light: f = 0.25 leaves 0.75.
    // Without one the direct light keeps its full weight.
    pipeNode.directWeight = e->samples != nullptr ? 1.0f - f : 1.0f;
    if (e->samples != nullptr) {
        const float intensity = pipeMessage_float(12);
        for (int c = 0; c < 3; ++c) {
            // Sky comes first because ground reads it. With colour 1, intensity 0.5 and sun factor
            // 1, sky is 0.5; ksky 0.5, ksun 0.25 and ground factor 0.2 then give ground (0.25 +
            // 0.25) * 0.2 = 0.1.
            e->sky[c] = e->colour[c] * intensity * pipeNode.sunFactors[c];
            e->ground[c] = (e->sky[c] * ksky + e->colour[c] * ksun) * pipeNode.groundFactors[c];
            e->groundProduct[c] = e->ground[c] * pipeNode.material[3 + c];
            e->skyProduct[c] = e->sky[c] * pipeNode.material[3 + c];
        }
    }
    // index, D, colour, the set's reference (two words, low half first), G, S.
    const auto reference = reinterpret_cast<uintptr_t>(e->samples);
    uint32_t words[15] = {pipeMessage_word(0)};
    putVector(words + 1, e->direction);
    putVector(words + 4, e->colour);
    words[7] = static_cast<uint32_t>(reference);
    // Widening to 64 bits keeps the shift by 32 defined where uintptr_t has only 32 bits; the high
    // word is then 0.
    words[8] = static_cast<uint32_t>(static_cast<uint64_t>(reference) >> 32);
    putVector(words + 9, e->ground);
    putVector(words + 12, e->sky);
    forwardLight(580, words, 15);
}

void definePoint() {
    if (pipeNode.current == nullptr) return;
    LightEntry* e = definedEntry(PIPE_LIGHT_POINT);
    if (e == nullptr) return;
    eyePosition(1, e->vector);
    readVector(4, e->colour);
    e->attenuation = pipeMessage_float(7);
    products(*e);
    uint32_t words[8] = {pipeMessage_word(0)};
    putVector(words + 1, e->vector);
    putVector(words + 4, e->colour);
    words[7] = bits(e->attenuation);
    forwardLight(584, words, 8);
}

void defineBeam() {
    if (pipeNode.current == nullptr) return;
    LightEntry* e = definedEntry(PIPE_LIGHT_BEAM);
    if (e == nullptr) return;
    eyePosition(1, e->vector);
    eyeDirection(4, e->direction);
    readVector(7, e->colour);
    e->exponent = pipeMessage_float(10);
    e->attenuation = pipeMessage_float(11);
    products(*e);
    uint32_t words[12] = {pipeMessage_word(0)};
    putVector(words + 1, e->vector);
    putVector(words + 4, e->direction);
    putVector(words + 7, e->colour);
    words[10] = bits(e->exponent);
    words[11] = bits(e->attenuation);
    forwardLight(588, words, 12);
}

void defineCone() {
    if (pipeNode.current == nullptr) return;
    LightEntry* e = definedEntry(PIPE_LIGHT_CONE);
    if (e == nullptr) return;
    eyePosition(1, e->vector);
    eyeDirection(4, e->direction);
    readVector(7, e->colour);
    e->cosInner = std::cos(pipeMessage_float(10) * kHalfDegree);
    e->cosOuter = std::cos(pipeMessage_float(11) * kHalfDegree);
    // Scales a cosine's height above cosOuter so that it reaches 1 at cosInner. Angles of 60 and
    // 120 degrees give cosines 0.866 and 0.5, hence a factor of about 2.73. Equal cosines would
    // divide by zero and take 1 instead.
    e->coneFactor = e->cosInner == e->cosOuter ? 1.0f : 1.0f / (e->cosInner - e->cosOuter);
    e->attenuation = pipeMessage_float(12);
    products(*e);
    uint32_t words[14] = {pipeMessage_word(0)};
    putVector(words + 1, e->vector);
    putVector(words + 4, e->direction);
    putVector(words + 7, e->colour);
    words[10] = bits(e->cosInner);
    words[11] = bits(e->cosOuter);
    words[12] = bits(e->coneFactor);
    words[13] = bits(e->attenuation);
    forwardLight(592, words, 14);
}

void switchLights() {
    PipeContext* ctx = pipeNode.current;
    if (ctx != nullptr) {
        const int kind = argInt(0), index = argInt(1), state = argInt(2);
        // An index of 0 or more addresses one light, and any nonzero state switches it on. A
        // negative index addresses the whole table, filtered by kind, where -1 matches every kind;
        // state 1 is on, 0 is off, -1 is off and freed, and other states change nothing.
        if (index >= 0) {
            if (pipe_growLightTable(index)) {
                LightEntry& e = ctx->lightTable[index];
                // An entry that no definition has claimed has no list to join, so it is left
                // alone.
                if (e.kind != PIPE_LIGHT_FREE) pipe_linkLight(e, state != 0);
            }
        } else if (state == 1 || state == 0 || state == -1) {
            for (int i = 0; i < ctx->lightCapacity; ++i) {
                LightEntry& e = ctx->lightTable[i];
                if (e.kind == PIPE_LIGHT_FREE || (kind != -1 && e.kind != kind)) continue;
                // For state -1 this unlinks the light while its kind still names the right list;
                // only then may the kind become free.
                pipe_linkLight(e, state == 1);
                if (state == -1) {
                    pipe_releaseSkySamples(e.samples);
                    e.kind = PIPE_LIGHT_FREE;
                }
            }
        }
    }
    nodeLink_forwardToPixel();
    // Must follow the relinking, since the flag is read from the lists.
    updateAttenuationFlag();
}

void setAmbient() {
    readVector(0, pipeNode.ambient);
    for (int c = 0; c < 3; ++c) pipeNode.ambientProduct[c] = pipeNode.material[c] * pipeNode.ambient[c];
    nodeLink_forwardToPixel();
}

void setMaterial() {
    pipeMessage_copyFloats(pipeNode.material, 12);
    // Material word 9 gates specular light: zero or below turns it off. The cached products still
    // hold the old material at this point, hence the update that follows.
    pipeNode.specularOn = pipeNode.material[9] > 0.0f;
    pipe_updateLightProducts();
    nodeLink_forwardToPixel();
}

void setSkyFactors() {
    // defineDirectional multiplies these factors in while it defines a light, so they must arrive
    // before the definitions they are meant to affect.
    readVector(0, pipeNode.sunFactors);
    readVector(3, pipeNode.groundFactors);
    pipeNode.skySwitches = pipeMessage_word(6);
    nodeLink_forwardToPixel();
}

void setBlending() {
    pipeNode.blending = pipeMessage_float(0) != 0.0f;
    nodeLink_forwardToPixel();
}

}  // namespace

// Slots are opcode / 4, so the table needs at least 188 entries for opcode 748 at slot 187. Slots
// not named here keep their contents.
void pipe_installLightingHandlers(PipeHandler* table) {
    table[68 / 4] = setColour;
    table[72 / 4] = setAlpha;
    table[184 / 4] = setBlending;
    table[568 / 4] = consume;
    table[572 / 4] = consume;
    table[576 / 4] = setCulling;
    table[580 / 4] = defineDirectional;
    table[584 / 4] = definePoint;
    table[588 / 4] = defineBeam;
    table[592 / 4] = defineCone;
    table[596 / 4] = switchLights;
    table[600 / 4] = setAmbient;
    table[604 / 4] = setMaterial;
    table[608 / 4] = setTwoSided;
    table[612 / 4] = setFaceNormal;
    table[616 / 4] = setFaceFormula;
    table[748 / 4] = setSkyFactors;
}
