// gdilite (inside): what both device contexts answer, each its own way (the
// metafile context records, the screen context draws text outlines into
// its path); SelectObject, SetBkMode and TextOutA call them.
#pragma once

#include "gdilite_drawing_object.h"

#include <memory>

struct GdiDc : W32Object {
    // The previous object of the object's kind; null on failure.
    virtual HGDIOBJ select(HGDIOBJ handle, const std::shared_ptr<GdiDrawObject>& object) = 0;
    // The previous background mode; 0 on failure.
    virtual int setBackgroundMode(int mode) = 0;
    // text is not null and length not negative.
    virtual BOOL textOut(int x, int y, const char* text, int length) = 0;
};
