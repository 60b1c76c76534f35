// Pattern fill of a rectangle (PATBLT): the rectangle cut to the clip
// rectangle, skipped when it is a window-sized background and full image
// fills are not allowed, as a closed shape coloured by the raster
// operation (whiteness white, blackness black, others the brush's).
#include "wmfxlate_output.h"

#include "bramhold_settings.h"

#include <algorithm>

namespace wmfxlate {

namespace {
constexpr size_t kParams = 6;
constexpr uint32_t kWhiteness = 0xFF0062;
constexpr uint32_t kBlackness = 0x000042;
}  // namespace

void ElementDrawing::drawPatternFill(TranslatorState& s, const MetaRecordReader& r) {
    const DrawingState& d = s.current();
    const uint32_t rop = r.u32(kParams);
    const int32_t height = r.i16(kParams + 4), width = r.i16(kParams + 6);
    const int32_t y = r.i16(kParams + 8), x = r.i16(kParams + 10);
    using bramhold::setting;
    using bramhold::settings;
    if (setting(settings().allowFullImageFill) == 0 && x == 0 && y == 0 && width == d.windowExtentX &&
        height == d.windowExtentY) {
        return;
    }
    const ZelRect area{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                       std::max(y, y + height)};
    const ZelRect clip{d.clip.left, d.clip.top, d.clip.right, d.clip.bottom};
    ZelRect cut{};
    if (zelDialog_rectOverlap(&cut, &area, &clip) == 0) return;  // nothing left inside the clip
    const int32_t left = cut.left, right = cut.right, top = cut.top, bottom = cut.bottom;
    const ObjectEntry& brush = s.objects[size_t(d.brush)];
    const Symbology sym = symbologyOf(s);
    const bool pattern = brush.kind == 'b';
    const bool filled = sym.filled && !(pattern && setting(settings().fillPatternedAreas) != 0);
    int32_t colour = sym.brushColour;
    if (rop == kWhiteness) colour = drawing().elementColour(0xFFFFFF);
    if (rop == kBlackness) colour = drawing().elementColour(0x000000);
    std::vector<ZelDPoint3d> corners;
    const int32_t c[5][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    for (const auto& p : c) {
        ZelDPoint3d q{0, 0, 0};
        d.transform.apply(p[0], p[1], q.x, q.y);
        corners.push_back(q);
    }
    ZelElmdscr* shape = createLines(nullptr, corners, true, filled);
    if (shape == nullptr) return;
    zelElmdscr_setSymbology(shape, colour, 0, 0);
    if (filled) zelElmdscr_addFill(shape, colour);
    if (pattern) {
        // A pattern brush: hatched by the host with the hatch settings.
        const bramhold::BramholdSettings& h = settings();
        zelPattern_addAssociative(shape, setting(h.crossHatchModifiers), setting(h.crossHatchSpace1),
                                  setting(h.crossHatchAngle1), setting(h.crossHatchSpace2),
                                  setting(h.crossHatchAngle2));
    }
    addClipped(s, shape);
}

}  // namespace wmfxlate
