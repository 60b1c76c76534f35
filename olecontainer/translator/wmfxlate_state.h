// The metafile translator's state: the drawing states (current one on top
// of a stack of saved ones), the object table, and what one translation
// keeps while it walks the records.
#pragma once

#include "pryvex.h"
#include "vennadok.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wmfxlate {

// The drawing state's transform: x' = m[0][0] x + m[0][1] y + m[0][2] z + m[0][3], ...
struct Transform {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    static Transform scaled(double sx, double sy, double sz);
    void setTranslation(double x, double y, double z);
    void apply(double x, double y, double& outX, double& outY) const;
    // The same as the host's transform record.
    ZelTMatrix host() const;
};

struct ClipRect {
    int32_t left, top, right, bottom;
};

// A clipping graph owned by one drawing state (copied with it).
class ClipGraph {
public:
    ClipGraph() = default;
    ClipGraph(const ClipGraph& other) : set_(vu_copyVuSet(other.set_.get())) {}
    ClipGraph& operator=(const ClipGraph& other) {
        if (this != &other) set_.reset(vu_copyVuSet(other.set_.get()));
        return *this;
    }
    ClipGraph(ClipGraph&&) = default;
    ClipGraph& operator=(ClipGraph&&) = default;

    bool exists() const { return set_ != nullptr; }
    VuSet* get() const { return set_.get(); }
    void create() { set_.reset(vu_newVuSet(0)); }
    void clear() { set_.reset(); }

private:
    struct Free {
        void operator()(VuSet* s) const { vu_freeVuSet(s); }
    };
    std::unique_ptr<VuSet, Free> set_;
};

struct DrawingState {
    uint32_t backgroundRgb = 0;
    int32_t backgroundColour = 0;
    uint32_t textRgb = 0;
    int32_t textColour = 0;
    bool backgroundFilled = false;
    int32_t mappingMode = 0;
    int32_t windowExtentX = 0, windowExtentY = 0;
    int32_t windowOriginX = 0, windowOriginY = 0;
    ClipRect clip{-65535, -65535, 65535, 65535};
    std::optional<ClipRect> clipBlock;  // the clip rectangle in design terms, once used
    int32_t pen = 0, brush = 0, font = 0, palette = 0;  // selected slots
    Transform transform;
    int32_t x = 0, y = 0;  // current position
    int32_t textAlign = 0;
    int32_t mirrorX = 1, mirrorY = 1;
    int32_t polyFillMode = 1;
    int32_t charExtra = 0;
    bool clipPathMode = false;
    ClipGraph clipGraph;
    int32_t rasterOp = 13;
    bool suppressed = false;
    // Enhanced metafiles: the viewport, the header's rectangles, the clip
    // shape (five points, closed) in design terms, the selected pen's
    // symbology and the brush colour.
    int32_t viewportExtentX = 1, viewportExtentY = 1;
    int32_t viewportOriginX = 0, viewportOriginY = 0;
    std::array<int32_t, 4> bounds{}, frame{};
    int32_t deviceWidth = 0, deviceHeight = 0, millimetresWidth = 0, millimetresHeight = 0;
    std::vector<std::array<double, 2>> clipShape;
    int32_t penColour = 0, penStyle = 0, penWeight = 0;
    int32_t brushColour = 0;
};

struct LogFont {
    int16_t height = 0, width = 0, escapement = 0, weight = 0;
    uint8_t italic = 0;
    std::string name;  // at most 32 characters
};

// A font made on the screen context for stroked text (deleted with its
// last holder).
using StrokeFont = std::shared_ptr<void>;

struct PaletteEntry {
    uint8_t red, green, blue, flags;
};

// One slot of the object table.
struct ObjectEntry {
    char kind = 0;  // 'P', 'B', 'b', 'F', 'C', or 0 (a slot only taken)
    int32_t colour = 0;  // element colour
    // pen
    int32_t style = 0, lineStyle = 0, weight = 0, width = 0;
    uint32_t rgb = 0;
    // brush
    int32_t brushStyle = 0, hatch = 0;
    // font
    LogFont font;
    int32_t fontNumber = 0;
    double textHeight = 0, textWidth = 0;
    StrokeFont strokeFont;  // with WindowsToStrokeText
    // palette
    int32_t paletteVersion = 0;
    std::vector<PaletteEntry> entries;
};

inline constexpr int kObjectSlots = 500;
// The current state and up to 150 saved ones.
inline constexpr int kSavedStates = 150;
inline constexpr int kPaletteEntries = 511;

struct TranslatorState {
    bool setUp = false;
    std::vector<DrawingState> stack;  // stack.back() is the current state
    std::array<bool, kObjectSlots> inUse{};
    std::vector<ObjectEntry> objects = std::vector<ObjectEntry>(kObjectSlots);
    int32_t liveObjects = 0;
    int32_t pathLevel = 0;
    size_t tableSize = kObjectSlots;  // enhanced metafiles: the header's handle count (at most 500)
    ZelElmdscr* chain = nullptr;  // what the drawing records produced

    DrawingState& current() { return stack.back(); }
};

}  // namespace wmfxlate
