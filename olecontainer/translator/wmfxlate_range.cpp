// The range box of a descriptor chain from its elements' range words,
// complex elements entered, rotated when a rotation is given.
#include "wmfxlate_output.h"

#include <algorithm>
#include <cstring>

namespace wmfxlate {

namespace {

// Widens low and high in place by each element's stored box, walking siblings in the loop and
// components by recursion; a null chain changes nothing, which ends the descent.
void growBy(ZelDPoint3d& low, ZelDPoint3d& high, const ZelElmdscr* chain, const ZelRMatrix* rotation) {
    for (const ZelElmdscr* d = chain; d != nullptr; d = zelElmdscr_next(d)) {
        uint32_t words[6];
        // Copied out bytewise, since the words sit at a byte offset in an opaque descriptor and a
        // cast pointer could be misaligned.
        std::memcpy(words, reinterpret_cast<const char*>(d) + ZEL_ELMDSCR_RANGE_BYTE, sizeof words);
        ZelIPoint3d corners[2];
        zelCnv_fromScanFormat(corners, words, 2);
        ZelDPoint3d box[2];
        zelCnv_IPointToDPointArray(box, corners, 2);
        if (rotation != nullptr) zelRMatrix_rotateRange(&box[0], &box[1], rotation);
        low = {std::min(low.x, box[0].x), std::min(low.y, box[0].y), std::min(low.z, box[0].z)};
        high = {std::max(high.x, box[1].x), std::max(high.y, box[1].y), std::max(high.z, box[1].z)};
        // A complex element's own box is already merged; its components can only widen the result.
        growBy(low, high, zelElmdscr_firstComponent(d), rotation);
    }
}

}  // namespace

void rangeOfChain(ZelDPoint3d* low, ZelDPoint3d* high, const ZelElmdscr* chain, const ZelRMatrix* rotation) {
    if (low == nullptr || high == nullptr) return;
    *low = {1.0e10, 1.0e10, 1.0e10};
    *high = {-1.0e10, -1.0e10, -1.0e10};
    // Any 32-bit coordinate lies within the starting limits, so the first box replaces them: x
    // from 5 to 9 gives low 5, high 9.
    growBy(*low, *high, chain, rotation);
}

}  // namespace wmfxlate
