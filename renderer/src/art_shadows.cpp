// Shadow maps of the command table (slots 15-22, 198): requests, the map
// transform, bulk writes and the read-back of a map into a block.
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "drux_memory.h"
#include "node_link.h"

#include <algorithm>

namespace {

// Turns shadow-map calls into messages for the node, with these opcodes telling it what to do.
// shadowCreate and shadowWrite also ask NODEstatus for the outcome, while getShadowBuffer takes
// replies and releases each one before its next request. A map's contents travel in pieces: an
// opening message names the map, then further messages under the same opcode carry the words. The
// depth range is kept in artState and sends nothing.
enum : int {
    OP_SHADOW_SET = 680,
    OP_SHADOW_SELECT = 684,
    OP_SHADOW_CREATE = 688,
    OP_SHADOW_CLOSE = 692,
    OP_SHADOW_MATRIX = 696,
    OP_SHADOW_READ = 736,
    OP_SHADOW_WRITE = 740,
};
// Most words of one bulk message.
constexpr int kBulkWords = 255;
// Sources below this are shadow-map numbers, not addresses.
constexpr uintptr_t kMapNumbers = 32;

void shadowSet(int32_t a, int32_t b) { artSend(OP_SHADOW_SET, {static_cast<uint32_t>(a), static_cast<uint32_t>(b)}); }

// The matrix transposed: 16 words in a message of 68 bytes, the last 0.
void shadowMatrix(const float* record) {
    uint32_t words[17] = {};
    for (int i = 0; i < 4; ++i) {
        // For example, record[12] goes to words[3] and record[1] to words[4].
        for (int j = 0; j < 4; ++j) words[i * 4 + j] = artFloat(record[j * 4 + i]);
    }
    artSendWords(OP_SHADOW_MATRIX, words, 17);
}

void shadowSelect(int32_t a, int32_t b, const float* transform) {
    // The transform has to reach the node before the select message. For other values of b it is
    // not read, so it may then be null.
    if (b == 1) shadowMatrix(transform);
    artSend(OP_SHADOW_SELECT, {artHalves(b, a)});
}

int32_t shadowCreate(int32_t a, int32_t b) {
    artSend(OP_SHADOW_CREATE, {static_cast<uint32_t>(a), static_cast<uint32_t>(b)});
    return NODEstatus();
}

// Same message as shadowCreate with a second word of 0, but the status is not asked for, so the
// caller learns nothing of the outcome.
void shadowCreateOne(int32_t a) { artSend(OP_SHADOW_CREATE, {static_cast<uint32_t>(a), 0}); }

void shadowClose() { artSend(OP_SHADOW_CLOSE); }

int32_t shadowWrite(int32_t a, int32_t b, const void* source) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(source);
    // A null source is address 0, so it means map number 0 and is not read as memory.
    if (address < kMapNumbers) {
        artSend(OP_SHADOW_WRITE, {static_cast<uint32_t>(address), static_cast<uint32_t>(b), static_cast<uint32_t>(a)});
        return NODEstatus();
    }
    artSend(OP_SHADOW_WRITE, {static_cast<uint32_t>(a), static_cast<uint32_t>(b)});
    if (const int32_t status = NODEstatus(); status != 0) return status;
    // b is the side of a square map, multiplied in 64 bits. A side of 512 gives 262144 words: 1028
    // messages of 255 and a last one of 4.
    const int64_t total = b > 0 ? static_cast<int64_t>(b) * b : 0;
    const auto* words = static_cast<const uint32_t*>(source);
    for (int64_t sent = 0; sent < total; sent += kBulkWords) {
        const int count = static_cast<int>(std::min<int64_t>(kBulkWords, total - sent));
        artSendWords(OP_SHADOW_WRITE, words + sent, count);
    }
    return 0;
}

int32_t getShadowBuffer(int32_t index, uint32_t** out) {
    if (index == -1) {
        druxFree(*out);
        *out = nullptr;
        return 0;
    }
    artSend(OP_SHADOW_READ, {static_cast<uint32_t>(index), kBulkWords});
    ArtReply reply = artReceive(OP_SHADOW_READ, "get_shadow_buffer");
    const uint32_t side = reply.words[0];
    artRelease();
    // An empty map leaves *out as the caller had it.
    if (side == 0) return 0;
    const size_t total = static_cast<size_t>(side) * side;
    auto* map = static_cast<uint32_t*>(druxCalloc(total, 4));
    *out = map;
    if (map == nullptr) return 0;
    size_t read = 0;
    while (read < total) {
        artSend(OP_SHADOW_READ);
        reply = artReceive(OP_SHADOW_READ, "get_shadow_buffer");
        // A negative word count becomes 0, and words beyond the map's end are dropped, so the copy
        // stays inside the block.
        const size_t count = std::min(static_cast<size_t>(std::max(reply.wordCount, 0)), total - read);
        std::copy(reply.words, reply.words + count, map + read);
        artRelease();
        if (count == 0) break;  // a node with nothing more would loop for ever
        read += count;
    }
    // The number of words read, which is below side * side when the node stopped early.
    return static_cast<int32_t>(read);
}

void shadowDepthRange(float scale, float offset) {
    artState.shadowDepthScale = scale;
    artState.shadowDepthOffset = offset;
}

}  // namespace

void artShadows_install(ArtEntry* t) {
    artSlot<15>(t, shadowSet);
    artSlot<16>(t, shadowMatrix);
    artSlot<17>(t, shadowSelect);
    artSlot<18>(t, shadowCreate);
    artSlot<19>(t, shadowCreateOne);
    artSlot<20>(t, shadowClose);
    artSlot<21>(t, shadowWrite);
    artSlot<22>(t, getShadowBuffer);
    artSlot<198>(t, shadowDepthRange);
}
