// gdilite: logical palettes.
#include "gdilite_palette.h"

#include <vector>

// Keeps a palette as a copied list of entries behind a handle, searches it linearly for the
// closest colour, and deletes palettes, pens, brushes and fonts alike by closing their handle.
struct GdiPalette : W32Object {
    std::vector<PALETTEENTRY> entries;
};

HPALETTE CreatePalette(const PALETTEENTRY* entries, UINT count) {
    if (entries == nullptr || count == 0) return nullptr;
    auto p = std::make_shared<GdiPalette>();
    p->entries.assign(entries, entries + count);
    // Taken before the move, which leaves p empty.
    HPALETTE raw = p.get();
    w32lite::addHandle(std::move(p));
    return raw;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
    auto p = w32lite::findHandleOf<GdiPalette>(palette);
    if (!p) return CLR_INVALID;
    const int r = int(colour & 0xFF), g = int((colour >> 8) & 0xFF), b = int((colour >> 16) & 0xFF);
    UINT best = 0;
    long bestDistance = -1;
    for (UINT k = 0; k < p->entries.size(); ++k) {
        const PALETTEENTRY& e = p->entries[k];
        const long dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        const long d = dr * dr + dg * dg + db * db;
        // -1 means no entry measured yet. For red 255 against black and red 200 the distances are
        // 65025 and 3025, so index 1 wins.
        if (bestDistance < 0 || d < bestDistance) best = k, bestDistance = d;
    }
    return best;
}

BOOL DeleteObject(void* object) {
    return CloseHandle(static_cast<HANDLE>(object));
}
