// gdilite: the types both device contexts share (the metafile context and
// the screen context): drawing-object handles, logical pens, brushes and
// fonts, and the styles, stock objects and modes of GDI's calls.
#pragma once

#include "gdilite_metafile.h"
#include "gdilite_palette.h"
#include "w32lite_message.h"

#include <cstdint>

// Drawing-object handles, untyped as the window calls' brushes are.
using HGDIOBJ = void*;
using HPEN = void*;
using HFONT = void*;

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    uintptr_t lbHatch;
};
inline constexpr int LF_FACESIZE = 32;
struct LOGFONTA {
    LONG lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
    uint8_t lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision, lfQuality,
        lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE];
};

// Pen, brush and hatch styles; stock objects; modes; text options.
inline constexpr UINT PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_NULL = 5;
inline constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2;
inline constexpr int LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
                     NULL_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8, SYSTEM_FONT = 13;
inline constexpr int TRANSPARENT = 1, OPAQUE = 2;
inline constexpr int ALTERNATE = 1, WINDING = 2;
inline constexpr int MM_TEXT = 1, MM_ANISOTROPIC = 8;
inline constexpr UINT ETO_OPAQUE = 2, ETO_CLIPPED = 4;
