// The slots of the command table that send one message made of their
// arguments as given, and the few that check or keep them on the way.
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"

#include <cstring>

namespace {

// Maps slots of the command table to messages, largely through the send template, whose type list
// fixes both the function's signature and the words of its message. Handlers with more to do check
// their ranges first and return 1 without sending, or keep a value in artState. The double buffer
// flag kept there steers the swap and copy handlers, so a change of it alters what later calls
// send.
constexpr int kColourMapBytes = 768;

uint32_t word(int32_t v) { return static_cast<uint32_t>(v); }
uint32_t word(float v) { return artFloat(v); }

// A message of the arguments in order.
template <int Opcode, class... A>
void send(A... args) {
    // The word overloads pick the form by argument type: integers keep their value, floats travel
    // as their bit pattern. An implicit conversion between the two would change the message.
    artSend(Opcode, {word(args)...});
}

template <int Opcode, uint32_t Value>
void sendValue() {
    artSend(Opcode, {Value});
}

void colourMap(const uint8_t* map) {
    // The 768 bytes become 192 words with their order in memory unchanged, and the caller's map
    // needs no alignment.
    uint32_t words[kColourMapBytes / 4];
    std::memcpy(words, map, kColourMapBytes);
    artSendWords(188, words, kColourMapBytes / 4);
}

void basisKind(int32_t kind) {
    artState.basisKind = kind;
    send<348>(kind);
}

int32_t curvePrecision(int32_t a, int32_t b) {
    // Values below the minimum give 1 and leave the node's earlier precision in force.
    if (a < 4 || b < 3) return 1;
    send<356>(a, b);
    return 0;
}

int32_t patchPrecision(int32_t a, int32_t b) {
    if (a < 2 || b < 2) return 1;
    send<360>(a, b);
    return 0;
}

bool basisNumber(int32_t n) { return n >= 0 && n <= 7; }

int32_t basisDefine(const float* matrix, int32_t slot) {
    if (!basisNumber(slot)) return 1;
    uint32_t words[17];
    // The basis number leads, followed by the 16 matrix words, 17 in all.
    words[0] = word(slot);
    std::memcpy(words + 1, matrix, 16 * 4);
    artSendWords(364, words, 17);
    return 0;
}

int32_t basisSelect(int32_t u, int32_t v) {
    if (!basisNumber(u) || !basisNumber(v)) return 1;
    send<368>(u, v);
    return 0;
}

void patch(const float* x, const float* y, const float* z) {
    // The coordinates stay in separate blocks: point i has its x in word i, its y in word 16 + i
    // and its z in word 32 + i.
    uint32_t words[48];
    std::memcpy(words, x, 16 * 4);
    std::memcpy(words + 16, y, 16 * 4);
    std::memcpy(words + 32, z, 16 * 4);
    artSendWords(376, words, 48);
}

void doubleBuffering(int32_t on) {
    // Any nonzero value is stored as 1, so the message and doubleBufferFlag carry just 0 or 1.
    artState.doubleBuffer = on != 0 ? 1 : 0;
    send<20>(artState.doubleBuffer);
}

int32_t doubleBufferFlag() { return artState.doubleBuffer; }

void swapBuffers() {
    // With double buffering off the call does nothing, and the host is not told.
    if (artState.doubleBuffer != 0) artSend(24);
}

template <uint32_t Copy>
void copyWhole() {
    if (artState.doubleBuffer != 0) artSend(56, {Copy});
}

// Buffer copies with a corner: the sub-operation, then a and the corner
// when a is not 0.
void sendCopy(uint32_t operation, int32_t a, int32_t x, int32_t y) {
    if (a != 0) {
        // The corner is packed into one word, x in the low half: x 2 and y 1 give 0x00010002.
        // Values beyond 16 bits lose their upper part.
        artSend(56, {operation, word(a), artHalves(x, y)});
    } else {
        artSend(56, {operation});
    }
}

template <uint32_t Copy>
void copyFrontBack(int32_t a, int32_t x, int32_t y) {
    if (artState.doubleBuffer != 0) {
        sendCopy(Copy, a, x, y);
    } else {
        // With double buffering off the copy is still sent, but a and the corner are dropped.
        artSend(56, {Copy});
    }
}

template <uint32_t DoubleCopy, uint32_t SingleCopy>
void copyExternal(int32_t a, int32_t x, int32_t y) {
    // The buffer mode picks the sub-operation at the time of the call: slot 103 sends 5 with
    // double buffering on and 3 with it off. The corner is passed on in both cases.
    sendCopy(artState.doubleBuffer != 0 ? DoubleCopy : SingleCopy, a, x, y);
}

void compositing(int32_t type, int32_t c) {
    // c matters for type 11 alone; other types send a one-word message and ignore it.
    if (type == 11) {
        send<32>(type, c);
    } else {
        send<32>(type);
    }
}

void modeWord124(int32_t value) {
    // Kept because shadingMode combines this value with another bit when it sends the same opcode.
    artState.modeWord124 = value;
    send<124>(value);
}

}  // namespace

void artMessages_install(ArtEntry* t) {
    artSlot<6>(t, sendValue<192, 1>);
    artSlot<7>(t, sendValue<192, 0>);
    // The types are spelled out because they cannot be deduced from a function's address, and they
    // must match the arguments the host passes in this slot.
    artSlot<12>(t, send<708, int32_t>);
    artSlot<34>(t, send<612, float, float, float>);
    // Shares opcode 612 with slot 34 but carries no words, so the message length tells the two
    // apart.
    artSlot<35>(t, send<612>);
    artSlot<52>(t, send<728, float, float, float, float, float, float, float>);
    artSlot<54>(t, colourMap);
    artSlot<56>(t, basisKind);
    artSlot<57>(t, send<352, float, float, float, float>);
    artSlot<58>(t, curvePrecision);
    artSlot<63>(t, send<372>);
    artSlot<67>(t, patchPrecision);
    artSlot<68>(t, basisDefine);
    artSlot<69>(t, basisSelect);
    artSlot<70>(t, patch);
    artSlot<71>(t, send<216, int32_t, int32_t>);
    artSlot<72>(t, send<220, int32_t, int32_t>);
    artSlot<73>(t, send<224, float, float, float>);
    artSlot<74>(t, send<228, float, float, float>);
    artSlot<77>(t, send<76>);
    artSlot<78>(t, send<80>);
    artSlot<79>(t, send<84>);
    artSlot<80>(t, send<88>);
    artSlot<81>(t, send<92, float, float, float, float, float, float, float, float, float, float>);
    // Slots 82 to 85 send the same message; which of them was called does not reach the node.
    artSlot<82>(t, send<44, float, float, float, float, float, float, float, float>);
    artSlot<83>(t, send<44, float, float, float, float, float, float, float, float>);
    artSlot<84>(t, send<44, float, float, float, float, float, float, float, float>);
    artSlot<85>(t, send<44, float, float, float, float, float, float, float, float>);
    artSlot<86>(t, send<196, int32_t, int32_t>);
    artSlot<87>(t, send<200, float, float, float>);
    artSlot<96>(t, doubleBuffering);
    artSlot<97>(t, swapBuffers);
    artSlot<98>(t, doubleBufferFlag);
    artSlot<99>(t, copyWhole<0>);
    artSlot<100>(t, copyWhole<1>);
    artSlot<101>(t, copyFrontBack<3>);
    artSlot<102>(t, copyFrontBack<2>);
    artSlot<103>(t, copyExternal<5, 3>);
    artSlot<104>(t, copyExternal<4, 2>);
    artSlot<105>(t, compositing);
    artSlot<110>(t, send<128, int32_t>);
    artSlot<111>(t, modeWord124);
    artSlot<112>(t, send<576, int32_t>);
    artSlot<113>(t, send<608, int32_t>);
    artSlot<114>(t, send<616, int32_t>);
    artSlot<115>(t, send<68, float, float, float>);
    artSlot<116>(t, send<72, int32_t>);
    artSlot<202>(t, send<748, float, float, float, float, float, float, int32_t>);
}
