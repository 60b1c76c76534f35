// gdilite: drawing objects (pens, brushes, fonts) and the stock objects.
// An object serves either kind of device context: a metafile context
// records its creation record when it is first selected there; a font's
// face (fontconfig's best match, drawn by FreeType) is loaded when a screen
// context first needs it.  DeleteObject (gdilite_palette.h) deletes them.
#pragma once

#include "gdilite_types.h"

HPEN CreatePen(int style, int width, COLORREF colour);
HPEN CreatePenIndirect(const LOGPEN* pen);
HBRUSH CreateSolidBrush(COLORREF colour);
HBRUSH CreateHatchBrush(int hatch, COLORREF colour);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// A font of the logical font: height in pixels on the screen context
// (negative: the character height, positive: the cell height, 0: 12),
// weight, italic and face name (a name fontconfig does not know gets its
// nearest face); null only without a logical font.
HFONT CreateFontIndirectA(const LOGFONTA* font);
// Stock objects live for the whole process; deleting one does nothing
// lasting (the next GetStockObject gives it again).
HGDIOBJ GetStockObject(int which);
