// gdilite (inside): the state of an enhanced metafile device context, and
// the drawing calls the metafile context's entry points hand to it.
#pragma once

#include "gdilite_context.h"
#include "gdilite_dc.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct GdiEnhMetaDc : GdiDc {
    GdiEnhMetaDc();
    ~GdiEnhMetaDc() override;

    // A drawing object's creation record when it is first selected, then
    // a select-object record of its index (stock objects: their stock
    // index).
    HGDIOBJ select(HGDIOBJ handle, const std::shared_ptr<GdiDrawObject>& object) override;
    int setBackgroundMode(int mode) override;
    BOOL textOut(int x, int y, const char* text, int length) override;

    BOOL moveTo(int x, int y, POINT* previous);
    BOOL lineTo(int x, int y);
    // Polyline (false) or polygon (true).
    BOOL poly(bool closed, const POINT* points, int count);
    // Rectangle (false) or ellipse (true).
    BOOL box(bool round, int left, int top, int right, int bottom);

    // Appends a record: type, size, then the parameter words.
    void emit(uint32_t type, const std::vector<uint32_t>& params);
    // The lowest free table index from 1, now owned; the index of an owner
    // or -1; frees an index with a delete-object record.
    uint32_t takeIndex(const void* owner);
    int indexOf(const void* owner) const;
    void freeIndex(uint32_t index);
    void include(LONG x, LONG y);

    std::mutex lock;
    std::string file;
    bool disk = false;
    bool framed = false;
    RECT frame{0, 0, 0, 0};
    std::vector<uint16_t> description;
    std::vector<uint8_t> bits;  // the records after the header
    uint32_t records = 0;
    std::vector<const void*> table{nullptr};  // index 0 is the metafile's own
    HGDIOBJ selected[3] = {};                 // pen, brush, font
    std::weak_ptr<GdiDrawObject> font;        // the selected font
    POINT position{0, 0};
    bool drawn = false;
    RECT bounds{0, 0, -1, -1};  // inclusive
    int backMode = OPAQUE;
};

namespace gdilite::detail {

// The live enhanced context of a handle, or null.
std::shared_ptr<GdiEnhMetaDc> enhancedContextOf(HDC dc);
// Frees the object's indexes in every live enhanced context.
void forgetEnhancedObject(const GdiDrawObject* object);
// Writes bits to a file under a temporary name, renamed at the end.
bool writeDiskMetafile(const std::string& path, const std::vector<uint8_t>& bits);

}  // namespace gdilite::detail
