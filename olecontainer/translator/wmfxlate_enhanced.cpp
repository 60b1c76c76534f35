// wmfxlate_translateEnhanced: an enhanced metafile's records through the
// enumeration, with their own state rules (the table sized by the header,
// the viewport and window transform, saves and restores, stock and table
// objects, clip shapes), into an element chain.
#include "bramhold.h"
#include "bramhold_settings.h"
#include "wmfxlate_drawing.h"
#include "wmfxlate_walk.h"

#include "gdilite.h"

#include <cstring>

namespace wmfxlate {

namespace {

// Translates an enhanced metafile by having the system call enumerate for its records, which go on
// to handleEnhanced under a fault guard. State records change the current DrawingState, while
// drawing records go through drawing(), whose element output collects in the chain of the shared
// TranslatorState. At the end that chain is detached from the state and handed to the caller.
// Because the standard metafile path uses the same state, a translation tears it down before and
// after its walk, and two must not overlap.
constexpr uint32_t kStockObject = 0x80000000;

// Reaches the callback through its LPARAM. It holds references, so the state and the log must
// outlive the enumeration.
struct EnhancedWalk {
    TranslatorState& state;
    TranslatorLog& log;
    int32_t records = 0;
};

// Maps the window origin onto the viewport origin, scaled by the ratio of the extents. With window
// extent 200, viewport extent 100, window origin 10 and viewport origin 5, the scale is 0.5 and
// the translation 5 - 0.5 * 10 = 0, so x = 10 maps to 5. A zero window extent gives scale 1
// instead of a division by zero.
void recompute(DrawingState& d) {
    const double sx = d.windowExtentX != 0 ? double(d.viewportExtentX) / d.windowExtentX : 1.0;
    const double sy = d.windowExtentY != 0 ? double(d.viewportExtentY) / d.windowExtentY : 1.0;
    Transform t = Transform::scaled(sx, sy, 1.0);
    t.setTranslation(d.viewportOriginX - sx * d.windowOriginX, d.viewportOriginY - sy * d.windowOriginY, 0);
    d.transform = t;
}

// Offsets count from the start of the record, whose type and size fill the first 8 bytes. The
// handle count is capped at kObjectSlots because tableSize is the bound checked before the object
// table is indexed. The extents start at 1 by 1, which agrees with the identity transform.
void header(TranslatorState& s, const MetaRecordReader& r) {
    s.tableSize = std::min<size_t>(r.u16(56), kObjectSlots);
    DrawingState& d = s.current();
    for (int i = 0; i < 4; ++i) {
        d.bounds[size_t(i)] = r.i32(8 + size_t(i) * 4);
        d.frame[size_t(i)] = r.i32(24 + size_t(i) * 4);
    }
    d.deviceWidth = r.i32(72);
    d.deviceHeight = r.i32(76);
    d.millimetresWidth = r.i32(80);
    d.millimetresHeight = r.i32(84);
    d.windowExtentX = d.windowExtentY = 1;
    d.viewportExtentX = d.viewportExtentY = 1;
    d.transform = Transform{};
}

// MulDiv keeps a 64-bit product and rounds: an extent of 300 scaled by 1/2 becomes 150. It returns
// -1 for a zero denominator, which would otherwise end up as the extent.
void scaleExtent(int32_t& x, int32_t& y, const MetaRecordReader& r) {
    const int32_t xNum = r.i32(8), xDenom = r.i32(12), yNum = r.i32(16), yDenom = r.i32(20);
    // A zero denominator leaves the extent as it is.
    if (xDenom != 0) x = MulDiv(x, xNum, xDenom);
    if (yDenom != 0) y = MulDiv(y, yNum, yDenom);
}

// The high bit marks a stock object and the rest is its number: 0x80000007 is masked to 7, the
// black pen. Colours are looked up at selection, so they come from the palette in force then.
void selectStock(DrawingState& d, uint32_t index) {
    WmfDrawing& dr = drawing();
    switch (index & ~kStockObject) {
        case 0: d.brushColour = dr.elementColour(0xFFFFFF); break;
        case 1: d.brushColour = dr.elementColour(0xC0C0C0); break;
        case 2: d.brushColour = dr.elementColour(0x808080); break;
        case 3: d.brushColour = dr.elementColour(0x404040); break;
        case 4: d.brushColour = dr.elementColour(0x000000); break;
        case 6: d.penColour = dr.elementColour(0xFFFFFF), d.penStyle = 0, d.penWeight = 0; break;
        case 7: d.penColour = dr.elementColour(0x000000), d.penStyle = 0, d.penWeight = 0; break;
        default: break;
    }
}

// A table object created by its record's index.
ObjectEntry* tableEntry(TranslatorState& s, uint32_t index, char kind) {
    // An index outside the table makes the caller drop the create record. Creating over a slot in
    // use replaces the object without counting it twice in liveObjects.
    if (index >= s.tableSize) return nullptr;
    if (!s.inUse[index]) ++s.liveObjects;
    s.inUse[index] = true;
    s.objects[index] = ObjectEntry{};
    s.objects[index].kind = kind;
    return &s.objects[index];
}

void intersectClip(DrawingState& d, const MetaRecordReader& r) {
    const double left = r.i32(8), top = r.i32(12), right = r.i32(16), bottom = r.i32(20);
    // The first corner is repeated to close the shape. The corners are stored transformed, so a
    // later change of window or viewport does not move the clip; the polygon output has to undo
    // the current transform before it can cut with them.
    const double corners[5][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    d.clipShape.clear();
    for (const auto& c : corners) {
        double x = 0, y = 0;
        d.transform.apply(c[0], c[1], x, y);
        d.clipShape.push_back({x, y});
    }
}

// Returns 1 on each path, because a zero would stop the enumeration.
int handleEnhanced(EnhancedWalk& w, uint32_t type, const MetaRecordReader& r) {
    TranslatorState& s = w.state;
    if (type == 1) {
        // header writes into the current drawing state, so the state has to be set up first.
        setUpState(s);
        header(s, r);
        return 1;
    }
    if (!s.setUp) setUpState(s);
    DrawingState& d = s.current();
    switch (type) {
        // The four window and viewport records each store their pair and recompute at once, since
        // the output code reads d.transform and not the extents or origins.
        case 9: d.windowExtentX = r.i32(8), d.windowExtentY = r.i32(12), recompute(d); break;
        case 10: d.windowOriginX = r.i32(8), d.windowOriginY = r.i32(12), recompute(d); break;
        case 11: d.viewportExtentX = r.i32(8), d.viewportExtentY = r.i32(12), recompute(d); break;
        case 12: d.viewportOriginX = r.i32(8), d.viewportOriginY = r.i32(12), recompute(d); break;
        // The chain stays in the state and is collected after the enumeration. The entry point
        // tears down once more, which covers a metafile that stops without this record.
        case 14: tearDownState(s); break;
        case 17: d.mappingMode = r.i32(8); break;
        case 27: d.x = r.i32(8), d.y = r.i32(12); break;
        case 30: intersectClip(d, r); break;
        case 31: scaleExtent(d.viewportExtentX, d.viewportExtentY, r), recompute(d); break;
        case 32: scaleExtent(d.windowExtentX, d.windowExtentY, r), recompute(d); break;
        case 33:
            // The stack holds one base state besides the saved ones, hence the limit of 1 +
            // kSavedStates.
            if (s.stack.size() >= size_t(1 + kSavedStates)) {
                hostPrint("Too many SAVEDCs. Save ignored\n");
            } else {
                DrawingState copy = d;
                s.stack.push_back(std::move(copy));
            }
            break;
        case 34:  // restore: pops what 33 pushed
            // The base state is never popped, so there is still a current state after an unmatched
            // restore.
            if (s.stack.size() <= 1) {
                hostPrint("Too many RESTOREs. Restore ignored\n");
            } else {
                s.stack.pop_back();
            }
            break;
        case 37: {
            const uint32_t index = r.u32(8);
            if ((index & kStockObject) != 0) {
                selectStock(d, index);
            } else if (index < s.tableSize && s.inUse[index]) {
                // The values are copied into the drawing state, not referred to by index, so
                // recreating the slot later has no effect until the object is selected again.
                const ObjectEntry& e = s.objects[index];
                if (e.kind == 'B') d.brushColour = e.colour;
                if (e.kind == 'P') d.penColour = e.colour, d.penStyle = e.lineStyle, d.penWeight = e.weight;
            }
            break;
        }
        case 38: {
            const uint32_t index = r.u32(8);
            const uint32_t style = r.u32(12);
            // The pen width is stored as a point; its x at 16 is the width, and the y at 20 is not
            // read.
            const int32_t width = r.i32(16);
            const uint32_t rgb = r.u32(24);
            if (ObjectEntry* e = tableEntry(s, index, 'P')) {
                // makePen derives the line style and weight from these raw fields, so they are set
                // before the call.
                e->style = int32_t(style), e->width = width, e->rgb = rgb;
                e->colour = drawing().elementColour(rgb);
                drawing().makePen(s, *e);
            }
            break;
        }
        case 39: {
            const uint32_t index = r.u32(8);
            const uint32_t style = r.u32(12), rgb = r.u32(16), hatch = r.u32(20);
            if (ObjectEntry* e = tableEntry(s, index, 'B')) {
                e->brushStyle = int32_t(style), e->rgb = rgb, e->hatch = int32_t(hatch);
                e->colour = drawing().elementColour(rgb);
            }
            break;
        }
        case 54: {
            const int32_t x = r.i32(8), y = r.i32(12);
            // The line starts at d.x, d.y, so the current position moves to the end point after
            // the drawing call.
            drawing().drawEnhanced(s, type, r);
            d.x = x, d.y = y;
            break;
        }
        // 85 and 87 carry 16-bit points and follow the rules of 2 and 4.
        case 2:
        case 4:
        case 84:
        case 85:
        case 86:
        case 87:
        case 91: drawing().drawEnhanced(s, type, r); break;
        default:
            if ((type == 69 || type > 97) && bramhold::setting(bramhold::settings().debugBreak) != 0) DebugBreak();
            break;
    }
    return 1;
}

int enumerate(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    auto& w = *reinterpret_cast<EnhancedWalk*>(data);
    const MetaRecordReader r(reinterpret_cast<const uint8_t*>(record), record->nSize);
    // Logged before the translation, so the log also shows a record that faults.
    w.log.printf("#%3d: ", w.records);
    w.log.printf("0x%04x,%3u\n", record->iType, record->nSize);
    // Keeps its value of 1 when the guarded call faults, so one bad record is reported and the
    // enumeration goes on to the next.
    int goOn = 1;
    const DWORD fault = w32lite::guardedCall([&] { goOn = handleEnhanced(w, record->iType, r); });
    if (fault != 0) {
        hostPrint("%s Error translating metafile record %d.\n", bramhold::hostTexts().messageFromLiveLinks, w.records);
    }
    ++w.records;
    return goOn;
}

}  // namespace

}  // namespace wmfxlate

// Returns 0 with the chain handed over, or 0x8000 with out left untouched when no element was
// made. The metafile handle is not deleted here and stays with the caller.
extern "C" int wmfxlate_translateEnhanced(ZelElmdscr** out, void* metafile) {
    using namespace wmfxlate;
    TranslatorLog log("NUL:");
    TranslatorState& s = translatorState();
    tearDownState(s);
    s.chain = nullptr;
    EnhancedWalk walk{s, log};
    EnumEnhMetaFile(nullptr, static_cast<HENHMETAFILE>(metafile), enumerate, &walk, nullptr);
    log.finish();
    tearDownState(s);
    // The header may have shrunk the table. The state is shared, so the full size is put back for
    // the next translation.
    s.tableSize = kObjectSlots;
    ZelElmdscr* chain = s.chain;
    s.chain = nullptr;
    if (chain == nullptr) {
        log_printf(2, "Broken element descr\n");
        return 0x8000;
    }
    handChainOver(chain, out);
    return 0;
}
