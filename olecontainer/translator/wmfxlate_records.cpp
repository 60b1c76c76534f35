// The interpreter of one standard-metafile record: the record's size and
// type, the log line, and what each type does to the drawing state, the
// object table and the output.  Parameters are 16-bit words from byte 6 of
// the record; points are stored y first.
#include "wmfxlate_drawing.h"
#include "wmfxlate_walk.h"

#include "bramhold.h"

#include <algorithm>

namespace wmfxlate {

namespace {

constexpr size_t kParams = 6;  // size (4 bytes) and type (2) come first

size_t param(int index) { return kParams + size_t(index) * 2; }

bool isDrawingRecord(uint16_t type) {
    switch (type) {
        case 0x0213:  // line to
        case 0x0418:  // ellipse
        case 0x041B:  // rectangle
        case 0x061C:  // rounded rectangle
        case 0x0324:  // polygon
        case 0x0325:  // polyline
        case 0x0538:  // polypolygon
        case 0x0817:  // arc
        case 0x081A:  // pie
        case 0x0830:  // chord
        case 0x0521:  // text out
        case 0x0A32:  // extended text out
        case 0x061D:  // pattern fill
        case 0x0B41:  // DIB stretch
        case 0x0F43:  // stretch DIB
            return true;
        default:
            return false;
    }
}

void saveState(TranslatorState& s) {
    if (s.stack.size() >= size_t(1 + kSavedStates)) {
        hostPrint("Too many SAVEDCs. Save ignored\n");
    } else {
        // A copy of everything, the clipping graph and block included.
        DrawingState copy = s.current();
        s.stack.push_back(std::move(copy));
    }
    log_printf(2, "SAVE_DC depth %d\n", int(s.stack.size()) - 1);
}

void restoreState(TranslatorState& s) {
    if (s.stack.size() <= 1) {
        hostPrint("Too many RESTOREs. Restore ignored\n");
    } else {
        const bool hadGraph = s.current().clipGraph.exists();
        s.stack.pop_back();
        if (!hadGraph) s.current().clipGraph.clear();
    }
    log_printf(2, "RESTORE_DC depth %d\n", int(s.stack.size()) - 1);
}

int sign(int32_t v) { return v < 0 ? -1 : 1; }

// A colour whose high byte is neither 0 nor 2 is an index into the
// selected palette: that entry's red, green and blue.
uint32_t resolveColour(TranslatorState& s, uint32_t colour) {
    const uint32_t high = colour >> 24;
    if (high == 0 || high == 2) return colour & 0xFFFFFF;
    const ObjectEntry* palette = objectAt(s, uint32_t(s.current().palette));
    const uint32_t index = colour & 0xFFFF;
    if (palette == nullptr || palette->kind != 'C' || index >= palette->entries.size()) return colour & 0xFFFFFF;
    const PaletteEntry& e = palette->entries[index];
    return uint32_t(e.red) | uint32_t(e.green) << 8 | uint32_t(e.blue) << 16;
}

void windowExtent(TranslatorState& s, const MetaRecordReader& r) {
    DrawingState& d = s.current();
    int32_t y = r.i16(param(0));
    int32_t x = r.i16(param(1));
    if (d.mappingMode >= 1 && d.mappingMode <= 6) return;
    d.transform = Transform::scaled(sign(x), -sign(y), 1.0);
    if (x < 0) {
        d.mirrorX = -1;
        if (ObjectEntry* font = objectAt(s, uint32_t(d.font)); font != nullptr && font->kind == 'F') {
            font->textWidth = -font->textWidth;
        }
        x = -x;
    }
    if (y < 0) {
        d.mirrorY = -1;
        y = -y;
    }
    d.windowExtentX = x;
    d.windowExtentY = y;
}

void selectObject(TranslatorState& s, uint32_t slot) {
    ObjectEntry* e = objectAt(s, slot);
    if (e == nullptr) return;  // a free slot or one beyond the table
    DrawingState& d = s.current();
    switch (e->kind) {
        case 'P': d.pen = int32_t(slot); break;
        case 'B':
        case 'b': d.brush = int32_t(slot); break;
        case 'F': d.font = int32_t(slot); break;
        case 'C': d.palette = int32_t(slot); break;
        default: break;
    }
}

void createPalette(TranslatorState& s, const MetaRecordReader& r) {
    const int32_t slot = takeSlot(s, 'C');
    if (slot < 0) return;
    ObjectEntry& e = s.objects[size_t(slot)];
    e.paletteVersion = r.u16(param(0));
    const int count = std::min<int>(r.u16(param(1)), kPaletteEntries);
    for (int i = 0; i < count; ++i) {
        const size_t at = param(2) + size_t(i) * 4;
        e.entries.push_back({r.byte(at), r.byte(at + 1), r.byte(at + 2), r.byte(at + 3)});
    }
}

void createPen(TranslatorState& s, const MetaRecordReader& r) {
    const uint16_t style = r.u16(param(0));
    const int16_t width = r.i16(param(1));
    const uint32_t rgb = r.u32(param(3));
    const int32_t slot = takeSlot(s, 'P');
    if (slot < 0) return;
    ObjectEntry& e = s.objects[size_t(slot)];
    e.style = style;
    e.width = width;
    e.rgb = rgb;
    e.colour = drawing().elementColour(resolveColour(s, rgb));
    drawing().makePen(s, e);
}

void createBrush(TranslatorState& s, const MetaRecordReader& r) {
    const uint16_t style = r.u16(param(0));
    const uint32_t rgb = r.u32(param(1));
    const uint16_t hatch = r.u16(param(3));
    const int32_t slot = takeSlot(s, 'B');
    if (slot < 0) return;
    ObjectEntry& e = s.objects[size_t(slot)];
    e.brushStyle = style;
    e.rgb = rgb;
    e.hatch = hatch;
    e.colour = drawing().elementColour(resolveColour(s, rgb));
}

void createFont(TranslatorState& s, const MetaRecordReader& r) {
    LogFont f;
    f.height = r.i16(param(0));
    f.width = r.i16(param(1));
    f.escapement = r.i16(param(2));
    f.weight = r.i16(param(4));
    f.italic = r.byte(param(5));
    // The face name: up to 32 characters after the 18 bytes of numbers,
    // ending at its NUL or the record's end.
    const size_t nameAt = param(9);
    for (size_t i = 0; i < 32 && nameAt + i < r.size(); ++i) {
        const char c = static_cast<char>(r.byte(nameAt + i));
        if (c == '\0') break;
        f.name += c;
    }
    const int32_t slot = takeSlot(s, 'F');
    if (slot < 0) return;
    ObjectEntry& e = s.objects[size_t(slot)];
    e.font = f;
    drawing().makeFont(s, e);
}

void intersectClip(TranslatorState& s, const MetaRecordReader& r) {
    DrawingState& d = s.current();
    const int32_t bottom = r.i16(param(0)), right = r.i16(param(1));
    const int32_t top = r.i16(param(2)), left = r.i16(param(3));
    d.clip.left = std::max(d.clip.left, left);
    d.clip.top = std::max(d.clip.top, top);
    d.clip.right = std::min(d.clip.right, right);
    d.clip.bottom = std::min(d.clip.bottom, bottom);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    d.transform.apply(d.clip.left, d.clip.top, x0, y0);
    d.transform.apply(d.clip.right, d.clip.bottom, x1, y1);
    d.clipBlock = ClipRect{int32_t(std::min(x0, x1)), int32_t(std::min(y0, y1)), int32_t(std::max(x0, x1)),
                           int32_t(std::max(y0, y1))};
}

void escape(TranslatorState& s, const MetaRecordReader& r) {
    DrawingState& d = s.current();
    const uint16_t number = r.u16(param(0));
    switch (number) {
        case 38:
            d.suppressed = r.byte(param(2)) != 0;
            if (d.suppressed) log_printf(2, "Supressed by disableOutput.\n");
            break;
        case 4096:  // begin path
            ++s.pathLevel;
            d.clipPathMode = true;
            if (!d.clipGraph.exists()) d.clipGraph.create();
            break;
        case 4097: {  // clip to path
            const uint16_t mode = r.u16(param(2));
            if (mode == 2 || mode == 3) d.clipPathMode = false;
            if (mode == 1) d.clipGraph.clear();
            break;
        }
        case 4098:  // end path
            --s.pathLevel;
            break;
        default:
            break;
    }
}

void handle(TranslatorState& s, uint16_t type, const MetaRecordReader& r) {
    DrawingState& d = s.current();
    switch (type) {
        case 0x001E: saveState(s); break;
        case 0x0127: restoreState(s); break;
        case 0x0102: d.backgroundFilled = r.u16(param(0)) == 2; break;
        case 0x0103: d.mappingMode = r.u16(param(0)); break;
        case 0x0104: d.rasterOp = r.u16(param(0)); break;
        case 0x0106:
            r.u16(param(0));
            d.polyFillMode = 1;  // whatever the record says
            break;
        case 0x0108: d.charExtra = r.i16(param(0)); break;
        case 0x0201:
            d.backgroundRgb = r.u32(param(0));
            d.backgroundColour = drawing().elementColour(d.backgroundRgb);
            break;
        case 0x0209:
            d.textRgb = r.u32(param(0));
            d.textColour = drawing().elementColour(d.textRgb);
            break;
        case 0x020B:
            d.windowOriginY = r.i16(param(0));
            d.windowOriginX = r.i16(param(1));
            d.transform.setTranslation(-d.windowOriginX, d.windowOriginY, 0);
            break;
        case 0x020C: windowExtent(s, r); break;
        case 0x0214:
            d.y = r.i16(param(0));
            d.x = r.i16(param(1));
            break;
        case 0x012D:
        case 0x0234: selectObject(s, r.u16(param(0))); break;
        case 0x01F0: freeSlot(s, r.u16(param(0))); break;
        case 0x012E: d.textAlign = r.u16(param(0)); break;
        case 0x00F7: createPalette(s, r); break;
        case 0x00F8:
        case 0x0142:
        case 0x01F9: takeSlot(s, 'b'); break;
        case 0x02FA: createPen(s, r); break;
        case 0x02FB: createFont(s, r); break;
        case 0x02FC: createBrush(s, r); break;
        // Objects the translator does not use still take their slots, so
        // that later object numbers name the right objects.
        case 0x02FD:
        case 0x06FE:
        case 0x06FF: takeSlot(s, 0); break;
        case 0x0415: break;  // excluding is not intersecting: ignored
        case 0x0416: intersectClip(s, r); break;
        case 0x0626: escape(s, r); break;
        default:
            if (isDrawingRecord(type)) {
                if (type != 0x0213) {
                    if (!d.suppressed) drawing().draw(s, type, r);
                    break;
                }
                // A line ends at its point: read it before anything is drawn.
                const int32_t y = r.i16(param(0));
                const int32_t x = r.i16(param(1));
                if (!d.suppressed) drawing().draw(s, type, r);
                d.x = x;
                d.y = y;
            }
            break;  // everything else is only logged
    }
}

}  // namespace

int interpretRecord(TranslatorState& s, const uint8_t* bits, size_t& position, size_t end, TranslatorLog& log) {
    if (position >= end || end - position < 6) return kIncomplete;
    const MetaRecordReader head(bits + position, end - position);
    const uint32_t size = head.u32(0);
    const uint16_t type = head.u16(4);
    // Fewer than 3 words cannot hold the size and the type.
    if (size < 3) return kIncomplete;
    const size_t bytes = size_t(size) * 2;
    const MetaRecordReader record(bits + position, std::min(bytes, end - position));
    position = bytes > end - position ? end : position + bytes;
    log.record(type, size);
    if (!s.setUp) setUpState(s);
    if (type == 0x0000) {
        tearDownState(s);
        return kEndRecord;
    }
    handle(s, type, record);
    return kGoOn;
}

}  // namespace wmfxlate
