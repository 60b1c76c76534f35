// gdilite: the metafile device context, recording GDI calls as standard
// metafile records, and its object table of lowest free slots; the drawing
// calls hand an enhanced metafile context to it (gdilite_enh_metafile_dc).
#include "gdilite_drawing_object.h"
#include "gdilite_enh_metafile_dc.h"
#include "gdilite_metafile_dc.h"
#include "gdilite_live_registry.h"

#include "w32lite_file.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

using namespace gdilite::detail;

namespace {

// Records drawing calls as 16-bit words in a context's byte buffer and turns that buffer into a
// metafile on closing. A call looks up its context, takes the context's lock and appends through
// emit; several calls first offer the handle to the enhanced context. Objects get a creation
// record and a table slot at their first selection and only the slot number afterwards. The
// registry lets forgetObject reach every live context when an object goes away. It holds the
// registry's lock while taking each context's, so code holding a context's lock must not create or
// destroy a context.
LiveRegistry<GdiMetaDc>& registry() {
    static LiveRegistry<GdiMetaDc> r;
    return r;
}

// The live metafile context of a handle, or null.
std::shared_ptr<GdiMetaDc> contextOf(HDC dc) {
    return w32lite::findHandleOf<GdiMetaDc>(static_cast<HANDLE>(dc));
}

// Low byte first, whatever the machine's own order: 0x0214 is stored as 14 02.
void putWord(std::vector<uint8_t>& bits, uint16_t w) {
    bits.push_back(static_cast<uint8_t>(w & 0xFF));
    bits.push_back(static_cast<uint8_t>(w >> 8));
}
void putDword(std::vector<uint8_t>& bits, uint32_t w) {
    putWord(bits, static_cast<uint16_t>(w & 0xFFFF));
    putWord(bits, static_cast<uint16_t>(w >> 16));
}

// Runs call under the context's lock, so call must not use members that lock for themselves, such
// as select or textOut. FALSE means that dc is no live standard metafile context.
template <class Call>
BOOL record(HDC dc, Call call) {
    auto c = contextOf(dc);
    if (!c) return FALSE;
    std::lock_guard guard(c->lock);
    call(*c);
    return TRUE;
}

BOOL simple(HDC dc, uint16_t function, std::initializer_list<uint16_t> params) {
    return record(dc, [&](GdiMetaDc& c) { c.emit(function, params); });
}

// Points go in as x then y, the reverse of the y, x order that single positions have in the
// records below.
std::vector<uint16_t> pointWords(const POINT* points, int count) {
    std::vector<uint16_t> words;
    words.reserve(static_cast<size_t>(count) * 2);
    for (int k = 0; k < count; ++k) {
        words.push_back(word16(points[k].x));
        words.push_back(word16(points[k].y));
    }
    return words;
}

BOOL polyRecord(HDC dc, uint16_t function, const POINT* points, int count) {
    // The limit keeps the count positive when read as a signed 16-bit word. Null points are
    // refused even for a count of 0.
    if (points == nullptr || count < 0 || count > 32767) return FALSE;
    return record(dc, [&](GdiMetaDc& c) {
        std::vector<uint16_t> p{static_cast<uint16_t>(count)};
        const auto words = pointWords(points, count);
        p.insert(p.end(), words.begin(), words.end());
        c.emit(function, p);
    });
}

}  // namespace

// Entered from the constructor body, when the members that forgetObject's visit uses already
// exist.
GdiMetaDc::GdiMetaDc() { registry().enter(this); }

// The body runs before the members are destroyed, and leave waits for a running forEach, so a
// visit does not meet a half-destroyed context.
GdiMetaDc::~GdiMetaDc() { registry().leave(this); }

// The size is counted in words and includes its own two and the function word: LineTo has 2
// parameters, so it writes 5 words, or 10 bytes. The largest size is kept for the header. The
// caller holds the lock.
void GdiMetaDc::emit(uint16_t function, const uint16_t* params, size_t count) {
    const auto words = static_cast<uint32_t>(3 + count);
    putDword(bits, words);
    putWord(bits, function);
    for (size_t k = 0; k < count; ++k) putWord(bits, params[k]);
    maxRecord = std::max(maxRecord, words);
}

// A hole is reused before the table grows: with slots A, null, C the new owner gets 1. A player of
// the records assigns slots by the same rule, so the numbers must follow it exactly.
uint16_t GdiMetaDc::takeSlot(const void* owner) {
    auto it = std::find(slots.begin(), slots.end(), nullptr);
    if (it == slots.end()) it = slots.insert(slots.end(), nullptr);
    *it = owner;
    return static_cast<uint16_t>(it - slots.begin());
}

// owner must not be null, since null marks a hole and would be found as one.
int GdiMetaDc::slotOf(const void* owner) const {
    auto it = std::find(slots.begin(), slots.end(), owner);
    return it == slots.end() ? -1 : static_cast<int>(it - slots.begin());
}

// The slot is emptied but not erased, because erasing would shift the numbers of later objects
// that are already in the records.
void GdiMetaDc::freeSlot(uint16_t slot) {
    if (slot < slots.size()) slots[slot] = nullptr;
    emit(0x01F0, {slot});
}

namespace gdilite::detail {

bool writeDiskMetafile(const std::string& path, const std::vector<uint8_t>& bits) {
    const std::string temporary = path + ".tmp";
    // O_EXCL makes the open fail if the temporary name exists, so two writers cannot share one
    // file. The name lies beside the target, which lets rename replace it in one step; readers see
    // the old file or the complete new one.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bits.size()) {
        // write may take fewer bytes than asked, so the next pass goes on from done.
        const ssize_t n = ::write(fd, bits.data() + done, bits.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool written = done == bits.size() && ::close(fd) == 0;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Slots are keyed by the object's address. If a deleted object kept its slot, a new object at the
// same address would be taken for it and get no creation record.
void forgetObject(const GdiDrawObject* object) {
    forgetEnhancedObject(object);
    registry().forEach([object](GdiMetaDc& c) {
        std::lock_guard dcGuard(c.lock);
        const int slot = c.slotOf(object);
        if (slot >= 0) c.freeSlot(static_cast<uint16_t>(slot));
        // Contexts that had the object selected now hold null, which the next select of that kind
        // returns as the previous object.
        for (HGDIOBJ& s : c.selected)
            if (s == object) s = nullptr;
    });
}

}  // namespace gdilite::detail

namespace gdilite {

size_t liveMetafileContexts() {
    return registry().size();
}

}  // namespace gdilite

HDC CreateMetaFileA(LPCSTR file) {
    auto c = std::make_shared<GdiMetaDc>();
    // The path is only translated and kept here; the file itself is written by CloseMetaFile.
    if (file != nullptr) {
        auto path = w32lite::localPath(file);
        if (!path) {
            SetLastError(ERROR_INVALID_NAME);
            return nullptr;
        }
        c->file = *path;
        c->disk = true;
    }
    // The initial objects get no slot and no record; they are there so that the first select of
    // each kind has a previous handle to return.
    c->selected[0] = GetStockObject(BLACK_PEN);
    c->selected[1] = GetStockObject(WHITE_BRUSH);
    c->selected[2] = GetStockObject(SYSTEM_FONT);
    HANDLE handle = w32lite::addHandle(c);
    return handle;
}

HMETAFILE CloseMetaFile(HDC dc) {
    auto c = contextOf(dc);
    if (!c) return nullptr;
    // The handle goes first so that later calls no longer find the context; c keeps it alive, and
    // the lock below waits for a call already recording.
    CloseHandle(static_cast<HANDLE>(dc));
    std::vector<uint8_t> out;
    {
        std::lock_guard guard(c->lock);
        // The closing record must come before the header is built, because the header's total
        // counts it.
        c->emit(0x0000, {});
        out.reserve(18 + c->bits.size());
        putWord(out, c->disk ? 2 : 1);
        putWord(out, 9);
        putWord(out, 0x0300);
        // The total is in words, header included. After a single LineTo it is 18 + 10 + 6 = 34
        // bytes, so 17, and the largest record is 5.
        putDword(out, static_cast<uint32_t>((18 + c->bits.size()) / 2));
        // Holes count too, so the table size given covers the highest slot used.
        putWord(out, static_cast<uint16_t>(c->slots.size()));
        putDword(out, c->maxRecord);
        putWord(out, 0);
        out.insert(out.end(), c->bits.begin(), c->bits.end());
        // On failure no metafile is returned, and dc is already closed by then, so the caller
        // cannot try again with it.
        if (c->disk && !writeDiskMetafile(c->file, out)) {
            SetLastError(ERROR_WRITE_FAULT);
            return nullptr;
        }
    }
    return SetMetaFileBitsEx(static_cast<UINT>(out.size()), out.data());
}

// On an empty table, selecting a pen, a brush and the pen again records: create, select 0, create,
// select 1, select 0. object->record must hold at least the function word, and object->kind
// indexes selected.
HGDIOBJ GdiMetaDc::select(HGDIOBJ handle, const std::shared_ptr<GdiDrawObject>& object) {
    std::lock_guard guard(lock);
    int slot = slotOf(object.get());
    if (slot < 0) {
        slot = takeSlot(object.get());
        emit(object->record[0], object->record.data() + 1, object->record.size() - 1);
    }
    emit(0x012D, {static_cast<uint16_t>(slot)});
    HGDIOBJ previous = selected[object->kind];
    selected[object->kind] = handle;
    return previous;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (auto e = enhancedContextOf(dc)) return e->moveTo(x, y, previous);
    return record(dc, [&](GdiMetaDc& c) {
        // The old position is read before it is overwritten; the record itself carries only the
        // new one, y first.
        if (previous != nullptr) *previous = c.position;
        c.position = {x, y};
        c.emit(0x0214, {word16(y), word16(x)});
    });
}

BOOL LineTo(HDC dc, int x, int y) {
    if (auto e = enhancedContextOf(dc)) return e->lineTo(x, y);
    return record(dc, [&](GdiMetaDc& c) {
        c.position = {x, y};
        c.emit(0x0213, {word16(y), word16(x)});
    });
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (auto e = enhancedContextOf(dc)) return e->poly(false, points, count);
    return polyRecord(dc, 0x0325, points, count);
}
BOOL Polygon(HDC dc, const POINT* points, int count) {
    if (auto e = enhancedContextOf(dc)) return e->poly(true, points, count);
    return polyRecord(dc, 0x0324, points, count);
}

BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons) {
    if (points == nullptr || counts == nullptr || polygons <= 0 || polygons > 32767) return FALSE;
    // The sum is checked as it grows, so the loop stops at the first count that takes it over
    // 16000 points.
    long total = 0;
    for (int k = 0; k < polygons; ++k) {
        if (counts[k] < 0) return FALSE;
        total += counts[k];
        if (total > 16000) return FALSE;
    }
    return record(dc, [&](GdiMetaDc& c) {
        // The number of polygons comes first, then all the counts, then all the points. Two
        // triangles give 1 + 2 + 12 = 15 parameters, a record of 18 words.
        std::vector<uint16_t> p{static_cast<uint16_t>(polygons)};
        for (int k = 0; k < polygons; ++k) p.push_back(static_cast<uint16_t>(counts[k]));
        const auto words = pointWords(points, static_cast<int>(total));
        p.insert(p.end(), words.begin(), words.end());
        c.emit(0x0538, p);
    });
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (auto e = enhancedContextOf(dc)) return e->box(false, left, top, right, bottom);
    // The corners are stored in the reverse of the argument order, bottom first; Ellipse does the
    // same.
    return simple(dc, 0x041B, {word16(bottom), word16(right), word16(top), word16(left)});
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (auto e = enhancedContextOf(dc)) return e->box(true, left, top, right, bottom);
    return simple(dc, 0x0418, {word16(bottom), word16(right), word16(top), word16(left)});
}

// Takes the lock itself and does not go through record. The string stands between its length and
// the position, while ExtTextOutA puts the position first.
BOOL GdiMetaDc::textOut(int x, int y, const char* text, int length) {
    if (length > 32767) return FALSE;
    std::lock_guard guard(lock);
    std::vector<uint16_t> p{static_cast<uint16_t>(length)};
    putBytes(p, text, static_cast<size_t>(length));
    p.push_back(word16(y));
    p.push_back(word16(x));
    emit(0x0521, p);
    return TRUE;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const int* dx) {
    if ((text == nullptr && length != 0) || length > 32767) return FALSE;
    return record(dc, [&](GdiMetaDc& c) {
        std::vector<uint16_t> p{word16(y), word16(x), static_cast<uint16_t>(length), static_cast<uint16_t>(options)};
        // The rectangle is stored only when an option uses it; without either flag it is dropped.
        if (rect != nullptr && (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0) {
            for (long v : {rect->left, rect->top, rect->right, rect->bottom}) p.push_back(word16(v));
        } else {
            // These flags announce four rectangle words. Left set without a rectangle, they would
            // make a reader take the start of the string for one.
            p[3] = static_cast<uint16_t>(options & ~(ETO_OPAQUE | ETO_CLIPPED));
        }
        putBytes(p, text, length);
        // dx must hold one entry for each of the length bytes of text.
        if (dx != nullptr)
            for (UINT k = 0; k < length; ++k) p.push_back(word16(dx[k]));
        c.emit(0x0A32, p);
    });
}

namespace {

// Records a setting and answers its previous value.
template <class Value>
Value setting(GdiMetaDc& c, Value GdiMetaDc::*field, Value value, uint16_t function,
              std::initializer_list<uint16_t> params) {
    // The swap of the field and its record share one lock, so the order of the records matches the
    // order of the values returned.
    std::lock_guard guard(c.lock);
    const Value previous = c.*field;
    c.*field = value;
    c.emit(function, params);
    return previous;
}
// The same, fallback when dc is not a metafile context.
template <class Value>
Value setting(HDC dc, Value GdiMetaDc::*field, Value value, Value fallback, uint16_t function,
              std::initializer_list<uint16_t> params) {
    // The context is found here and locked in the other overload, so no lock is held when the
    // fallback is returned.
    auto c = contextOf(dc);
    return c ? setting(*c, field, value, function, params) : fallback;
}

std::initializer_list<uint16_t> noParams() { return {}; }

}  // namespace

int GdiMetaDc::setBackgroundMode(int mode) {
    return setting(*this, &GdiMetaDc::backMode, mode, 0x0102, {word16(mode), 0});
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    // The colour takes two words, low half first: 0x00112233 is stored as 0x2233, 0x0011.
    return setting(dc, &GdiMetaDc::textColour, colour, CLR_INVALID, 0x0209,
                   {static_cast<uint16_t>(colour & 0xFFFF), static_cast<uint16_t>(colour >> 16)});
}
COLORREF SetBkColor(HDC dc, COLORREF colour) {
    return setting(dc, &GdiMetaDc::backColour, colour, CLR_INVALID, 0x0201,
                   {static_cast<uint16_t>(colour & 0xFFFF), static_cast<uint16_t>(colour >> 16)});
}
UINT SetTextAlign(HDC dc, UINT align) {
    return setting(dc, &GdiMetaDc::textAlign, align, UINT(0xFFFFFFFF), 0x012E, {static_cast<uint16_t>(align), 0});
}
int SetPolyFillMode(HDC dc, int mode) {
    return setting(dc, &GdiMetaDc::fillMode, mode, 0, 0x0106, {word16(mode), 0});
}
int SetMapMode(HDC dc, int mode) { return setting(dc, &GdiMetaDc::mapMode, mode, 0, 0x0103, {word16(mode)}); }

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
    return record(dc, [&](GdiMetaDc& c) {
        // previous receives the origin as last set on this context, in full ints.
        if (previous != nullptr) *previous = c.windowOrigin;
        c.windowOrigin = {x, y};
        c.emit(0x020B, {word16(y), word16(x)});
    });
}

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous) {
    return record(dc, [&](GdiMetaDc& c) {
        if (previous != nullptr) *previous = c.windowExtent;
        c.windowExtent = {x, y};
        c.emit(0x020C, {word16(y), word16(x)});
    });
}

// Returns the new depth, so the first save gives 1 and 0 is left to mean failure.
int SaveDC(HDC dc) {
    auto c = contextOf(dc);
    if (!c) return 0;
    std::lock_guard guard(c->lock);
    c->emit(0x001E, noParams());
    return ++c->saves;
}

BOOL RestoreDC(HDC dc, int saved) {
    auto c = contextOf(dc);
    if (!c) return FALSE;
    std::lock_guard guard(c->lock);
    // A negative value counts back from the newest save: with 3 saves, -1 means level 3 and leaves
    // 2, while a positive 2 means level 2 and leaves 1.
    const int level = saved < 0 ? c->saves + 1 + saved : saved;
    // Checked before emit, so a refused call, 0 included, leaves no record and no change.
    if (level < 1 || level > c->saves) return FALSE;
    c->emit(0x0127, {word16(saved)});
    c->saves = level - 1;
    return TRUE;
}
