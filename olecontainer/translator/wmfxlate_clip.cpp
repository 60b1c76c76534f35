// Single elements (a line to, an arc, a pattern fill, a text run) cut to
// the clipping block by the host before they join the chain.
#include "wmfxlate_output.h"

namespace wmfxlate {

void addClipped(TranslatorState& s, ZelElmdscr* element) {
    if (element == nullptr) return;
    const DrawingState& d = s.current();
    if (!d.clipBlock) {
        zelElmdscr_initOrAddToChain(&s.chain, element);
        return;
    }
    const ClipRect& c = *d.clipBlock;
    const ZelClipBlock block{{double(c.left), double(c.top), 0}, {double(c.right), double(c.bottom), 0}};
    ZelElmdscr* inside = nullptr;
    if (zelClip_element(&inside, element, &block, -1) != 0) {
        zelElmdscr_initOrAddToChain(&s.chain, element);  // not clipped: kept as it is
        return;
    }
    // A clipped-away element is dropped.
    zelElmdscr_freeAll(&element);
    if (inside != nullptr) zelElmdscr_initOrAddToChain(&s.chain, inside);
}

}  // namespace wmfxlate
