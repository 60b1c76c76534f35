// gdilite: the screen device context as far as stroked text needs it:
// logical fonts (found through fontconfig, drawn with FreeType), text
// metrics, the background mode and paths of text outlines.
#pragma once

#include "gdilite_metafile.h"
#include "w32lite_handle.h"

#include <cstdint>

struct LOGFONTA {
    int32_t lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
    uint8_t lfItalic, lfUnderline, lfStrikeOut, lfCharSet;
    uint8_t lfOutPrecision, lfClipPrecision, lfQuality, lfPitchAndFamily;
    char lfFaceName[32];
};

struct TEXTMETRICA {
    int32_t tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
    int32_t tmAveCharWidth, tmMaxCharWidth, tmWeight;
};

struct POINT {
    int32_t x, y;
};

struct SIZE {
    int32_t cx, cy;
};

struct GdiFont;
using HFONT = GdiFont*;
using HGDIOBJ = void*;

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr uint8_t PT_CLOSEFIGURE = 0x01;
inline constexpr uint8_t PT_LINETO = 0x02;
inline constexpr uint8_t PT_BEZIERTO = 0x04;
inline constexpr uint8_t PT_MOVETO = 0x06;

// A font of the logical font's face (fontconfig's best match), height in
// pixels (negative: the character height, positive: the cell height, 0: 12),
// weight and italic; null when no font file can be loaded.
HFONT CreateFontIndirectA(const LOGFONTA* font);
// The screen's context (null window) and its release.
HDC GetDC(void* window);
int ReleaseDC(void* window, HDC dc);
// Selects a font into the context: the previous one (null when none or a
// bad handle).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The advance and height of count bytes of text in the selected font.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
// The previous background mode; 0 for a bad context or mode.
int SetBkMode(HDC dc, int mode);
// A path: opened (the previous one dropped), text outlines added while it
// is open (the text's top left at x, y; y down, as on the screen; each
// glyph contour a figure: a move, lines and Bezier triples, its last point
// closing it), closed; GetPath copies its points and kinds, or with count 0
// gives the number of points; -1 without a closed path or when count is
// too small.
BOOL BeginPath(HDC dc);
BOOL TextOutA(HDC dc, int x, int y, const char* text, int count);
BOOL EndPath(HDC dc);
int GetPath(HDC dc, POINT* points, uint8_t* kinds, int count);
