// Shading mode, lights, ambient colour and surface of the command table
// (slots 37-42).
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "vennadok.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Turns the host's shading and light calls into messages for the node. shadingMode also decides,
// through artState.lightScaling, how putLightSource treats the scale of later lights, so the mode
// must be set before the lights that depend on it. putLightSource gathers the words of one light
// in a LightWords list, whose length varies with the kind, and sends them once the whole record
// has been accepted.
enum : int {
    OP_MODE_WORD_124 = 124,
    OP_SHADING_MODE = 176,
    OP_DISTANT_LIGHT = 580,
    OP_POINT_LIGHT = 584,
    OP_BEAM_LIGHT = 588,
    OP_CONE_LIGHT = 592,
    OP_LIGHT_SWITCH = 596,
    OP_AMBIENT = 600,
    OP_SURFACE = 604,
};

// Word indexes of the light record.
enum LightWord {
    LIGHT_POSITION = 0,
    LIGHT_DIRECTION = 3,
    LIGHT_COLOUR = 6,
    LIGHT_CONE = 9,
    LIGHT_SCALE = 11,
    LIGHT_SAMPLES = 12,
    LIGHT_CORNERS = 14,  // an address: words 14 and 15
};

void shadingMode(int32_t mode) {
    // Bit 0x2000 turns scaling off: mode 0x2001 stores 0, mode 1 stores 1.
    artState.lightScaling = (mode & 0x2000) == 0 ? 1 : 0;
    int32_t value = mode;
    if ((mode & 3) == 3) {
        // Bit 4 is added just for this message. artState.modeWord124 keeps the host's own value.
        artSend(OP_MODE_WORD_124, {static_cast<uint32_t>(artState.modeWord124 | 4)});
        // Mode 3 is stored and sent as 0x83; modes without both low bits go out unchanged.
        value = mode ^ 0x80;
    }
    artState.shadingMode = value;
    artSend(OP_SHADING_MODE, {static_cast<uint32_t>(value)});
}

int32_t currentShadingMode() { return artState.shadingMode ^ 0x80; }

void surface(const float* record) {
    uint32_t words[12];
    std::memcpy(words, record, 11 * 4);
    // Word 11 of the record is left out: words 0 to 10 keep their places and word 12 moves up to
    // place 11.
    std::memcpy(words + 11, record + 12, 4);
    artSendWords(OP_SURFACE, words, 12);
}

void ambient(float r, float g, float b) { artSend(OP_AMBIENT, {artFloat(r), artFloat(g), artFloat(b)}); }

void lightSwitch(int32_t kind, int32_t index, int32_t state) {
    artSend(OP_LIGHT_SWITCH, {static_cast<uint32_t>(kind), static_cast<uint32_t>(index), static_cast<uint32_t>(state)});
}

// The words of a light message, in order.
struct LightWords {
    std::vector<uint32_t> words;
    void add(float v) { words.push_back(artFloat(v)); }
    void add(const float* v, int n, float factor = 1.0f) {
        for (int i = 0; i < n; ++i) add(v[i] * factor);
    }
};

int32_t putLightSource(int32_t kind, int32_t index, float* light) {
    // The low three bits choose the kind, so 9 is handled as 1. Higher bits are ignored.
    const int k = kind & 7;
    const bool scaling = artState.lightScaling != 0;
    const float scale = light[LIGHT_SCALE];
    // With scaling on, a scale of 0.5 turns a colour of 0.8 into 0.4 and is also sent as the scale
    // word. With scaling off the colour keeps its value and the scale word is 0. Kinds 1 and 5
    // send their colour without this factor.
    const float colourFactor = scaling ? scale : 1.0f;
    const float scaleWord = scaling ? scale : 0.0f;
    LightWords m;
    m.words.push_back(static_cast<uint32_t>(index));
    int opcode = 0;
    switch (k) {
        case 1: {
            opcode = OP_DISTANT_LIGHT;
            int32_t samples = 0;
            // The sample count is an integer stored in a float slot, so its bits are copied; a
            // numeric conversion would give another number.
            std::memcpy(&samples, light + LIGHT_SAMPLES, 4);
            m.add(light + LIGHT_DIRECTION, 3);
            m.add(light + LIGHT_COLOUR, 3);
            m.words.push_back(static_cast<uint32_t>(samples));
            // Position and cone are sent just for a positive count, which makes the message 13
            // words instead of 8.
            if (samples > 0) {
                m.add(light + LIGHT_POSITION, 3);
                m.add(light + LIGHT_CONE, 2);
            }
            break;
        }
        case 2:
            opcode = OP_POINT_LIGHT;
            m.add(light + LIGHT_POSITION, 3);
            m.add(light + LIGHT_COLOUR, 3, colourFactor);
            m.add(scaleWord);
            break;
        case 3:
            opcode = OP_BEAM_LIGHT;
            m.add(light + LIGHT_POSITION, 3);
            m.add(light + LIGHT_DIRECTION, 3);
            m.add(light + LIGHT_COLOUR, 3, colourFactor);
            m.add(light[LIGHT_CONE]);
            m.add(scaleWord);
            break;
        case 4: {
            const float* corners = nullptr;
            // The address fills two float slots, so it is copied out as bytes. It points to nine
            // floats, three for each corner, that the caller must keep valid during this call.
            std::memcpy(&corners, light + LIGHT_CORNERS, sizeof corners);
            if (corners == nullptr) return 6;
            // A triangle is sent in the beam light's layout, with its centroid as position and its
            // normal as direction.
            opcode = OP_BEAM_LIGHT;
            const float* c0 = corners;
            const float* c1 = corners + 3;
            const float* c2 = corners + 6;
            for (int i = 0; i < 3; ++i) m.add((c0[i] + c1[i] + c2[i]) * 0.33333334f);
            const float u[3] = {c1[0] - c0[0], c1[1] - c0[1], c1[2] - c0[2]};
            const float v[3] = {c2[0] - c0[0], c2[1] - c0[1], c2[2] - c0[2]};
            // Cross product of the two edges from the first corner, not normalised. Corners
            // (0,0,0), (1,0,0), (0,1,0) give (0,0,1); swapping the last two turns the direction
            // round.
            m.add(u[1] * v[2] - u[2] * v[1]);
            m.add(u[2] * v[0] - u[0] * v[2]);
            m.add(u[0] * v[1] - u[1] * v[0]);
            m.add(light + LIGHT_COLOUR, 3, colourFactor);
            // Takes the place of the cone word that kind 3 reads from its record.
            m.add(1.0f);
            m.add(scaleWord);
            break;
        }
        case 5:
            opcode = OP_CONE_LIGHT;
            m.add(light + LIGHT_POSITION, 3);
            m.add(light + LIGHT_DIRECTION, 3);
            m.add(light + LIGHT_COLOUR, 3);
            m.add(light + LIGHT_CONE, 2);
            m.add(scaleWord);
            break;
        case 6:
            // Refused without a printed message, unlike unknown kinds. Neither sends anything.
            return 6;
        default:
            std::fprintf(operSys_getStderr(), "ARTput_light_source: incorrect light type %d\n", k);
            return 6;
    }
    artSendWords(opcode, m.words.data(), static_cast<int>(m.words.size()));
    return 0;
}

}  // namespace

void artLighting_install(ArtEntry* t) {
    artSlot<37>(t, shadingMode);
    artSlot<38>(t, currentShadingMode);
    artSlot<39>(t, surface);
    artSlot<40>(t, ambient);
    artSlot<41>(t, putLightSource);
    artSlot<42>(t, lightSwitch);
}
