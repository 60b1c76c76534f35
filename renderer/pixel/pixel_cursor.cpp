// The pixel node's cursor position, which the host send path makes follow
// the cursor word of the communication area.
#include "pixel_node.h"

namespace {

uint32_t cursorPosition = 0;

}  // namespace

uint32_t pixel_cursorPosition() { return cursorPosition; }

void pixel_moveCursor(uint32_t position) { cursorPosition = position; }
