// w32lite: global memory blocks (GlobalAlloc and its kin), the currency of
// clipboard data.  A handle names a live block; calls on one that is not
// live fail instead of touching freed memory.
#pragma once

#include "w32lite_handle.h"

using HGLOBAL = HANDLE;

inline constexpr UINT GMEM_FIXED = 0x0, GMEM_MOVEABLE = 0x2, GMEM_ZEROINIT = 0x40;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
// Blocks handed to other processes (every block here is shareable).
inline constexpr UINT GMEM_SHARE = 0x2000, GMEM_DDESHARE = 0x2000;

// A zeroed block of size bytes (null when it cannot be had).
HGLOBAL GlobalAlloc(UINT flags, SIZE_T size);
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
SIZE_T GlobalSize(HGLOBAL block);
// Null when freed, the block when it was not a live one.
HGLOBAL GlobalFree(HGLOBAL block);
