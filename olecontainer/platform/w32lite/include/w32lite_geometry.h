// w32lite: points, sizes and rectangles, as Win32 and GDI share them.
#pragma once

#include "w32lite_types.h"

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
