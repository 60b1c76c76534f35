// pryvex: vertex-use sets.  A set is a stack of loop sets (closed loops of
// points in the plane); its top can be regularised (inside by parity) and
// combined with the set below it; the regularised top's face loops are read
// back one by one, outer loops with positive area, holes negative.
#pragma once

#include <cstddef>
#include <vector>

struct VuPoint {
    double x, y;
};
using VuLoop = std::vector<VuPoint>;

struct VuSet {
    std::vector<std::vector<VuLoop>> loopSets{1};  // the stack, bottom first; never empty
    std::vector<VuLoop> faces;                      // collected face loops
    size_t readAt = 0;
};

// A new set with one empty loop set (the argument is the kind; 0 only).
VuSet* vu_newVuSet(int kind);
void vu_freeVuSet(VuSet* set);
// A copy of a set (our addition: a saved drawing state keeps its own).
VuSet* vu_copyVuSet(const VuSet* set);

// Pushes an empty loop set; a copy of the top.
void vu_stackPush(VuSet* set);
void vu_stackPushCopy(VuSet* set);
// Adds a loop of count points to the top (closed and mark are accepted as
// the library takes them; every loop is closed).
void vu_makeLoopFromArray(VuSet* set, const VuPoint* points, int count, int closed, int mark);
// Merging and regularising: the top becomes its loops' even-odd union.
void vu_mergeLoops(VuSet* set);
void vu_regularizeGraph(VuSet* set);
// Inside by parity: the regularised top is already marked so.
void vu_markAlternatingExteriorBoundaries(VuSet* set, int mark);

// A combining operation of two loop sets.
using VuOperation = std::vector<VuLoop> (*)(const std::vector<VuLoop>& a, const std::vector<VuLoop>& b);
// The intersection of two loop sets (even-odd insides).
std::vector<VuLoop> vu_andLoops(const std::vector<VuLoop>& a, const std::vector<VuLoop>& b);
// Pops the top and puts operation(new top, popped) in the new top's place.
void vu_stackPopWithOperation(VuSet* set, VuOperation operation, int mark);

// Face loops: collect them from the top, then read them in order.
void vu_grabArray(VuSet* set);
void vu_splitMonotoneFacesToEdgeLimit(VuSet* set, int limit);
void vu_freeNonMarkedEdges(VuSet* set, int mark);
void vu_collectInteriorFaceLoops(VuSet* set);
void vu_arrayOpen(VuSet* set);
// The next face loop into loop; 0 after the last.
int vu_arrayRead(VuSet* set, VuLoop& loop);
// Signed area (positive counter-clockwise with y up).
double vu_area(const VuLoop& loop);
