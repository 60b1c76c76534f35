// gdilite: the screen device context as far as stroked text needs it: text
// metrics and extents of the selected font, and paths of text outlines.
// SelectObject, SetBkMode and TextOutA (gdilite_dc.h) serve it too.
#pragma once

#include "gdilite_types.h"

#include <cstdint>

struct TEXTMETRICA {
    LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading;
    LONG tmAveCharWidth, tmMaxCharWidth, tmWeight;
};

inline constexpr uint8_t PT_CLOSEFIGURE = 0x01;
inline constexpr uint8_t PT_LINETO = 0x02;
inline constexpr uint8_t PT_BEZIERTO = 0x04;
inline constexpr uint8_t PT_MOVETO = 0x06;

// The screen's context (null window) and its release.
HDC GetDC(void* window);
int ReleaseDC(void* window, HDC dc);
// FALSE without a selected font whose face loads.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
// The advance and height of count bytes of text in the selected font.
BOOL GetTextExtentPoint32A(HDC dc, const char* text, int count, SIZE* size);
// A path: opened (the previous one dropped), text outlines added while it
// is open (TextOutA: the text's top left at x, y; y down, as on the screen;
// each glyph contour a figure: a move, lines and Bezier triples, its last
// point closing it; outside a path TextOutA draws nothing), closed; GetPath
// copies its points and kinds, or with count 0 gives the number of points;
// -1 without a closed path or when count is too small.
BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
int GetPath(HDC dc, POINT* points, uint8_t* kinds, int count);
