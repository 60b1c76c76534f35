// pryvex: making, copying and freeing vertex-use sets, and their stack.
#include "pryvex_vuset.h"

// Keeps each set's stack of loop sets, whose top the other calls work on, and reads back the faces
// collected from it.
VuSet* vu_newVuSet(int) { return new VuSet; }
void vu_freeVuSet(VuSet* set) { delete set; }
VuSet* vu_copyVuSet(const VuSet* set) { return set == nullptr ? nullptr : new VuSet(*set); }

void vu_stackPush(VuSet* set) { set->loopSets.emplace_back(); }
// Copies the top, so changes to the new one leave the one below as it was.
void vu_stackPushCopy(VuSet* set) { set->loopSets.push_back(set->loopSets.back()); }

void vu_makeLoopFromArray(VuSet* set, const VuPoint* points, int count, int, int) {
    // Fewer than three points enclose no area, so such a loop is dropped silently.
    if (points == nullptr || count < 3) return;
    set->loopSets.back().emplace_back(points, points + count);
}

void vu_markAlternatingExteriorBoundaries(VuSet*, int) {}
void vu_grabArray(VuSet*) {}
void vu_splitMonotoneFacesToEdgeLimit(VuSet*, int) {}
void vu_freeNonMarkedEdges(VuSet*, int) {}

// The lower set is the first operand. With one set left nothing happens, so the stack never
// becomes empty.
void vu_stackPopWithOperation(VuSet* set, VuOperation operation, int) {
    if (set->loopSets.size() < 2) return;
    std::vector<VuLoop> popped = std::move(set->loopSets.back());
    set->loopSets.pop_back();
    set->loopSets.back() = operation(set->loopSets.back(), popped);
}

void vu_arrayOpen(VuSet* set) { set->readAt = 0; }

int vu_arrayRead(VuSet* set, VuLoop& loop) {
    if (set->readAt >= set->faces.size()) return 0;
    loop = set->faces[set->readAt++];
    return 1;
}

// Shoelace sum: the unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1; reversed it
// gives -1. An empty loop gives 0.
double vu_area(const VuLoop& loop) {
    double twice = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const VuPoint& a = loop[i];
        const VuPoint& b = loop[(i + 1) % loop.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}
