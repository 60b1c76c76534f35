// The pixel node's current line set and point routine, chosen by the
// antialiasing mode word and the line depth bit of the buffer mode word,
// and the handlers of the line and point messages (opcodes 228, 200, 204).
#pragma once

#include "board_message.h"
#include "pixel_raster.h"

// Called by the mode-word handlers with the antialiasing flag; both read
// the line depth bit of the buffer mode word.
void pixel_selectLineSet(uint32_t antialiased);
void pixel_selectPointRoutine(uint32_t antialiased);
PixelLineSet pixel_lineSet();
PixelPointKind pixel_pointRoutine();

void pixel_installLineHandlers(PixelHandler* table);
