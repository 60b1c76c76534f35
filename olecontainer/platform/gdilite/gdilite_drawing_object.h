// gdilite (inside): drawing objects and the metafile records that create
// them, shared by the object calls, both device contexts and playback.
#pragma once

#include "gdilite_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gdilite::detail {
struct FontFace;
}

// A pen, brush or font: its creation record (function word, then the
// parameter words) as a metafile context writes it when the object is
// first selected.  Its destructor frees its slots in every context.
struct GdiDrawObject : W32Object {
    enum Kind { pen, brush, font };
    GdiDrawObject(Kind k, std::vector<uint16_t> r) : kind(k), record(std::move(r)) {}
    ~GdiDrawObject() override;
    Kind kind;
    std::vector<uint16_t> record;
};
struct GdiPen : GdiDrawObject {
    using GdiDrawObject::GdiDrawObject;
};
struct GdiBrush : GdiDrawObject {
    using GdiDrawObject::GdiDrawObject;
};
// A font also keeps its logical font, and its FreeType face once a screen
// context has loaded it (gdilite_font_face.h; only under that file's lock).
struct GdiFont : GdiDrawObject {
    explicit GdiFont(const LOGFONTA& f);
    LOGFONTA logical;
    std::shared_ptr<gdilite::detail::FontFace> face;
};

namespace gdilite::detail {

// A value as a metafile's signed 16-bit word (clamped).
inline uint16_t word16(long v) {
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    return static_cast<uint16_t>(static_cast<int16_t>(v));
}
inline void putColour(std::vector<uint16_t>& words, COLORREF colour) {
    words.push_back(static_cast<uint16_t>(colour & 0xFFFF));
    words.push_back(static_cast<uint16_t>(colour >> 16));
}
// Bytes packed two to a word, low byte first, padded with a zero byte.
void putBytes(std::vector<uint16_t>& words, const char* bytes, size_t count);

// Frees the object's slots in every live metafile context.
void forgetObject(const GdiDrawObject* object);

// Function words of the records that create a drawing object in a slot.
bool createsObject(uint16_t function);

}  // namespace gdilite::detail
