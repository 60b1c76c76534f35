// The shading layer's lights and material: the light table of the current
// pixel context with its four lists, the definitions the pipe node
// forwards (580-592), the switch PAmodify_light (596), ambient colour
// (600), material (604), the context matrix (700), bump axes (716) and the
// shading flags (720).
#include "pixel_frame.h"
#include "pixel_shading.h"
#include "pixel_state.h"
#include "pixel_textures.h"

#include "drux_memory.h"
#include "node_print.h"
#include "pipe_lighting.h"

#include <cstring>

// Keeps the current context's lights in one growable array and threads those that are on into four
// doubly linked lists, one per kind, whose links point into that same array. A definition or a
// switch first makes sure the table reaches the light's index, then fills or relinks the entry.
// Light colours are also stored multiplied by the material's coefficients, so a new definition and
// a new material both have to recompute these products. Table, lists and matrix belong to a
// context, while material, ambient colour, bump axes and flags sit in the one pixelShading object.
PixelShading pixelShading{};

namespace {

// Reinterprets the word's bits without converting its value: 0x3F800000 reads as 1.0. It does not
// look at wordCount, so callers must check the length first.
float word(const NodeMessage* m, int i) {
    float f;
    std::memcpy(&f, &m->words[i], 4);
    return f;
}

void readVector(const NodeMessage* m, int first, float* out) {
    for (int c = 0; c < 3; ++c) out[c] = word(m, first + c);
}

// The kind marks an unused entry; loops over the table skip it by that mark.
void clearLight(PixelLight& light) {
    light = PixelLight{};
    light.kind = PIXEL_LIGHT_FREE;
}

// The nine coefficients are three triples: 0-2 ambient, 3-5 diffuse, 6-8 specular. Ground and sky
// take the diffuse triple. As coefficients are already scaled by 255, a colour of 1.0 with a
// diffuse material of 0.5 gives 127.5.
void lightProducts(PixelLight& light) {
    const float* k = pixelShading.coefficients;
    for (int c = 0; c < 3; ++c) {
        light.diffuseProduct[c] = light.colour[c] * k[3 + c];
        light.specularProduct[c] = light.colour[c] * k[6 + c];
        light.groundProduct[c] = light.ground[c] * k[3 + c];
        light.skyProduct[c] = light.sky[c] * k[3 + c];
    }
}

// Words each definition needs: index, then its fields.
int definitionWords(int opcode) {
    switch (opcode) {
    case 580: return 15;
    case 584: return 8;
    case 588: return 12;
    case 592: return 14;
    default: return 0;
    }
}

PixelLightKind definitionKind(int opcode) {
    switch (opcode) {
    case 580: return PIXEL_LIGHT_DIRECTIONAL;
    case 584: return PIXEL_LIGHT_POINT;
    case 588: return PIXEL_LIGHT_BEAM;
    default: return PIXEL_LIGHT_CONE;
    }
}

// Lights of kind a (-1: every defined light) switched on or off, or freed.
void switchAll(int kind, int state) {
    PixelContext* ctx = pixel_context();
    PixelLight* lights = pixel_lights(ctx);
    // Walks the table rather than the lists, since switching rewrites the links and lights that
    // are off are in no list.
    for (int i = 0; i < ctx->lightCount; ++i) {
        PixelLight& l = lights[i];
        if (l.kind == PIXEL_LIGHT_FREE || (kind != -1 && l.kind != kind)) continue;
        if (state == -1) {
            // Must come before the kind is cleared: the list is found from the kind, and a freed
            // light would otherwise stay linked.
            pixel_switchLight(l, false);
            l.kind = PIXEL_LIGHT_FREE;
            l.shadowFlag = 0;
        } else {
            pixel_switchLight(l, state != 0);
        }
    }
}

}  // namespace

PixelLight* pixel_lights(PixelContext* context) { return static_cast<PixelLight*>(context->lightTable); }

// Returns a reference to the head itself, so that callers can replace it as well as read it.
PixelLight*& pixel_lightList(PixelContext* context, int list) {
    return reinterpret_cast<PixelLight*&>(context->lightLists[list]);
}

// The result -1 stands for a free or unknown kind, and callers test for it before using a list.
int pixel_lightListOf(int kind) {
    switch (kind) {
    case PIXEL_LIGHT_DIRECTIONAL: return 0;
    case PIXEL_LIGHT_POINT: return 1;
    case PIXEL_LIGHT_BEAM: return 2;
    case PIXEL_LIGHT_CONE: return 3;
    default: return -1;
    }
}

// Makes index usable, or returns false when it is out of range or memory runs out; on failure the
// old table stays as it was. Growing moves the entries, so a PixelLight pointer taken earlier must
// be fetched again afterwards.
bool pixel_growLightTable(int index) {
    PixelContext* ctx = pixel_context();
    if (index < 0 || index >= kPixelLightLimit) return false;
    if (index < ctx->lightCount) return true;
    // Spare entries keep the next few indices from growing the table again: index 12 gives 22
    // entries.
    const int capacity = index + 10;
    auto* table = static_cast<PixelLight*>(druxAlloc(sizeof(PixelLight) * static_cast<size_t>(capacity)));
    if (table == nullptr) {
        pixel_setStatus(11);
        return false;
    }
    PixelLight* old = pixel_lights(ctx);
    // Turns a pointer into the old array into one to the same index in the new array; null, the
    // end of a list, stays null.
    auto moved = [&](PixelLight* l) { return l == nullptr ? nullptr : table + (l - old); };
    for (int i = 0; i < capacity; ++i) {
        if (i < ctx->lightCount) {
            table[i] = old[i];
            table[i].next = moved(old[i].next);
            table[i].previous = moved(old[i].previous);
        } else {
            clearLight(table[i]);
        }
    }
    // The list heads point into the old array too, and must be moved before it is freed.
    for (int list = 0; list < 4; ++list) pixel_lightList(ctx, list) = moved(pixel_lightList(ctx, list));
    druxFree(old);
    ctx->lightTable = table;
    ctx->lightCount = capacity;
    return true;
}

// Puts a light at the front of its kind's list or takes it out. A light already in the wanted
// state is left alone, so a repeated switch cannot link it twice. The kind must still be the one
// it was linked under.
void pixel_switchLight(PixelLight& light, bool on) {
    const int list = pixel_lightListOf(light.kind);
    if (list < 0) {
        nodePrint_printf("PAmodify_light, Incorrect light type\n");
        return;
    }
    PixelContext* ctx = pixel_context();
    PixelLight*& head = pixel_lightList(ctx, list);
    if (on && light.on == 0) {
        light.on = 1;
        light.previous = nullptr;
        light.next = head;
        if (head != nullptr) head->previous = &light;
        head = &light;
    } else if (!on && light.on != 0) {
        light.on = 0;
        if (light.previous != nullptr) light.previous->next = light.next;
        else head = light.next;
        if (light.next != nullptr) light.next->previous = light.previous;
        light.next = light.previous = nullptr;
    }
}

void pixel_releaseLights(PixelContext* context) {
    PixelLight* lights = pixel_lights(context);
    if (lights != nullptr) {
        // Maps go first, while the table still exists, because releasing one searches the tables
        // of the contexts for other users of it.
        for (int i = 0; i < context->lightCount; ++i) pixel_releaseMap(lights[i]);
    }
    druxFree(lights);
    context->lightTable = nullptr;
    context->lightCount = 0;
    for (void*& head : context->lightLists) head = nullptr;
}

void pixel_updateProducts() {
    for (int c = 0; c < 3; ++c) {
        pixelShading.ambientTerm[c] = pixelShading.ambientColour[c] * pixelShading.coefficients[c];
    }
    PixelContext* ctx = pixel_context();
    PixelLight* lights = pixel_lights(ctx);
    for (int i = 0; i < ctx->lightCount; ++i) {
        if (lights[i].kind != PIXEL_LIGHT_FREE) lightProducts(lights[i]);
    }
}

void pixel_defineLight(NodeMessage* message) {
    const int opcode = message->opcode;
    if (message->wordCount < definitionWords(opcode)) return;
    const auto index = static_cast<int32_t>(message->words[0]);
    if (!pixel_growLightTable(index)) return;
    PixelLight& l = pixel_lights(pixel_context())[index];
    const PixelLightKind kind = definitionKind(opcode);
    // The list follows from the kind, so the light is unlinked under its old kind and linked under
    // the new one. Setting the kind first would look in the wrong list.
    if (l.kind != kind && l.on != 0) {
        // Another kind: the light moves to the new kind's list.
        pixel_switchLight(l, false);
        l.kind = kind;
        pixel_switchLight(l, true);
    }
    l.kind = kind;
    switch (kind) {
    case PIXEL_LIGHT_DIRECTIONAL: {
        readVector(message, 1, l.direction);
        readVector(message, 4, l.colour);
        // The 64-bit reference comes low word first: words 0x1000 and 0x2 make 0x200001000.
        const uint64_t reference = message->words[7] | (static_cast<uint64_t>(message->words[8]) << 32);
        const auto* set = reinterpret_cast<const SkySampleSet*>(static_cast<uintptr_t>(reference));
        // The reference is kept only if pipe_ownsSkySamples accepts it; otherwise the light has no
        // samples.
        l.samples = set != nullptr && pipe_ownsSkySamples(set) ? set : nullptr;
        readVector(message, 9, l.ground);
        readVector(message, 12, l.sky);
        if (l.samples == nullptr) {
            // Without samples, ground and sky are zeroed here so that the products computed below
            // become zero too.
            for (int c = 0; c < 3; ++c) l.ground[c] = l.sky[c] = 0.0f;
        }
        break;
    }
    case PIXEL_LIGHT_POINT:
        readVector(message, 1, l.position);
        readVector(message, 4, l.colour);
        l.attenuation = word(message, 7);
        break;
    case PIXEL_LIGHT_BEAM:
        readVector(message, 1, l.position);
        readVector(message, 4, l.direction);
        readVector(message, 7, l.colour);
        l.beamExponent = word(message, 10);
        l.attenuation = word(message, 11);
        break;
    default:
        readVector(message, 1, l.position);
        readVector(message, 4, l.direction);
        readVector(message, 7, l.colour);
        l.cosInner = word(message, 10);
        l.cosOuter = word(message, 11);
        l.coneFactor = word(message, 12);
        l.attenuation = word(message, 13);
        break;
    }
    // An entry that was directional before may still hold a sample set, which the other kinds do
    // not use.
    if (kind != PIXEL_LIGHT_DIRECTIONAL) l.samples = nullptr;
    lightProducts(l);
}

// An index of zero or more addresses one light and the kind is ignored; a negative index addresses
// all lights of the kind, with -1 for every kind. The words -1, -1, 0 thus switch every defined
// light off.
void PAmodify_light(NodeMessage* message) {
    if (message->wordCount < 3) return;
    const auto kind = static_cast<int32_t>(message->words[0]);
    const auto index = static_cast<int32_t>(message->words[1]);
    const auto state = static_cast<int32_t>(message->words[2]);
    if (index >= 0) {
        if (!pixel_growLightTable(index)) return;
        PixelLight& l = pixel_lights(pixel_context())[index];
        // The entry may have just been created by the growth above; without a kind it has no list
        // to join.
        if (l.kind != PIXEL_LIGHT_FREE) pixel_switchLight(l, state != 0);
        return;
    }
    if (kind != -1 && pixel_lightListOf(kind) < 0) {
        nodePrint_printf("PAmodify_light, Incorrect light type\n");
        return;
    }
    if (state == 0 || state == 1 || state == -1) switchAll(kind, state);
}

void pixel_ambientColour(NodeMessage* message) {
    if (message->wordCount < 3) return;
    readVector(message, 0, pixelShading.ambientColour);
    // Only the ambient term depends on this colour, so the lights' products need no update.
    for (int c = 0; c < 3; ++c) {
        pixelShading.ambientTerm[c] = pixelShading.ambientColour[c] * pixelShading.coefficients[c];
    }
}

// A message shorter than 12 words replaces only the leading values; the rest keep their earlier
// setting and are used again below.
void pixel_material(NodeMessage* message) {
    const int count = message->wordCount < 12 ? message->wordCount : 12;
    for (int i = 0; i < count; ++i) pixelShading.material[i] = word(message, i);
    for (int i = 0; i < 9; ++i) pixelShading.coefficients[i] = pixelShading.material[i] * 255.0f;
    pixelShading.specularOn = pixelShading.material[9] > 0.0f;
    // Called only on a change, because pixel_setBlendFactor scales the stored colours at each call
    // and repeating the same factor would darken them again.
    if (pixelShading.material[10] != drawingState.blend) pixel_setBlendFactor(pixelShading.material[10]);
    pixel_updateProducts();
}

void pixel_contextMatrix(NodeMessage* message) {
    const int count = message->wordCount < 16 ? message->wordCount : 16;
    PixelContext* ctx = pixel_context();
    for (int i = 0; i < count; ++i) ctx->matrix[i] = word(message, i);
}

void pixel_acceptedOpcode(NodeMessage* /*message*/) {}

void pixel_bumpAxes(NodeMessage* message) {
    if (message->wordCount < 6) return;
    readVector(message, 0, pixelShading.bumpS);
    readVector(message, 3, pixelShading.bumpT);
}

void pixel_shadingFlags(NodeMessage* message) {
    if (message->wordCount < 1) return;
    uint32_t m = message->words[0];
    pixelShading.eyeDepth = (m & SHADE_SHADOW_PASS) != 0;
    // In a shadow pass all flags but these two are dropped, so both words stored below are derived
    // from the reduced set.
    if (pixelShading.eyeDepth) m &= SHADE_SHADOW_PASS | SHADE_DIFFUSE_NEAREST;
    pixelShading.flags15 = m;
    pixelShading.flags14 = m & ~kShadeTextureBits;
}
