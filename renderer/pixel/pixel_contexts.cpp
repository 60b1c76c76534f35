// The pixel contexts (opcode 724) and the current context's window
// (opcode 96).
#include "pixel_frame.h"

#include "drux_memory.h"
#include "node_print.h"

namespace {

// Each slot is filled when its number is first selected and then kept until pixelContexts_release.
PixelContext* contexts[kPixelContexts] = {};
PixelContext* current = nullptr;
// Context 0 when even its allocation failed: the node still has one.
PixelContext fallback{};

void resetLights(PixelContext* c) {
    c->lightCount = 0;
    c->lightTable = nullptr;
    for (void*& head : c->lightLists) head = nullptr;
}

}  // namespace

// Returns the fallback before any selection and after a release, so callers get a usable context
// without testing for null.
PixelContext* pixel_context() { return current != nullptr ? current : &fallback; }

void pixel_selectContext(uint32_t number) {
    if (number >= kPixelContexts) number = 0;
    if (contexts[number] != nullptr) {
        current = contexts[number];
        return;
    }
    auto* c = static_cast<PixelContext*>(druxCalloc(1, sizeof(PixelContext)));
    if (c == nullptr) {
        nodePrint_printf("Error in malloc of pixel context\n");
        current = contexts[0] != nullptr ? contexts[0] : &fallback;
        resetLights(current);
        return;
    }
    resetLights(c);
    // Stored only once its light lists are empty, so a context found in the table is ready to use.
    contexts[number] = c;
    current = c;
}

void pixel_selectContextMessage(NodeMessage* message) {
    pixel_selectContext(message->wordCount > 0 ? message->words[0] : 0);
}

void pixelContexts_release() {
    for (PixelContext*& c : contexts) {
        druxFree(c);
        c = nullptr;
    }
    // It may point at a context just freed, so it must be cleared with them.
    current = nullptr;
    fallback = PixelContext{};
}

// Each word holds a first coordinate in its low half and a last one in its high half, both
// inclusive: 0x027F0000 gives x0 = 0, x1 = 639 and width 640. A shorter message leaves the window
// as it was.
void pixel_setWindow(NodeMessage* message) {
    if (message->wordCount < 2) return;
    PixelContext* c = pixel_context();
    const uint32_t a = message->words[0], b = message->words[1];
    c->x0 = static_cast<int16_t>(a & 0xFFFF);
    c->x1 = static_cast<int16_t>(a >> 16);
    c->y0 = static_cast<int16_t>(b & 0xFFFF);
    c->y1 = static_cast<int16_t>(b >> 16);
    c->firstRow = static_cast<int16_t>(static_cast<float>(c->y0) * 1.0f + 0.0f);
    c->lastRow = static_cast<int16_t>(static_cast<float>(c->y1) * 1.0f + 0.0f);
    c->width = static_cast<uint16_t>(c->x1 - c->x0 + 1);
    c->rows = static_cast<uint16_t>(c->lastRow - c->firstRow + 1);
    c->height = static_cast<uint16_t>(c->y1 - c->y0 + 1);
}
