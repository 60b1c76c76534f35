// gdilite (inside): the state of a metafile device context.
#pragma once

#include "gdilite_context.h"
#include "gdilite_dc.h"

#include <mutex>
#include <string>
#include <vector>

struct GdiMetaDc : GdiDc {
    GdiMetaDc();
    ~GdiMetaDc() override;

    // A drawing object's creation record when it is first selected, then
    // a select-object record of its slot.
    HGDIOBJ select(HGDIOBJ handle, const std::shared_ptr<GdiDrawObject>& object) override;
    int setBackgroundMode(int mode) override;
    BOOL textOut(int x, int y, const char* text, int length) override;

    // Appends a record (size, function, parameter words).
    void emit(uint16_t function, const uint16_t* params, size_t count);
    void emit(uint16_t function, const std::vector<uint16_t>& params) { emit(function, params.data(), params.size()); }
    void emit(uint16_t function, std::initializer_list<uint16_t> params) {
        emit(function, params.begin(), params.size());
    }
    // The lowest free slot, now owned; the slot of an owner or -1; frees a
    // slot with a delete-object record.
    uint16_t takeSlot(const void* owner);
    int slotOf(const void* owner) const;
    void freeSlot(uint16_t slot);

    std::mutex lock;
    std::string file;
    bool disk = false;
    std::vector<uint8_t> bits;  // the records so far
    std::vector<const void*> slots;
    uint32_t maxRecord = 0;
    HGDIOBJ selected[3] = {};  // pen, brush, font
    POINT position{0, 0}, windowOrigin{0, 0};
    SIZE windowExtent{1, 1};
    COLORREF textColour = 0, backColour = 0xFFFFFF;
    int backMode = OPAQUE, fillMode = ALTERNATE, mapMode = MM_TEXT, saves = 0;
    UINT textAlign = 0;
};
