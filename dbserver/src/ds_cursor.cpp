// DS_OpenCursor, DS_FetchRow and DS_CloseCursor over the ten cursor slots:
// the slot choice, the description and row blocks, and the checks of cursor
// numbers.
#include "ds_services.h"

#include "host_callback.h"
#include "request_error.h"
#include "row_block.h"
#include "statement_work.h"

#include "vennadok.h"

namespace dbserver {

using namespace dbreq;

namespace {

// The open slot a cursor number names, or null (also for numbers outside
// 0-9).
CursorSlot* openSlot(DbModule& m, int32_t number) {
    if (number < 0 || number >= kCursorSlots) return nullptr;
    CursorSlot& slot = m.cursors[number];
    return slot.opened ? &slot : nullptr;
}

void releaseSlot(DbModule& m, CursorSlot& slot) {
    sqlWork_closeCursor(m, slot);
    slot = CursorSlot{};
}

}  // namespace

int32_t dsOpenCursor(DbModule& m, const Request& q) {
    const char* text = nullptr;
    size_t length = 0;
    if (!dsRequest_sqlText(q, text, length)) return kErrNotPossible;
    if ((m.debug & kDebugExtServer) != 0) {
        hostTrace(m, "EXTSERVER: open cursor SQL <%.*s>", static_cast<int>(length < 93 ? length : 93), text);
    }
    int number = 0;
    while (number < kCursorSlots && m.cursors[number].opened) ++number;
    if (number == kCursorSlots) return kStatusNoCursor;
    if ((m.debug & kDebugExtServer) != 0) hostTrace(m, "EXTSERVER: Using cursor #%d", number);
    CursorSlot& slot = m.cursors[number];
    releaseSlot(m, slot);
    q.r.setI32(kCursor, number);

    int32_t result = sqlWork_prepareCursor(m, slot, text, length);
    if (result != kStatusOk) {
        releaseSlot(m, slot);
        return result;
    }
    RowBlockWriter description;
    if (!description.start(kRbDescription, 0) || sqlWork_describeCursor(m, slot, description) != kStatusOk) {
        releaseSlot(m, slot);
        return kErrDescription;
    }
    result = sqlWork_openCursor(m, slot);
    if (result != kStatusOk) {
        releaseSlot(m, slot);
        return result;
    }
    // The SQL block is taken only by a cursor that opened: after a failure
    // it is still the host's.
    dlmSystem_zelFree(q.r.block());
    description.place(q.r);
    slot.opened = true;
    q.r.setU32(kLength, kReplyOpenCursor);
    return kStatusOk;
}

int32_t dsFetchRow(DbModule& m, const Request& q) {
    CursorSlot* slot = openSlot(m, q.r.i32(kCursor));
    if (slot == nullptr) return kErrNotPossible;
    RowBlockWriter row;
    if (!row.start(kRbRow, 0)) return kErrNotPossible;
    const int32_t result = sqlWork_fetchRow(m, *slot, row);
    if (result == kStatusNoMoreRows) slot->endReached = true;
    if (result != kStatusOk) return result;
    slot->fetchedOnce = true;
    row.place(q.r);
    q.r.setU32(kLength, kReplyFetchRow);
    return kStatusOk;
}

int32_t dsCloseCursor(DbModule& m, const Request& q) {
    CursorSlot* slot = openSlot(m, q.r.i32(kNumber));
    if (slot == nullptr) return kErrNotPossible;
    releaseSlot(m, *slot);
    return kStatusOk;
}

}  // namespace dbserver
