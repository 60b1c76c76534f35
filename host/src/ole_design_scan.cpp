// Scanning the master design file: scan lists and the scan call, which
// selects live elements by linkage (kind 0x4102) or by graphic group (kind
// 0x4012), or all live elements for any other kind.
#include "ole_design.h"

#include "call_log.h"
#include "host_state.h"
#include "vennadok.h"

#include <cstring>

namespace {

using vennadok::DesignState;

constexpr int32_t kLinkageScan = 0x4102;
constexpr int32_t kGroupScan = 0x4012;
constexpr int32_t kNotReady = 65;

void logCall(const char* function, std::initializer_list<intptr_t> words) {
    vennadok::withHostState([&](vennadok::HostState& s) { vennadok::logCall(s, function, words, nullptr, 0); });
}

intptr_t word(const void* p) { return reinterpret_cast<intptr_t>(p); }

int32_t littleInt32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool hasLinkage(const ZelElmdscr& d, int32_t identifier, int32_t number) {
    for (const auto& l : d.linkages)
        if (l.size() >= 8 && (l[2] | l[3] << 8) == (identifier & 0xFFFF) && littleInt32(&l[4]) == number) return true;
    return false;
}

bool selects(const ZelScanList& list, const vennadok::DesignEntry& e) {
    const ZelElmdscr& d = *e.element;
    switch (list.words[0]) {
    case kLinkageScan: {
        const int32_t number = int32_t(uint32_t(list.words[9]) & 0xFFFF) | int32_t(uint32_t(list.words[10]) << 16);
        return hasLinkage(d, list.words[8], number);
    }
    case kGroupScan:
        return e.graphicGroup == uint32_t(list.words[2]);
    default:
        return true;
    }
}

}  // namespace

extern "C" {

int zelScan_initScanlist(ZelScanList* list) {
    logCall("zelScan_initScanlist", {word(list)});
    if (list == nullptr) return 1;
    *list = ZelScanList{};
    list->rangeCheck = 1;
    return 0;
}

int zelScan_noRangeCheck(ZelScanList* list) {
    logCall("zelScan_noRangeCheck", {word(list)});
    if (list == nullptr) return 1;
    list->rangeCheck = 0;
    return 0;
}

int zelScan_setDrawnElements(ZelScanList* list) {
    logCall("zelScan_setDrawnElements", {word(list)});
    if (list == nullptr) return 1;
    list->drawnOnly = 1;
    return 0;
}

int zelScan_initialize(int32_t file, ZelScanList* list) {
    logCall("zelScan_initialize", {file, word(list)});
    if (list == nullptr || file != 0) return 1;
    list->ready = 1;
    return 0;
}

int zelScan_file(int32_t* buffer, int32_t* size, ZelScanList* list, int32_t* position) {
    logCall("zelScan_file", {word(buffer), size != nullptr ? *size : -1, word(list),
                             position != nullptr ? *position : -1});
    DesignState& s = vennadok::designState();
    std::lock_guard guard(s.lock);
    if (s.scanAnswer != 0) {
        if (size != nullptr) *size = 0;
        return s.scanAnswer;
    }
    if (buffer == nullptr || size == nullptr || list == nullptr || position == nullptr || list->ready == 0 ||
        *position < 0)
        return kNotReady;
    const size_t end = s.entries.size();
    size_t at = size_t(*position);
    int32_t n = 0;
    while (at < end && n < *size) {
        const vennadok::DesignEntry& e = s.entries[at];
        if (!e.deleted && selects(*list, e)) buffer[n++] = int32_t(at);
        ++at;
    }
    *size = n;
    *position = int32_t(at < end ? at : end);
    return at >= end ? ZEL_SCAN_END : ZEL_SCAN_MORE;
}

}  // extern "C"
