// wmfxlate_createLines and the pen's line style and weight.
#include "wmfxlate_output.h"

#include <algorithm>
#include <cstring>

namespace wmfxlate {

namespace {
// Builds line strings and shapes from point lists of any length, and maps pen styles and widths to
// element symbology. Lists over this limit become a complex chain of several line strings.
constexpr size_t kMaxStringPoints = 101;
}

// Styles outside 0 to 4 give line style 0.
int32_t penLineStyle(int32_t penStyle) {
    static constexpr int32_t kStyles[] = {0, 3, 1, 4, 6};
    return penStyle >= 0 && penStyle < 5 ? kStyles[penStyle] : 0;
}

// A width of 20 gives 20 / 4 - 1 = 4; widths below 8 give 0, and those from 128 on give 31.
int32_t penWeight(int32_t width) { return std::clamp(width / 4 - 1, 0, 31); }

ZelElmdscr* createLines(const ZelElmdscr* templ, const std::vector<ZelDPoint3d>& points, bool closed, bool fill) {
    ZelElmdscr* made = nullptr;
    const int32_t count = int32_t(points.size());
    if (points.size() <= kMaxStringPoints) {
        const int rc = closed ? zelShape_create(&made, templ, points.data(), count, fill ? 1 : 0)
                              : zelLineString_create(&made, templ, points.data(), count);
        return rc == 0 ? made : nullptr;
    }
    if (zelComplexChain_createHeader(&made, closed ? 1 : 0, fill ? 1 : 0) != 0) return nullptr;
    if (templ != nullptr) {
        std::memcpy(reinterpret_cast<char*>(made) + ZEL_ELMDSCR_TEMPLATE_WORD_BYTE,
                    reinterpret_cast<const char*>(templ) + ZEL_ELMDSCR_TEMPLATE_WORD_BYTE, 4);
    }
    for (size_t first = 0; first + 1 < points.size();) {
        const size_t n = std::min(kMaxStringPoints, points.size() - first);
        ZelElmdscr* part = nullptr;
        if (zelLineString_create(&part, templ, points.data() + first, int32_t(n)) == 0) {
            zelElmdscr_addToChain(made, part);
        }
        // With 250 points the parts start at 0, 100 and 200; the last has 50 points, and first =
        // 249 ends the loop.
        first += n - 1;  // the next one starts at this one's last point
    }
    return made;
}

}  // namespace wmfxlate
