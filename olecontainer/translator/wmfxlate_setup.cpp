// The translator state's set-up at the first record of a metafile, its
// tear-down at the end record, and the object table.
#include "wmfxlate_drawing.h"
#include "wmfxlate_walk.h"

#include "bramhold_settings.h"

#include <cstdarg>
#include <cstdio>

namespace wmfxlate {

namespace {
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
}  // namespace

TranslatorState& translatorState() {
    static TranslatorState state;
    return state;
}

void setUpState(TranslatorState& s) {
    tearDownState(s);
    WmfDrawing& d = drawing();
    s.stack.reserve(1 + kSavedStates);
    DrawingState& first = s.stack.emplace_back();
    // The metafile's y axis points down, the design's up.
    first.transform = Transform::scaled(1.0, -*fc_1P, 1.0);
    d.resetColours();
    first.backgroundRgb = kWhite;
    first.backgroundColour = d.elementColour(kWhite);
    first.backgroundFilled = true;
    first.textRgb = kBlack;
    first.textColour = d.elementColour(kBlack);
    // Slot 0 holds defaults until an object is created there.
    ObjectEntry& defaults = s.objects[0];
    defaults.colour = d.elementColour(kWhite);  // brush white
    defaults.rgb = kBlack;                      // pen black, solid, weight 0
    // The font: the host's active one, as high as its capitals.
    double height = 0, width = 0, capHeight = 0;
    zelText_getFontInfo(&defaults.fontNumber, &height, &width);
    defaults.textHeight = zelFontMgr_getCapHeight(&capHeight, defaults.fontNumber) == 0 ? capHeight : height;
    defaults.textWidth = width;
    s.setUp = true;
}

void tearDownState(TranslatorState& s) {
    s.stack.clear();
    s.inUse.fill(false);
    for (ObjectEntry& e : s.objects) e = ObjectEntry{};
    s.liveObjects = 0;
    s.pathLevel = 0;
    s.setUp = false;
}

int32_t takeSlot(TranslatorState& s, char kind) {
    for (int32_t i = 0; i < kObjectSlots; ++i) {
        if (s.inUse[size_t(i)]) continue;
        s.inUse[size_t(i)] = true;
        s.objects[size_t(i)] = ObjectEntry{};
        s.objects[size_t(i)].kind = kind;
        ++s.liveObjects;
        return i;
    }
    return -1;
}

ObjectEntry* objectAt(TranslatorState& s, uint32_t slot) {
    if (slot >= uint32_t(kObjectSlots) || !s.inUse[slot]) return nullptr;
    return &s.objects[slot];
}

void freeSlot(TranslatorState& s, uint32_t slot) {
    if (objectAt(s, slot) == nullptr) return;
    s.inUse[slot] = false;
    s.objects[slot] = ObjectEntry{};
    --s.liveObjects;
}

void hostPrint(const char* format, ...) {
    bramhold::HostPrinter printer = bramhold::hostPrinter();
    if (printer == nullptr) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    printer("%s", text);
}

}  // namespace wmfxlate
