// pryvex: vertex-use sets.  A set is a stack of loop sets: closed loops of
// points in the plane.
#pragma once

#include <vector>

struct VuPoint {
    double x, y;
};
using VuLoop = std::vector<VuPoint>;

struct VuSet {
    std::vector<std::vector<VuLoop>> loopSets;  // the stack, bottom first
};

// A new, empty set (the argument is the set's kind; 0 is the only kind).
VuSet* vu_newVuSet(int kind);
void vu_freeVuSet(VuSet* set);
// A copy of a set (our addition: a saved drawing state keeps its own).
VuSet* vu_copyVuSet(const VuSet* set);
