// A font for the tests of gdilite's contexts: a regular face of a height
// in pixels (negative: the character height).
#pragma once

#include "gdilite.h"

#include <cstring>

namespace oletest {

inline HFONT createFont(LONG height, const char* face) {
    LOGFONTA f{};
    f.lfHeight = height;
    f.lfWeight = 400;
    std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&f);
}

}  // namespace oletest
