// The pixel node's current line set and point routine, chosen by the
// antialiasing mode word and the line depth bit of the buffer mode word,
// and the handlers of the line and point messages (opcodes 228, 200, 204).
#pragma once

#include "board_message.h"
#include "pixel_raster.h"

// Buffer mode bit (opcode 124) of line and point depth; antialiasing mode
// bits (opcode 128).
constexpr uint32_t kModeLineDepth = 0x2;
constexpr uint32_t kAntialiasPoints = 0x1;
constexpr uint32_t kAntialiasLines = 0x2;

// Called by the mode-word handlers with the antialiasing flag; both read
// the line depth bit of the buffer mode word.
void pixel_selectLineSet(uint32_t antialiased);
void pixel_selectPointRoutine(uint32_t antialiased);
PixelLineSet pixel_lineSet();
PixelPointKind pixel_pointRoutine();

void pixel_installLineHandlers(PixelHandler* table);
