// gdilite: pens, brushes, fonts and the stock objects, each holding the
// metafile record that creates it (a font also its logical font).
#include "gdilite_drawing_object.h"

#include <array>
#include <cstring>
#include <memory>
#include <mutex>

namespace gdilite::detail {

// Builds pens, brushes and fonts as shared objects in the handle table, each carrying the metafile
// record that creates it. A record here is its function number followed by its parameter words;
// the record helpers assemble it, and the Create calls wrap it in an object and return the handle.
// GetStockObject makes its objects on first request and keeps a reference to them, so they outlast
// their handles. createsObject tells PlayMetaFile which records take a slot.
void putBytes(std::vector<uint16_t>& words, const char* bytes, size_t count) {
    for (size_t k = 0; k < count; k += 2) {
        const auto low = static_cast<uint8_t>(bytes[k]);
        // The low byte goes first and an odd last byte is padded with 0: "Ari" becomes 0x7241,
        // 0x0069.
        const auto high = k + 1 < count ? static_cast<uint8_t>(bytes[k + 1]) : uint8_t(0);
        words.push_back(static_cast<uint16_t>(low | high << 8));
    }
}

// PlayMetaFile gives a slot to each record listed here. A creating function left out would be
// copied without one, and the slot numbers of later objects would no longer match.
bool createsObject(uint16_t function) {
    switch (function) {
        case 0x00F7:  // palette
        case 0x0142:  // DIB pattern brush
        case 0x01F9:  // pattern brush
        case 0x02FA:  // pen
        case 0x02FB:  // font
        case 0x02FC:  // brush
        case 0x06FF:  // region
            return true;
        default:
            return false;
    }
}

}  // namespace gdilite::detail

using namespace gdilite::detail;

// Metafile contexts know a slot's owner by its bare address, so the address has to be dropped
// before a new object can be allocated there.
GdiDrawObject::~GdiDrawObject() { forgetObject(this); }

namespace {

// Enters an object into the handle table; its handle.
void* addObject(std::shared_ptr<GdiDrawObject> object) {
    return w32lite::addHandle(std::move(object));
}

// Kind is the class to build, GdiDrawObject::Kind the tag stored in it. The two must agree,
// because the screen context casts to GdiFont on the tag alone.
template <class Kind>
void* addObject(GdiDrawObject::Kind kind, std::vector<uint16_t> record) {
    return addObject(std::make_shared<Kind>(kind, std::move(record)));
}

std::vector<uint16_t> penRecord(UINT style, long width, COLORREF colour) {
    // The width takes two words, x and y; y stays 0.
    std::vector<uint16_t> r{0x02FA, word16(style), word16(width), 0};
    putColour(r, colour);
    return r;
}

std::vector<uint16_t> brushRecord(UINT style, COLORREF colour, uintptr_t hatch) {
    std::vector<uint16_t> r{0x02FC, word16(style)};
    putColour(r, colour);
    r.push_back(static_cast<uint16_t>(hatch));
    return r;
}

std::vector<uint16_t> fontRecord(const LOGFONTA& f) {
    std::vector<uint16_t> r{0x02FB, word16(f.lfHeight), word16(f.lfWidth), word16(f.lfEscapement),
                            word16(f.lfOrientation), word16(f.lfWeight)};
    const char flags[8] = {static_cast<char>(f.lfItalic),       static_cast<char>(f.lfUnderline),
                           static_cast<char>(f.lfStrikeOut),    static_cast<char>(f.lfCharSet),
                           static_cast<char>(f.lfOutPrecision), static_cast<char>(f.lfClipPrecision),
                           static_cast<char>(f.lfQuality),      static_cast<char>(f.lfPitchAndFamily)};
    // Eight one-byte fields make 4 words and the 32-byte face name 16, so with the function and
    // five numbers the record is 26 words.
    putBytes(r, flags, sizeof flags);
    char face[LF_FACESIZE] = {};
    std::memcpy(face, f.lfFaceName, LF_FACESIZE - 1);  // always terminated
    putBytes(r, face, sizeof face);
    return r;
}

}  // namespace

GdiFont::GdiFont(const LOGFONTA& f) : GdiDrawObject(font, fontRecord(f)), logical(f) {}

HPEN CreatePen(int style, int width, COLORREF colour) {
    return addObject<GdiPen>(GdiDrawObject::pen, penRecord(static_cast<UINT>(style), width, colour));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (pen == nullptr) return nullptr;
    return addObject<GdiPen>(GdiDrawObject::pen, penRecord(pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    return addObject<GdiBrush>(GdiDrawObject::brush, brushRecord(BS_SOLID, colour, 0));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF colour) {
    return addObject<GdiBrush>(GdiDrawObject::brush, brushRecord(BS_HATCHED, colour, static_cast<uintptr_t>(hatch)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (brush == nullptr) return nullptr;
    return addObject<GdiBrush>(GdiDrawObject::brush, brushRecord(brush->lbStyle, brush->lbColor, brush->lbHatch));
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (font == nullptr) return nullptr;
    return addObject(std::make_shared<GdiFont>(*font));
}

HGDIOBJ GetStockObject(int which) {
    static std::mutex lock;
    static std::array<std::shared_ptr<GdiDrawObject>, 17> stock;
    if (which < 0 || which >= static_cast<int>(stock.size())) return nullptr;
    // Creation happens under the lock, so two threads asking first for the same number get one
    // object.
    std::lock_guard guard(lock);
    auto& s = stock[static_cast<size_t>(which)];
    if (!s) {
        // Indexed by stock number: LTGRAY_BRUSH (1) gives 0xC0C0C0, BLACK_BRUSH (4) gives 0.
        const COLORREF greys[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
        if (which <= BLACK_BRUSH) {
            s = std::make_shared<GdiBrush>(GdiDrawObject::brush, brushRecord(BS_SOLID, greys[which], 0));
        } else if (which == NULL_BRUSH) {
            s = std::make_shared<GdiBrush>(GdiDrawObject::brush, brushRecord(BS_NULL, 0, 0));
        } else if (which == WHITE_PEN || which == BLACK_PEN || which == NULL_PEN) {
            const UINT style = which == NULL_PEN ? PS_NULL : PS_SOLID;
            s = std::make_shared<GdiPen>(GdiDrawObject::pen, penRecord(style, 0, which == WHITE_PEN ? 0xFFFFFF : 0));
        } else if (which >= 10 && which != 15) {
            // Numbers 10 to 14 and 16 arrive here; 9 and 15 end in null.
            LOGFONTA f{};
            f.lfWeight = 400;
            std::strcpy(f.lfFaceName, which == SYSTEM_FONT ? "System" : "Courier");
            s = std::make_shared<GdiFont>(f);
        } else {
            return nullptr;
        }
    }
    // Back in the table after a DeleteObject of it.
    if (!w32lite::findHandle(s.get())) w32lite::addHandle(s);
    // The handle is the object's address, so it is the same one after a delete and re-entry.
    return s.get();
}
