// gdilite: the enhanced metafile device context.  CreateEnhMetaFileA gives
// a context that records the GDI calls as enhanced metafile records
// (header with its description, object creation in the lowest free table
// index from 1, selection, stock objects by their stock index, moves,
// lines, 16-bit or 32-bit polylines and polygons, rectangles, ellipses,
// wide text, background mode, deletion, the end record); CloseEnhMetaFile
// ends it and gives the metafile (DeleteEnhMetaFile, gdilite_metafile.h,
// frees it).  The reference device is a 1920 x 1080 pixel screen of 96
// pixels an inch.
#pragma once

#include "gdilite_types.h"

// A context recording into memory (file null) or, on CloseEnhMetaFileA,
// also into that file; frame (0.01 mm, may be null: taken from the drawn
// bounds) and description ("application\0title\0\0", may be null) go into
// the header; the reference context is not used.  Null for a file name that
// does not map.
HDC CreateEnhMetaFileA(HDC reference, LPCSTR file, const RECT* frame, LPCSTR description);
// Ends the recording: the metafile; null for a context that is not a live
// enhanced metafile context or a file that cannot be written.  The context
// is gone either way.
HENHMETAFILE CloseEnhMetaFile(HDC dc);
