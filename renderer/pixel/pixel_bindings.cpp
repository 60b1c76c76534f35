// The binding table: definitions (opcode 152 with words), the release of
// every binding (152 without words), role bindings (160) and the texture
// blend factor with the bump scale (168).
#include "pixel_samplers.h"

#include "drux_memory.h"
#include "mipmap.h"
#include "pixel_textures.h"
#include "pixel_triangles.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// A definition that finds the table full adds this many entries, so the first one allocates 64 and
// the 65th moves the table to a block of 128.
constexpr int32_t kTableGrowth = 64;
// Ids above this are taken as addresses of the caller's own texels. Smaller ones hold a texture
// number in the low 12 bits plus the bump bit, so 0x1005 is texture 5 turned into a bump map.
constexpr uint64_t kCallerMemoryAbove = 16384;
constexpr uint32_t kBumpBit = 0x1000;
constexpr int kRoles = 5;

// Binding number n lives at table[n - 1]; number 0 means none.
TextureBinding* table = nullptr;
int32_t count = 0, capacity = 0;
// Roles as binding numbers (0: none), so a grown table keeps them.
int32_t roles[kRoles] = {};
TextureBlend blend;

// On failure the old table, count and capacity stay as they were. On success the entries have
// moved, so a pointer from pixel_binding must not be held across a definition.
bool grow() {
    auto* grown = static_cast<TextureBinding*>(druxCalloc(static_cast<size_t>(capacity) + kTableGrowth,
                                                          sizeof(TextureBinding)));
    if (grown == nullptr) return false;
    if (table != nullptr) std::memcpy(static_cast<void*>(grown), table, sizeof(TextureBinding) * count);
    druxFree(table);
    table = grown;
    capacity += kTableGrowth;
    return true;
}

// Fills b from the definition; false when it names no usable texture.
bool define(TextureBinding& b, uint64_t id, int32_t w, int32_t ox, int32_t h, int32_t oy) {
    // With both sizes 0 the id is not a texture but the address of a routine.
    if (w == 0 && h == 0) {
        uintptr_t address = 0;
        std::memcpy(&address, &id, sizeof address);
        b.routine = reinterpret_cast<TextureRoutine>(address);
        return b.routine != nullptr;
    }
    if (w < 1 || h < 1) return false;
    if (id > kCallerMemoryAbove) {
        uintptr_t address = 0;
        std::memcpy(&address, &id, sizeof address);
        b.texels = reinterpret_cast<const uint32_t*>(address);
        b.rowBytes = 4 * w;
    } else {
        const int32_t number = static_cast<int32_t>(id & 0xfff);
        if (number >= pixel_textureTableSize()) return false;
        TextureEntry& t = pixel_textureTable()[number];
        // Checked before the bump conversion, so a rejected definition leaves the texture's texels
        // unchanged.
        if (t.texels == nullptr || ox < 0 || oy < 0 || ox >= t.width || oy >= t.height) return false;
        // Rewrites the low two bytes of each texel in the texture itself, so other bindings of the
        // same texture see the change too.
        if ((id & kBumpBit) != 0) PNmake_bump(&t);
        b.rowBytes = 4 * t.width;
        // The bound area stays inside the texture from its origin on.
        w = std::min(w, t.width - ox);
        // With a texture 128 rows high and oy 100, a requested height of 64 becomes 28.
        h = std::min(h, t.height - oy);
        b.originX = static_cast<float>(ox);
        b.originY = static_cast<float>(oy);
        // Points at the origin texel while rowBytes still spans the whole texture row. In a
        // texture 64 wide, origin (3, 2) is texel 131.
        b.texels = t.texels + static_cast<size_t>(oy) * t.width + ox;
    }
    b.widthLess1 = static_cast<float>(w - 1);
    b.heightLess1 = static_cast<float>(h - 1);
    b.width = w;
    b.height = h;
    b.texelBytes = 4;
    return true;
}

void defineBinding(NodeMessage* m) {
    if (m->wordCount <= 0) {
        pixelBindings_release();
        return;
    }
    if (m->wordCount < 6) return;
    if (count == capacity && !grow()) {
        pixel_setStatus(kStatusNoMemory);
        return;
    }
    const uint32_t* w = m->words;
    const uint64_t id = w[0] | (static_cast<uint64_t>(w[1]) << 32);
    // The number is used up before the definition is checked, so numbers follow the order of the
    // messages even when one fails.
    TextureBinding& b = table[count++];
    b = TextureBinding{};
    if (!define(b, id, static_cast<int32_t>(w[2]), static_cast<int32_t>(w[3]), static_cast<int32_t>(w[4]),
                static_cast<int32_t>(w[5]))) {
        // Kept as an untextured binding so the numbers stay the host's.
        b = TextureBinding{};
        pixel_setStatus(kStatusFailed);
    }
}

// The high half of the word is the role and the low half the binding: 0x00010003 gives binding 3
// to role 1. The number is not checked here; pixel_binding returns null for one outside the table.
void bindRole(NodeMessage* m) {
    if (m->wordCount < 1) return;
    const int32_t number = static_cast<int32_t>(m->words[0] & 0xffff);
    const int role = static_cast<int>(m->words[0] >> 16);
    if (role < 0 || role >= kRoles) return;
    roles[role] = number;
    if (role == 0) {
        const TextureBinding* b = pixel_binding(number);
        pixel_setTexturedMode(b != nullptr && b->routine != nullptr);
    }
}

void setTextureBlend(NodeMessage* m) {
    if (m->wordCount < 2) return;
    blend.k = std::bit_cast<float>(m->words[0]);
    blend.keep = 1.0f - blend.k;
    blend.bumpScale = std::bit_cast<float>(m->words[1]);
}

}  // namespace

TextureBinding* pixel_binding(int32_t number) {
    return number >= 1 && number <= count ? &table[number - 1] : nullptr;
}
int32_t pixel_bindingCount() { return count; }
int32_t pixel_bindingCapacity() { return capacity; }
int32_t pixel_roleBinding(int role) { return role >= 0 && role < kRoles ? roles[role] : 0; }
TextureBinding* pixel_diffuseBinding() { return pixel_binding(roles[0]); }
TextureBinding* pixel_bumpBinding() { return pixel_binding(roles[1]); }
const TextureBlend& pixel_textureBlend() { return blend; }

// Frees the mip chains while the table still holds their pointers; the texels are not freed here.
// Roles keep their numbers, which find nothing while count is 0.
void pixelBindings_release() {
    for (int32_t i = 0; i < count; ++i) mipmap_free(table[i].mipChain);
    druxFree(table);
    table = nullptr;
    count = capacity = 0;
}

// Handlers are indexed by opcode / 4, so opcode 152 is slot 38.
void pixel_installBindingHandlers(PixelHandler* t) {
    t[152 / 4] = defineBinding;
    t[160 / 4] = bindRole;
    t[168 / 4] = setTextureBlend;
}
