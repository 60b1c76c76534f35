// gdilite: the enhanced metafile device context, recording GDI calls as
// enhanced metafile records, its object table of lowest free indexes and
// the header written when it is closed.
#include "gdilite_enh_metafile_dc.h"

#include "gdilite_codepage.h"
#include "gdilite_drawing_object.h"
#include "gdilite_font_face.h"
#include "gdilite_live_registry.h"
#include "gdilite_math.h"
#include "w32lite_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

using namespace gdilite::detail;

namespace {

// Record types.
constexpr uint32_t kHeader = 1, kPolygon = 3, kPolyline = 4, kEof = 14, kSetBkMode = 18, kMoveToEx = 27,
                   kSelectObject = 37, kCreatePen = 38, kCreateBrush = 39, kDeleteObject = 40, kEllipse = 42,
                   kRectangle = 43, kLineTo = 54, kExtCreateFont = 82, kExtTextOutW = 84, kPolygon16 = 86,
                   kPolyline16 = 87;
// Set in the index word of a select record, this bit marks a stock object, which needs neither a
// table index nor a creation record.
constexpr uint32_t kStockObject = 0x80000000;
constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
constexpr size_t kHeaderSize = 108;          // with both header extensions
// The reference device: pixels and millimetres (96 pixels an inch).
constexpr int32_t kDeviceWidth = 1920, kDeviceHeight = 1080, kMillimetresWidth = 508, kMillimetresHeight = 286;
constexpr int32_t kMicrometresWidth = 508000, kMicrometresHeight = 285750;
// A LogFontPanose: the logical font and the fields after it (zero here).
constexpr size_t kLogFontPanoseSize = 320;

// The live contexts, entered by the constructor and left by the destructor, so that a dying
// drawing object can be removed from each of them.
LiveRegistry<GdiEnhMetaDc>& registry() {
    static LiveRegistry<GdiEnhMetaDc> r;
    return r;
}

void putDword(std::vector<uint8_t>& bits, uint32_t w) {
    for (int k = 0; k < 4; ++k) bits.push_back(static_cast<uint8_t>(w >> (8 * k)));
}
// Narrowing through int32_t keeps the sign in two's complement whatever the width of long: -1
// becomes 0xFFFFFFFF.
uint32_t dword(long v) { return static_cast<uint32_t>(static_cast<int32_t>(v)); }
// Two 16-bit values in one word, the first low.
uint32_t pair16(long low, long high) { return uint32_t(word16(low)) | uint32_t(word16(high)) << 16; }
// 16-bit characters packed two to a word, padded with a zero character.
void putWide(std::vector<uint32_t>& words, const uint16_t* text, size_t count) {
    // Three characters take two words, the second with a zero high half.
    for (size_t k = 0; k < count; k += 2) words.push_back(text[k] | uint32_t(k + 1 < count ? text[k + 1] : 0) << 16);
}

std::vector<uint16_t> wideOf(const char* text, int length) {
    std::vector<uint16_t> wide;
    if (length <= 0) return wide;
    // The first call only measures and the second fills. When the conversion fails, each byte is
    // widened by itself below, so the text is still recorded.
    const int needed = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
    if (needed > 0) {
        wide.resize(static_cast<size_t>(needed));
        MultiByteToWideChar(CP_ACP, 0, text, length, wide.data(), needed);
    } else {
        for (int k = 0; k < length; ++k) wide.push_back(static_cast<uint8_t>(text[k]));
    }
    return wide;
}

// The stock index of a handle, or -1.
int stockIndexOf(HGDIOBJ handle) {
    // SYSTEM_FONT is 13, so indexes 0 to 16 are tried; select records a handle that matches none
    // of them as an ordinary object with a table index.
    for (int k = 0; k <= SYSTEM_FONT + 3; ++k)
        if (GetStockObject(k) == handle) return k;
    return -1;
}

// The creation record of a drawing object in a table index.
void emitCreation(GdiEnhMetaDc& c, uint32_t index, const GdiDrawObject& object) {
    const std::vector<uint16_t>& r = object.record;  // function, then the standard metafile's words
    // Joins a colour that putColour split, low word first: 0x3344 and 0x0011 give 0x00113344.
    const auto colour = [&](size_t at) { return uint32_t(r[at]) | uint32_t(r[at + 1]) << 16; };
    if (object.kind == GdiDrawObject::pen) {
        const auto width = static_cast<int16_t>(r[2]);
        c.emit(kCreatePen, {index, r[1], dword(width), 0, colour(4)});
    } else if (object.kind == GdiDrawObject::brush) {
        c.emit(kCreateBrush, {index, r[1], colour(2), r[4]});
    } else {
        // A font is written from its logical font, not from its 16-bit record, so its height and
        // width keep their full range.
        const LOGFONTA& f = static_cast<const GdiFont&>(object).logical;
        std::vector<uint32_t> p{index,
                                dword(f.lfHeight),
                                dword(f.lfWidth),
                                dword(f.lfEscapement),
                                dword(f.lfOrientation),
                                dword(f.lfWeight),
                                uint32_t(f.lfItalic) | uint32_t(f.lfUnderline) << 8 | uint32_t(f.lfStrikeOut) << 16 |
                                    uint32_t(f.lfCharSet) << 24,
                                uint32_t(f.lfOutPrecision) | uint32_t(f.lfClipPrecision) << 8 |
                                    uint32_t(f.lfQuality) << 16 | uint32_t(f.lfPitchAndFamily) << 24};
        uint16_t face[LF_FACESIZE] = {};
        // At most LF_FACESIZE - 1 characters are copied, so the zero-filled array stays
        // terminated.
        for (int k = 0; k < LF_FACESIZE - 1 && f.lfFaceName[k] != 0; ++k)
            face[k] = static_cast<uint8_t>(f.lfFaceName[k]);
        putWide(p, face, LF_FACESIZE);
        // The index and the logical font fill 24 words so far; zeros extend them to 81, the index
        // plus the 80 words of the 320-byte structure.
        p.resize(1 + kLogFontPanoseSize / 4, 0);
        c.emit(kExtCreateFont, p);
    }
}

// The advance of each character in the font (0 without a face).
std::vector<uint32_t> advances(const std::shared_ptr<GdiDrawObject>& font, const std::vector<uint16_t>& text) {
    std::vector<uint32_t> dx(text.size(), 0);
    if (!font || font->kind != GdiDrawObject::font) return dx;
    auto& f = static_cast<GdiFont&>(*font);
    for (size_t k = 0; k < text.size(); ++k) {
        SIZE size{0, 0};
        // Each character is measured by itself, and one that cannot be measured keeps the advance
        // 0. The result has one entry per character, as the text record requires.
        if (faceExtent(f, {text[k]}, size)) dx[k] = dword(size.cx);
    }
    return dx;
}

template <class Call>
BOOL record(GdiEnhMetaDc& c, Call call) {
    // The lock covers the whole call, so the position, the bounds and the record change together.
    // emit and include take no lock themselves and rely on their callers for it.
    std::lock_guard guard(c.lock);
    call();
    return TRUE;
}

}  // namespace

GdiEnhMetaDc::GdiEnhMetaDc() { registry().enter(this); }

GdiEnhMetaDc::~GdiEnhMetaDc() { registry().leave(this); }

// Appends one record. Its size word counts bytes and includes the type and size words, so one
// parameter gives 12. The caller must hold the lock once the context is shared.
void GdiEnhMetaDc::emit(uint32_t type, const std::vector<uint32_t>& params) {
    putDword(bits, type);
    putDword(bits, static_cast<uint32_t>(8 + 4 * params.size()));
    for (uint32_t w : params) putDword(bits, w);
    ++records;
}

uint32_t GdiEnhMetaDc::takeIndex(const void* owner) {
    // The search starts at 1 because index 0 stands for the metafile itself, so the table must
    // already have that entry. With 1 to 3 taken and 2 freed, the next object gets 2; with no gap
    // the table grows. It never shrinks, so its size at closing is the handle count for the
    // header.
    auto it = std::find(table.begin() + 1, table.end(), nullptr);
    if (it == table.end()) it = table.insert(table.end(), nullptr);
    *it = owner;
    return static_cast<uint32_t>(it - table.begin());
}

int GdiEnhMetaDc::indexOf(const void* owner) const {
    // Owners are compared by address only. An entry must therefore be cleared when its object
    // dies, or a new object at the same address would be taken for one already created.
    auto it = std::find(table.begin() + 1, table.end(), owner);
    return it == table.end() ? -1 : static_cast<int>(it - table.begin());
}

void GdiEnhMetaDc::freeIndex(uint32_t index) {
    if (index < table.size()) table[index] = nullptr;
    // The delete record precedes any later creation in this index, so a player has released the
    // old object before the index is used again.
    emit(kDeleteObject, {index});
}

void GdiEnhMetaDc::include(LONG x, LONG y) {
    // The first point replaces the box instead of widening it, so the initial values of bounds
    // never count as drawn.
    if (!drawn) {
        bounds = {x, y, x, y};
        drawn = true;
        return;
    }
    bounds.left = std::min(bounds.left, x), bounds.top = std::min(bounds.top, y);
    bounds.right = std::max(bounds.right, x), bounds.bottom = std::max(bounds.bottom, y);
}

HGDIOBJ GdiEnhMetaDc::select(HGDIOBJ handle, const std::shared_ptr<GdiDrawObject>& object) {
    const int stock = stockIndexOf(handle);
    std::lock_guard guard(lock);
    if (stock >= 0) {
        emit(kSelectObject, {kStockObject | uint32_t(stock)});
    } else {
        // An object is created in the metafile when it is first selected here; later selections
        // find its index and add just the select record.
        int index = indexOf(object.get());
        if (index < 0) {
            index = static_cast<int>(takeIndex(object.get()));
            emitCreation(*this, uint32_t(index), *object);
        }
        emit(kSelectObject, {uint32_t(index)});
    }
    // Stock fonts are kept as well, for the advances in textOut. The context does not own the
    // font: once it is gone, font.lock() gives null and the advances are 0.
    if (object->kind == GdiDrawObject::font) font = object;
    // The kind is the index: pen 0, brush 1, font 2, the order in which CreateEnhMetaFileA fills
    // the array.
    HGDIOBJ previous = selected[object->kind];
    selected[object->kind] = handle;
    return previous;
}

int GdiEnhMetaDc::setBackgroundMode(int mode) {
    std::lock_guard guard(lock);
    const int previous = backMode;
    backMode = mode;
    emit(kSetBkMode, {dword(mode)});
    return previous;
}

BOOL GdiEnhMetaDc::textOut(int x, int y, const char* text, int length) {
    const std::vector<uint16_t> wide = wideOf(text, length);
    std::shared_ptr<GdiDrawObject> current;
    {
        std::lock_guard guard(lock);
        // The shared pointer keeps the font alive while it is measured without the lock.
        current = font.lock();
    }
    // Outside the context's lock: the face has a lock of its own.
    const std::vector<uint32_t> dx = advances(current, wide);
    std::lock_guard guard(lock);
    const auto count = static_cast<uint32_t>(wide.size());
    constexpr uint32_t kTextAt = 76;  // the characters after the fixed part
    // The advances start at a word boundary after the padded text: three characters take 8 bytes,
    // so they begin at 76 + 8 = 84. The 76 are the 8 bytes of type and size and the 17 parameters
    // below.
    const uint32_t dxAt = kTextAt + (count + 1) / 2 * 4;
    const float scale = 100.0f * kMillimetresWidth / kDeviceWidth;  // page units to 0.01 mm
    std::vector<uint32_t> p{0, 0, dword(-1), dword(-1),  // bounds: not used by readers
                            1,                           // compatible graphics mode
                            std::bit_cast<uint32_t>(scale), std::bit_cast<uint32_t>(scale),
                            dword(x), dword(y), count, kTextAt,
                            0,  // options
                            0, 0, dword(-1), dword(-1), dxAt};
    putWide(p, wide.data(), wide.size());
    p.insert(p.end(), dx.begin(), dx.end());
    emit(kExtTextOutW, p);
    include(x, y);
    return TRUE;
}

BOOL GdiEnhMetaDc::moveTo(int x, int y, POINT* previous) {
    return record(*this, [&] {
        if (previous != nullptr) *previous = position;
        // A move draws nothing and leaves the bounds alone; lineTo includes this position once a
        // line really starts from it.
        position = {x, y};
        emit(kMoveToEx, {dword(x), dword(y)});
    });
}

BOOL GdiEnhMetaDc::lineTo(int x, int y) {
    return record(*this, [&] {
        include(position.x, position.y);
        include(x, y);
        position = {x, y};
        emit(kLineTo, {dword(x), dword(y)});
    });
}

BOOL GdiEnhMetaDc::poly(bool closed, const POINT* points, int count) {
    if (points == nullptr || count < 0 || count > 1000000) return FALSE;
    // One coordinate outside 16 bits, such as 40000, puts all the points into the 32-bit record.
    // The test must cover every point because pair16 would clamp silently.
    const bool small = std::all_of(points, points + count, [](const POINT& p) {
        return p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767;
    });
    return record(*this, [&] {
        // Without points this empty box is recorded and the context's bounds do not change.
        RECT box{0, 0, -1, -1};
        if (count > 0) {
            box = {points[0].x, points[0].y, points[0].x, points[0].y};
            for (int k = 0; k < count; ++k) {
                box.left = std::min(box.left, points[k].x), box.top = std::min(box.top, points[k].y);
                box.right = std::max(box.right, points[k].x), box.bottom = std::max(box.bottom, points[k].y);
            }
            include(box.left, box.top);
            include(box.right, box.bottom);
        }
        std::vector<uint32_t> p{dword(box.left), dword(box.top), dword(box.right), dword(box.bottom), dword(count)};
        for (int k = 0; k < count; ++k) {
            if (small) {
                p.push_back(pair16(points[k].x, points[k].y));
            } else {
                p.push_back(dword(points[k].x));
                p.push_back(dword(points[k].y));
            }
        }
        emit(small ? (closed ? kPolygon16 : kPolyline16) : (closed ? kPolygon : kPolyline), p);
    });
}

BOOL GdiEnhMetaDc::box(bool round, int left, int top, int right, int bottom) {
    return record(*this, [&] {
        // The corners may come in either order. The right and bottom edges are exclusive, so 10 to
        // 20 adds 10 to 19 to the inclusive bounds, while the record keeps the caller's values.
        include(std::min(left, right), std::min(top, bottom));
        include(std::max(left, right) - 1, std::max(top, bottom) - 1);
        emit(round ? kEllipse : kRectangle, {dword(left), dword(top), dword(right), dword(bottom)});
    });
}

namespace gdilite::detail {

std::shared_ptr<GdiEnhMetaDc> enhancedContextOf(HDC dc) {
    return w32lite::findHandleOf<GdiEnhMetaDc>(static_cast<HANDLE>(dc));
}

void forgetEnhancedObject(const GdiDrawObject* object) {
    registry().forEach([object](GdiEnhMetaDc& c) {
        std::lock_guard dcGuard(c.lock);
        const int index = c.indexOf(object);
        // A context that never selected the object gives -1 and gets no delete record.
        if (index > 0) c.freeIndex(static_cast<uint32_t>(index));
        // A handle equals its object's address. Clearing it keeps the next select from returning a
        // dead object as the previous one.
        for (HGDIOBJ& s : c.selected)
            if (s == object) s = nullptr;
    });
}

}  // namespace gdilite::detail

HDC CreateEnhMetaFileA(HDC, LPCSTR file, const RECT* frame, LPCSTR description) {
    auto c = std::make_shared<GdiEnhMetaDc>();
    if (file != nullptr) {
        auto path = w32lite::localPath(file);
        if (!path) {
            SetLastError(ERROR_INVALID_NAME);
            return nullptr;
        }
        c->file = *path;
        c->disk = true;
    }
    if (frame != nullptr) c->frame = *frame, c->framed = true;
    if (description != nullptr) {
        // Two strings, each with its terminating 0, and a final 0.
        size_t length = 0;
        // For "App" and "Pic" the length is 4 + 4 = 8, and the final 0 makes 9 characters. The
        // caller must pass both strings, as the second is read without a check.
        for (int strings = 0; strings < 2; ++strings) length += std::strlen(description + length) + 1;
        c->description = wideOf(description, static_cast<int>(length));
        c->description.push_back(0);
    }
    // These defaults add no record; they give the first SelectObject of each kind a previous
    // handle to return.
    c->selected[0] = GetStockObject(BLACK_PEN);
    c->selected[1] = GetStockObject(WHITE_BRUSH);
    c->selected[2] = GetStockObject(SYSTEM_FONT);
    return w32lite::addHandle(c);
}

HENHMETAFILE CloseEnhMetaFile(HDC dc) {
    auto c = gdilite::detail::enhancedContextOf(dc);
    if (!c) return nullptr;
    // From here on the handle no longer finds the context, so closing it twice gives null; c keeps
    // the context itself alive until the bytes are built.
    CloseHandle(static_cast<HANDLE>(dc));
    std::vector<uint8_t> out;
    {
        std::lock_guard guard(c->lock);
        // The end record: no palette entries, their offset, its own size.
        c->emit(kEof, {0, 16, 20});
        const RECT b = c->bounds;
        RECT frame = c->frame;
        if (!c->framed) {
            // Inclusive pixel bounds to 0.01 mm.
            const auto x = [](long v) { return MulDiv(int(v), 100 * kMillimetresWidth, kDeviceWidth); };
            const auto y = [](long v) { return MulDiv(int(v), 100 * kMillimetresHeight, kDeviceHeight); };
            // The 1 turns an inclusive pixel into the edge after it: a right bound of 95 gives 96
            // * 50800 / 1920 = 2540, exactly one inch.
            frame = c->drawn ? RECT{x(b.left), y(b.top), x(b.right + 1), y(b.bottom + 1)} : RECT{0, 0, -1, -1};
        }
        std::vector<uint32_t> description;
        putWide(description, c->description.data(), c->description.size());
        // The description follows the 108 fixed bytes, padded to whole words: 9 characters take 5
        // words, so the header is 128 bytes long.
        const auto headerSize = static_cast<uint32_t>(kHeaderSize + 4 * description.size());
        // The end record is already in bits, so the total covers the whole metafile; the record
        // count below needs 1 more for the header, which does not go through emit.
        const auto total = static_cast<uint32_t>(headerSize + c->bits.size());
        std::vector<uint32_t> h{kHeader,
                                headerSize,
                                dword(b.left),
                                dword(b.top),
                                dword(b.right),
                                dword(b.bottom),
                                dword(frame.left),
                                dword(frame.top),
                                dword(frame.right),
                                dword(frame.bottom),
                                kSignature,
                                0x00010000,
                                total,
                                c->records + 1,
                                static_cast<uint32_t>(c->table.size()),  // handles; the high half is reserved
                                static_cast<uint32_t>(c->description.size()),
                                c->description.empty() ? 0u : uint32_t(kHeaderSize),
                                0,  // palette entries
                                dword(kDeviceWidth),
                                dword(kDeviceHeight),
                                dword(kMillimetresWidth),
                                dword(kMillimetresHeight),
                                0,  // pixel format size
                                0,  // its offset
                                0,  // not OpenGL
                                dword(kMicrometresWidth),
                                dword(kMicrometresHeight)};
        h.insert(h.end(), description.begin(), description.end());
        out.reserve(total);
        for (uint32_t w : h) putDword(out, w);
        out.insert(out.end(), c->bits.begin(), c->bits.end());
        // A failed write loses the recording, because the context's handle is already closed and
        // the caller gets null.
        if (c->disk && !writeDiskMetafile(c->file, out)) {
            SetLastError(ERROR_WRITE_FAULT);
            return nullptr;
        }
    }
    // The handle is made from the bytes in memory for a disk metafile too, so the file is not read
    // back.
    return SetEnhMetaFileBits(static_cast<UINT>(out.size()), out.data());
}
