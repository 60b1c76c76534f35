// Finding graphic groups: the next group number, the group of an object
// number, the object key of a group, and the scan over a group's elements.
#include "bramhold_graphic_group.h"

namespace bramhold {

namespace {

constexpr int32_t kLinkageScan = 0x4102;
constexpr int32_t kGroupScan = 0x4012;
constexpr int32_t kGroupScanWords = 200;

void startScan(ZelScanList& list) {
    zelScan_initScanlist(&list);
    zelScan_noRangeCheck(&list);
    zelScan_setDrawnElements(&list);
}

}  // namespace

void scanGroup(uint32_t group, const std::function<bool(int32_t)>& visit) {
    ZelScanList list{};
    startScan(list);
    list.words[0] = kGroupScan;
    list.words[1] = 2;
    list.words[2] = int32_t(group);
    zelScan_initialize(0, &list);
    const int32_t end = zelElement_getFilePos(0, 0);
    int32_t position = 0;
    for (;;) {
        int32_t buffer[kGroupScanWords];
        int32_t size = kGroupScanWords;
        const int32_t before = position;
        const int status = zelScan_file(buffer, &size, &list, &position);
        if (status != ZEL_SCAN_END && status != ZEL_SCAN_MORE) return;
        for (int32_t i = 0; i < size && i < kGroupScanWords; ++i) {
            if (buffer[i] < 0 || buffer[i] >= end) return;
            if (visit(buffer[i])) return;
        }
        // A host that keeps answering "more" without moving on ends here.
        if (status != ZEL_SCAN_MORE || position <= before) return;
    }
}

bool findGroupKey(uint32_t group, BramholdObjectKey& key) {
    bool found = false;
    scanGroup(group, [&](int32_t position) {
        ZelElmdscr* d = nullptr;
        if (zelElmdscr_readToMaster(&d, position) != 0) return false;
        found = descriptorObjectKey(d, key);
        zelElmdscr_freeAll(&d);
        return found;
    });
    return found;
}

}  // namespace bramhold

using bramhold::kTraceGroups;

extern "C" int bramhold_getNextGG(void) {
    const uint16_t taken = tcbP->graphicGroup;
    tcbP->graphicGroup = uint16_t(taken + 1);
    zelParams_storeType9Variable(&tcbP->graphicGroup, 2, 1160);
    log_printf(kTraceGroups, "bramhold_getNextGG: using GG %d, %d\n", int(taken), int(tcbP->graphicGroup));
    return taken;
}

extern "C" int bramhold_getGGNumberByObjectId(uint32_t* group, int32_t objectNumber) {
    constexpr const char* kName = "bramhold_getGGNumberByObjectId";
    log_printf(kTraceGroups, "%s: using obj ID %d\n", kName, objectNumber);
    ZelScanList list{};
    bramhold::startScan(list);
    const int32_t filter[] = {bramhold::kLinkageScan, 10, 4, 0x10FF, -1, -1, -1, 0x1007, bramhold::kOleUserData,
                              int32_t(uint32_t(objectNumber) & 0xFFFF), int32_t(uint32_t(objectNumber) >> 16)};
    std::copy(std::begin(filter), std::end(filter), list.words);
    zelScan_initialize(0, &list);
    int32_t buffer[8];
    int32_t size = 8;
    int32_t position = 0;
    const int status = zelScan_file(buffer, &size, &list, &position);
    if (status != ZEL_SCAN_END && status != ZEL_SCAN_MORE) {
        bramhold::breakWhenDebugging();
        log_printf(kTraceGroups, "%s: Bad scanner status %d\n", kName, status);
        return 1;
    }
    const ZelElmdscr* element = nullptr;
    uint32_t raw = 0;
    if (size < 1 || zelElement_read(&element, buffer[0]) != 0 ||
        zelElement_getProperties(nullptr, &raw, nullptr, element) != 0) {
        log_printf(kTraceGroups, "%s: Not found\n", kName);
        return 1;
    }
    log_printf(kTraceGroups, "%s: addr %d, filepos %d\n", kName, buffer[0], position);
    const uint32_t actual = raw & 0xFFFF;
    log_printf(kTraceGroups, "%s: raw element GG %d, actual GG %d\n", kName, int(raw), int(actual));
    if (group != nullptr) *group = actual;
    return 0;
}

int bramhold_groupToObjectKey(BramholdObjectKey* key, uint32_t group) {
    BramholdObjectKey found{0, 0};
    bramhold::findGroupKey(group, found);
    if (key != nullptr) *key = found;
    return 0;
}
