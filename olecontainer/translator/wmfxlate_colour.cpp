// Colour translation: wmfxlate_cvtRGBToElementColor over the palette made
// from the host colour table (entry k of the palette is table entry k + 1,
// entry 255 table entry 0), black and white swapped on request.
#include "bramhold.h"
#include "bramhold_settings.h"
#include "wmfxlate_output.h"

#include "gdilite.h"

namespace wmfxlate {

namespace {

HPALETTE g_matchPalette = nullptr;

void rebuildPalette() {
    if (g_matchPalette != nullptr) DeleteObject(g_matchPalette);
    uint8_t table[256][3];
    zelColor_getColorTable(table);
    std::vector<PALETTEENTRY> entries(256);
    for (int k = 0; k < 256; ++k) {
        const uint8_t* rgb = table[(k + 1) % 256];
        entries[size_t(k)] = PALETTEENTRY{rgb[0], rgb[1], rgb[2], 0};
    }
    g_matchPalette = CreatePalette(entries.data(), UINT(entries.size()));
}

}  // namespace

void ElementDrawing::resetColours() { wmfxlate_cvtRGBToElementColor(-1, 0); }

int32_t ElementDrawing::elementColour(uint32_t rgb) { return wmfxlate_cvtRGBToElementColor(0, rgb); }

}  // namespace wmfxlate

extern "C" int wmfxlate_cvtRGBToElementColor(int32_t index, uint32_t rgb) {
    using namespace bramhold;
    const bool match = setting(settings().useWindowsColorMatch) != 0;
    if (index == -1 && match) {
        wmfxlate::rebuildPalette();
        return 0;
    }
    rgb &= 0xFFFFFF;
    if (setting(settings().doesBlackAndWhiteInvert) != 0) {
        if (rgb == 0xFFFFFF) {
            rgb = 0;
        } else if (rgb == 0) {
            rgb = 0xFFFFFF;
        }
    }
    if (!match) return zelColor_elementColorFromRGB(0, rgb);
    if (wmfxlate::g_matchPalette == nullptr) wmfxlate::rebuildPalette();
    return int(GetNearestPaletteIndex(wmfxlate::g_matchPalette, rgb));
}
