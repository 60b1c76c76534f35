// gdilite: metafile handles.  A metafile is a reference-counted copy of its
// bits behind a handle (standard and enhanced ones apart); the enhanced
// enumeration hands each record to a callback after checking that the
// record lies inside the bits.
#pragma once

#include "w32lite_handle.h"

#include <cstdint>

using BYTE = uint8_t;
using HDC = void*;
using LPARAM = intptr_t;

struct GdiMetafile;
struct GdiEnhMetafile;
using HMETAFILE = GdiMetafile*;
using HENHMETAFILE = GdiEnhMetafile*;

#include "w32lite_geometry.h"

// An enhanced record as the enumeration hands it out: iType and nSize
// (bytes), then its parameters; nSize bytes are readable from the record.
struct ENHMETARECORD {
    DWORD iType;
    DWORD nSize;
    DWORD dParm[1];
};
struct HANDLETABLE;
using ENHMFENUMPROC = int (*)(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record, int objects,
                              LPARAM data);

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* bits);
// The size of the bits when buffer is null; else the bytes copied (at most
// size); 0 for a handle that is not a live metafile.
UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* buffer);
BOOL DeleteMetaFile(HMETAFILE metafile);

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* bits);
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* buffer);
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// Calls proc for each record from the header on until it answers 0 or the
// end record (type 14) has been handed out; a record whose size is below 8,
// not a multiple of 4 or past the end of the bits ends the enumeration
// with FALSE.  nObjects is the header's handle count.
BOOL EnumEnhMetaFile(HDC dc, HENHMETAFILE metafile, ENHMFENUMPROC proc, void* data, const RECT* rect);
