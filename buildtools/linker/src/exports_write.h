// The exports of the application resource and the debug information, both
// written by the finishing step.
#pragma once
#include <cstdint>

#include "link_state.h"

struct AppSection {
  uint32_t offset;
  uint32_t size;
};

// Writes the export value table and the export string pool at the current
// position; flag 0x8 when a symbol is exported.
void linkWriteExports(LinkState& s, AppSection* values, AppSection* pool);
// Writes the debug information of every object input at the current
// position (not with -go).
AppSection linkWriteDebugInfo(LinkState& s);
