// gdilite: logical palettes and the nearest entry of a colour.
#pragma once

#include "w32lite_handle.h"

#include <cstdint>

struct PALETTEENTRY {
    uint8_t peRed, peGreen, peBlue, peFlags;
};

struct GdiPalette;
using HPALETTE = GdiPalette*;
using COLORREF = uint32_t;  // 0x00BBGGRR

HPALETTE CreatePalette(const PALETTEENTRY* entries, UINT count);
// The entry of least squared red, green, blue distance (the first of equal
// ones); CLR_INVALID for a handle that is not a palette.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour);
inline constexpr UINT CLR_INVALID = 0xFFFFFFFF;
BOOL DeleteObject(void* object);
