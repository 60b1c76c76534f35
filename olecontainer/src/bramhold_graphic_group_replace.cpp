// Replacing a graphic group's elements: the old elements are deleted with
// undo and their box kept, the new chain is scaled and moved into that box,
// wrapped in a cell carrying the linkage and the group, and added.
#include "bramhold_graphic_group.h"

#include "bramhold_settings.h"

#include <algorithm>
#include <cstring>

namespace bramhold {

namespace {

constexpr int32_t kCellIdentity = 214748;
constexpr int32_t kMaxCellWords = 64000;
constexpr int32_t kTooLargeForCell = -148;

void traceBox(const char* format, const RangeBox& b) {
    log_printf(kTraceGroups, format, b.words[0], b.words[1], b.words[2], b.words[3], b.words[4], b.words[5]);
}

RangeBox chainBox(ZelElmdscr* chain) {
    RangeBox box;
    zelElmdscr_operation(chain, uniteRange, &box, 11);
    return box;
}

// The header words of a descriptor (the host computes them; word 0 the
// element type after validation, the word at byte 20 one a module clears).
int32_t* headerOf(ZelElmdscr* d) { return reinterpret_cast<int32_t*>(d); }

// The cell transformation identity of the design's dimension, by rows.
std::array<int32_t, 9> cellIdentity() {
    std::array<int32_t, 9> m{};
    const int n = tcbP->dimension == 2 ? 2 : 3;
    for (int i = 0; i < n; ++i) m[size_t(i * n + i)] = kCellIdentity;
    return m;
}

void clearAndValidate(ZelElmdscr* d) {
    headerOf(d)[5] = 0;
    zelElmdscr_validate(d, 0);
}

}  // namespace

int uniteRange(ZelElmdscr*, const int32_t* range, void* arg) {
    auto& box = *static_cast<RangeBox*>(arg);
    for (int i = 0; i < 3; ++i) {
        box.words[i] = std::min(box.words[i], range[i]);
        box.words[3 + i] = std::max(box.words[3 + i], range[3 + i]);
    }
    return 0;
}

}  // namespace bramhold

using namespace bramhold;

extern "C" int bramhold_cvtNewGeometryIntoOld(ZelElmdscr* chain, const int32_t* oldBox) {
    log_printf(kTraceGroups, "bramhold_cvtNewGeometryIntoOld:\n");
    if (chain == nullptr || oldBox == nullptr) return 0;
    const RangeBox before = chainBox(chain);
    traceBox("bramhold_cvtNewGeometryIntoOld: Before  Box (%d %d %d)  (%d %d %d)\n", before);
    if (before.empty()) return 0;
    double scale[3];
    for (int i = 0; i < 3; ++i) {
        const double oldSize = double(oldBox[3 + i]) - double(oldBox[i]);
        const double newSize = double(before.words[3 + i]) - double(before.words[i]);
        scale[i] = newSize == 0 ? 1.0 : oldSize / newSize;
    }
    ZelTMatrix toOrigin, scaling, toOld, m;
    zelTMatrix_translate(&toOrigin, -double(before.words[0]), -double(before.words[1]), -double(before.words[2]));
    zelTMatrix_scale(&scaling, scale[0], scale[1], scale[2]);
    zelTMatrix_translate(&toOld, double(oldBox[0]), double(oldBox[1]), double(oldBox[2]));
    zelTMatrix_multiply(&m, &scaling, &toOrigin);
    zelTMatrix_multiply(&m, &toOld, &m);
    zelElmdscr_transform(chain, &m);
    zelElmdscr_validate(chain, 0);
    if (headerOf(chain)[0] == ZEL_ELEMENT_CELL) {
        const auto identity = cellIdentity();
        zelCell_setOriginAndRange(chain, identity.data());
    }
    if (setting(settings().debugLogLevel) != 0)
        traceBox("bramhold_cvtNewGeometryIntoOld: After  Box (%d %d %d)  (%d %d %d)\n", chainBox(chain));
    return 0;
}

int wmfxlate_convertElmdscrToCell(ZelElmdscr** holder, uint32_t group) {
    if (setting(settings().createObjectsAsCells) == 0 || holder == nullptr || *holder == nullptr) return 0;
    if (zelElmdscr_igdsSize(*holder) > kMaxCellWords) return kTooLargeForCell;
    BramholdObjectKey key{};
    if (!descriptorObjectKey(*holder, key)) {
        breakWhenDebugging();
        return 0;
    }
    ZelElmdscr* cell = nullptr;
    if (zelCell_create(&cell, nullptr, nullptr, 0) != 0 || cell == nullptr) return 0;
    ZelElmdscr* inner = *holder;
    clearAndValidate(inner);
    zelElmdscr_appendDscr(cell, inner);
    log_printf(kTraceGroups, "wmfxlate_convertElmdscrToCell: Attaching ID %d and GG %d to outer cell.\n", key.number,
               int(group));
    bramhold_attachOleLinkageToDescr(&cell, &key);
    zelElmdscr_setProperties(cell, nullptr, &group, nullptr);
    clearAndValidate(cell);
    const auto identity = cellIdentity();
    zelCell_setOriginAndRange(cell, identity.data());
    *holder = cell;
    return 0;
}

int bramhold_replaceEdpByGG(ZelElmdscr* chain, uint32_t group) {
    log_printf(kTraceGroups, "bramhold_replaceEdpByGG: Using GG %d\n", int(group));
    // Without a new picture the old one stays.
    if (chain == nullptr) return 0;
    RangeBox old;
    int count = 0;
    scanGroup(group, [&](int32_t position) {
        zelModify_elementSingle(0, position, 1, 2, uniteRange, &old, 0);
        ZelElmdscr* d = nullptr;
        if (zelElmdscr_readToMaster(&d, position) == 0) {
            zelElmdscr_undoableDelete(d, position, 1);
            zelElmdscr_freeAll(&d);
        }
        ++count;
        return false;
    });
    log_printf(kTraceGroups,
               "bramhold_replaceEdpByGG: Geometry (OLD geom) GG %d Box (%d %d %d)  (%d %d %d)  %d elements\n",
               int(group), old.words[0], old.words[1], old.words[2], old.words[3], old.words[4], old.words[5], count);
    if (setting(settings().debugLogLevel) != 0)
        traceBox("bramhold_replaceEdpByGG: New geometry Box (%d %d %d)  (%d %d %d)\n", chainBox(chain));
    if (setting(settings().enableElementLock) != 0) {
        const int32_t locked = 1;
        zelElmdscr_setProperties(chain, nullptr, nullptr, &locked);
    }
    // An old box that stayed empty gives no sizes to fit into.
    if (!old.empty()) bramhold_cvtNewGeometryIntoOld(chain, old.words);
    zelImage_rasterElementDraw(0, 0, 0);
    wmfxlate_convertElmdscrToCell(&chain, group);
    zelElmdscr_add(chain);
    zelElmdscr_display(chain, 0, 0);
    zelElmdscr_freeAll(&chain);
    return 0;
}

namespace bramhold {

uint32_t groupOfObject(int32_t objectNumber) {
    uint32_t group = 0;
    return bramhold_getGGNumberByObjectId(&group, objectNumber) == 0 ? group : 0;
}

void replaceObjectGroup(uint32_t group, int32_t objectNumber, ZelElmdscr* chain) {
    const BramholdObjectKey key{objectNumber, 0};
    bramhold_attachOleLinkageToDescr(&chain, &key);
    bramhold_replaceEdpByGG(chain, group);
}

}  // namespace bramhold
