// The pixel node's cursor position, which the host send path makes follow
// the cursor word of the communication area.
#include "pixel_node.h"

namespace {

uint32_t cursorPosition = 0;

}  // namespace

uint32_t pixel_cursorPosition() { return cursorPosition; }

void pixel_moveCursor(uint32_t position) { cursorPosition = position; }

// No cursor image is defined yet, so there is nothing to take off or draw.
void pixel_hideCursor() {}
void pixel_showCursor() {}
void pixel_exchangeCursorSaves() {}
