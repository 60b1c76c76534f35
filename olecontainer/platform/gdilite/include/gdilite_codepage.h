// gdilite: the ANSI code page of the process (1252 unless set, 932 for
// double-byte tests): lead bytes and multi-byte to wide text.
#pragma once

#include "w32lite_types.h"

#include <cstdint>

inline constexpr UINT CP_ACP = 0;

// Whether byte is a lead byte of a double-byte character in the ANSI code
// page.
BOOL IsDBCSLeadByte(uint8_t byte);
// Converts count bytes (-1: up to and with the terminating 0) of code page
// (CP_ACP, 1252 or 932) to 16-bit characters: the number written, or with
// wideCount 0 the number needed; 0 for an unknown code page, bad arguments,
// a buffer too small or bytes the code page does not know.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* text, int count, uint16_t* wide, int wideCount);

namespace gdilite {
// The ANSI code page (1252 or 932); false for another one.
bool setAnsiCodePage(UINT codePage);
UINT ansiCodePage();
}  // namespace gdilite
