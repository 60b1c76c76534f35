// gdilite: device contexts.  SelectObject, SetBkMode and TextOutA answer
// either kind: the metafile context below, or the screen context
// (gdilite_textpath.h).
//
// CreateMetaFileA gives a context that records each GDI call as a standard
// metafile record; CloseMetaFile ends it and gives the metafile.  Drawing
// objects (pens, brushes, fonts) take the lowest free slot of a metafile
// context's object table when first selected into it, as GDI's own
// metafile contexts do; deleting an object frees its slot in every context
// that holds it (a delete-object record).  Coordinates and sizes are the
// metafile's 16-bit words: values beyond them are clamped.
#pragma once

#include "gdilite_objects.h"
#include "gdilite_types.h"

// Selects a drawing object: the previous object of the same kind (a
// metafile context starts with the stock black pen, white brush and system
// font, the screen context with none), null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// The previous background mode; 0 for a bad context (on the screen context
// also for a mode other than TRANSPARENT and OPAQUE).
int SetBkMode(HDC dc, int mode);
// A metafile context records the text; the screen context adds its
// outlines to an open path (gdilite_textpath.h).
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);

// A context recording into memory (file null) or, on CloseMetaFile, also
// into that file (a disk metafile); null for a file name that does not map.
HDC CreateMetaFileA(LPCSTR file);
// Ends the recording: the metafile (header, records, end record); null for
// a context that is not a live metafile context or a file that cannot be
// written.  The context is gone either way.
HMETAFILE CloseMetaFile(HDC dc);

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const int* dx);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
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
