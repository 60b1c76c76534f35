// The host stand-in's element descriptor: header words, type, chain links,
// symbology, fill and geometry (what tests read back).
#pragma once

#include "vennadok.h"

#include <cstddef>
#include <cstring>
#include <vector>

struct ZelElmdscr {
    int32_t header[ZEL_ELMDSCR_HEADER_WORDS];
    int32_t type = 0;
    ZelElmdscr* next = nullptr;
    ZelElmdscr* components = nullptr;
    int32_t colour = 0, weight = 0, style = 0;
    int32_t fill = -1;
    int32_t closed = 0;
    std::vector<ZelDPoint3d> points;
    ZelDPoint3d origin{};
    double primary = 0, secondary = 0, rotation = 0;
    double start = 0, sweep = 0;
    int32_t font = 0, justification = 0, lineWeight = 0;
    double height = 0, width = 0, slant = 0;
    std::vector<uint16_t> text;
    bool groupedHole = false;
    bool hole = false;
};
static_assert(offsetof(ZelElmdscr, header) == 0);

namespace vennadok {

ZelElmdscr* newElement(int32_t type);
void deleteElement(ZelElmdscr* d);
size_t liveElements();
void resetColourTable();

}  // namespace vennadok
