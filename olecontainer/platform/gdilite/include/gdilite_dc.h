// gdilite: metafile device contexts and the drawing objects selected into
// them.  CreateMetaFileA gives a context that records each GDI call as a
// standard metafile record; CloseMetaFile ends it and gives the metafile.
// Drawing objects (pens, brushes, fonts) take the lowest free slot of a
// context's object table when first selected into it, as GDI's own metafile
// contexts do; deleting an object frees its slot in every context that
// holds it (a delete-object record).  Coordinates and sizes are the
// metafile's 16-bit words: values beyond them are clamped.
#pragma once

#include "gdilite_metafile.h"
#include "gdilite_palette.h"
#include "w32lite_message.h"

#include <string>
#include <vector>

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

HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(int hatch, COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HFONT CreateFontIndirectA(const LOGFONTA* font);
// Stock objects live for the whole process; deleting one does nothing
// lasting (the next GetStockObject gives it again).
HGDIOBJ GetStockObject(int which);

// A context recording into memory (file null) or, on CloseMetaFile, also
// into that file (a disk metafile); null for a file name that does not map.
HDC CreateMetaFileA(LPCSTR file);
// Ends the recording: the metafile (header, records, end record); null for
// a context that is not a live metafile context or a file that cannot be
// written.  The context is gone either way.
HMETAFILE CloseMetaFile(HDC dc);

// The previous object of the same kind, null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const int* dx);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
UINT SetTextAlign(HDC dc, UINT align);
int SetPolyFillMode(HDC dc, int mode);
int SetMapMode(HDC dc, int mode);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
// Plays a standard metafile's records into a metafile context: its drawing
// objects take slots of the context's table (the records' slot numbers
// follow); FALSE for a malformed metafile (nothing after the bad record).
BOOL PlayMetaFile(HDC dc, HMETAFILE metafile);

namespace gdilite {

// Live metafile contexts (for leak tests).
size_t liveMetafileContexts();

}  // namespace gdilite
