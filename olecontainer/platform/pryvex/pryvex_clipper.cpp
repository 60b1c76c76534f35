// pryvex: regularising, intersecting and collecting face loops over
// Clipper (libpolyclipping): coordinates scaled to integers, insides by
// parity, faces from the PolyTree with outer loops positive and holes
// negative.
#include "pryvex_vuset.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kScale = 1024.0;

ClipperLib::Paths toPaths(const std::vector<VuLoop>& loops) {
    ClipperLib::Paths paths;
    for (const VuLoop& loop : loops) {
        ClipperLib::Path path;
        for (const VuPoint& p : loop) {
            path.emplace_back(ClipperLib::cInt(std::llround(p.x * kScale)), ClipperLib::cInt(std::llround(p.y * kScale)));
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

VuLoop toLoop(const ClipperLib::Path& path, bool positive) {
    VuLoop loop;
    for (const ClipperLib::IntPoint& p : path) loop.push_back({double(p.X) / kScale, double(p.Y) / kScale});
    if ((vu_area(loop) > 0) != positive) std::reverse(loop.begin(), loop.end());
    return loop;
}

// The loops of a PolyTree: each outer loop (positive) followed by its holes
// (negative), islands inside holes after them.
void collect(const ClipperLib::PolyNode& node, std::vector<VuLoop>& out) {
    for (const ClipperLib::PolyNode* child : node.Childs) {
        out.push_back(toLoop(child->Contour, !child->IsHole()));
        collect(*child, out);
    }
}

std::vector<VuLoop> execute(ClipperLib::ClipType type, const std::vector<VuLoop>& a, const std::vector<VuLoop>* b) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(toPaths(a), ClipperLib::ptSubject, true);
    if (b != nullptr) clipper.AddPaths(toPaths(*b), ClipperLib::ptClip, true);
    ClipperLib::PolyTree tree;
    clipper.Execute(type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    std::vector<VuLoop> out;
    collect(tree, out);
    return out;
}

}  // namespace

void vu_mergeLoops(VuSet* set) { vu_regularizeGraph(set); }

void vu_regularizeGraph(VuSet* set) {
    set->loopSets.back() = execute(ClipperLib::ctUnion, set->loopSets.back(), nullptr);
}

std::vector<VuLoop> vu_andLoops(const std::vector<VuLoop>& a, const std::vector<VuLoop>& b) {
    return execute(ClipperLib::ctIntersection, a, &b);
}

void vu_collectInteriorFaceLoops(VuSet* set) {
    set->faces = execute(ClipperLib::ctUnion, set->loopSets.back(), nullptr);
    set->readAt = 0;
}
