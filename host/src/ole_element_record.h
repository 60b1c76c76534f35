// The host stand-in's element descriptor: header words, type, chain links,
// symbology, fill and geometry (what tests read back).
#pragma once

#include "vennadok.h"

#include <cstddef>
#include <cstring>
#include <vector>

struct ZelElmdscr {
    int32_t header[ZEL_ELMDSCR_HEADER_WORDS];
    int32_t ownWords[2] = {};  // the one at byte 36 copied from templates by complex headers
    uint32_t range[6] = {};    // scan format, set by validation
    int32_t type = 0;
    ZelElmdscr* next = nullptr;
    ZelElmdscr* components = nullptr;
    ZelElmdscr* tail = nullptr;  // chain heads: the last descriptor (appends stay constant time)
    int32_t colour = 0, weight = 0, style = 0;
    int32_t fill = -1;
    int32_t closed = 0;
    std::vector<ZelDPoint3d> points;
    ZelDPoint3d origin{};
    double primary = 0, secondary = 0, rotation = 0;
    double start = 0, sweep = 0;
    int32_t order = 0;
    int32_t pixelsWide = 0, pixelsHigh = 0;
    std::vector<uint8_t> rgb;
    double rasterWidth = 0, rasterHeight = 0;
    std::vector<double> knots;
    int32_t font = 0, justification = 0, lineWeight = 0;
    double height = 0, width = 0, slant = 0;
    std::vector<uint16_t> text;
    bool groupedHole = false;
    bool hole = false;
    bool hatched = false;
    int32_t hatchModifiers = 0;
    double hatchSpace1 = 0, hatchAngle1 = 0, hatchSpace2 = 0, hatchAngle2 = 0;
    // design properties
    int32_t level = 0;
    uint32_t graphicGroup = 0;
    int32_t locked = 0;
    std::vector<std::vector<uint8_t>> linkages;
    int32_t transformWords = 0;  // cells: words of transform set
    int32_t transform[9] = {};
};
static_assert(offsetof(ZelElmdscr, header) == 0);
static_assert(offsetof(ZelElmdscr, ownWords) + 4 == ZEL_ELMDSCR_TEMPLATE_WORD_BYTE);
static_assert(offsetof(ZelElmdscr, range) == ZEL_ELMDSCR_RANGE_BYTE);

namespace vennadok {

ZelElmdscr* newElement(int32_t type);
void deleteElement(ZelElmdscr* d);
size_t liveElements();
void resetColourTable();
// The element's extent in design units (components included); false when
// it has none.
bool elementExtent(const ZelElmdscr& d, ZelDPoint3d& low, ZelDPoint3d& high);
// Writes the element's range words from its extent.
void setRangeWords(ZelElmdscr& d);
// A deep copy of one descriptor and its components (not what follows it).
ZelElmdscr* copyElement(const ZelElmdscr& d);
// Frees one descriptor and its components (not what follows it).
void freeElement(ZelElmdscr* d);
// The element's range (components included), rounded outwards.
void elementRange(const ZelElmdscr& d, int32_t range[6]);

}  // namespace vennadok
