// The host's calls that change graphic groups from metafiles: a new group
// from the metafile file (w_addnew) and a group's new picture from a
// metafile handle (w_updategg, bramhold_updateGeometryByObjectId).
#include "bramhold_graphic_group.h"

#include "gdilite.h"

#include <cstdio>

namespace bramhold {

namespace {

// Reads "GROUP HANDLE ENHANCED" and replaces the group's elements by the
// metafile's translation; name prefixes the traces.
int updateGroup(const char* text, const char* name, bool toPrinter) {
    int group = 0, enhanced = 0;
    unsigned long long handle = 0;
    const int fields = text != nullptr ? std::sscanf(text, "%d %llx %d", &group, &handle, &enhanced) : 0;
    if (fields < 1) {
        if (toPrinter) return hostConsole_printf("Missing gg number.");
        log_printf(kTraceGroups, "Missing gg number.");
        return 0;
    }
    void* metafile = reinterpret_cast<void*>(uintptr_t(handle));
    const bool isEnhanced = fields >= 3 && enhanced != 0;
    const bool live = fields >= 2 && (isEnhanced ? GetEnhMetaFileBits(static_cast<HENHMETAFILE>(metafile), 0, nullptr)
                                                 : GetMetaFileBitsEx(static_cast<HMETAFILE>(metafile), 0, nullptr)) != 0;
    if (!live) {
        log_printf(kTraceGroups, "%s: no metafile for GG %d\n", name, group);
        return 1;
    }
    BramholdObjectKey key{0, 0};
    const bool known = findGroupKey(uint32_t(group), key);
    ZelElmdscr* chain = nullptr;
    if (!known) {
        log_printf(kTraceGroups, "%s: no object for GG %d\n", name, group);
        if (isEnhanced)
            DeleteEnhMetaFile(static_cast<HENHMETAFILE>(metafile));
        else
            DeleteMetaFile(static_cast<HMETAFILE>(metafile));
        return 1;
    }
    if (isEnhanced) {
        wmfxlate_translateEnhanced(&chain, metafile);
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(metafile));
    } else {
        bramhold_buildElmdscrFromMetafile(&chain, metafile);
    }
    // An empty translation leaves the old picture where it is.
    if (chain == nullptr) {
        log_printf(kTraceGroups, "%s: empty picture for GG %d\n", name, group);
        return 1;
    }
    log_printf(kTraceGroups, "%s: setProp GG Num %d\n", name, group);
    const uint32_t gg = uint32_t(group);
    zelElmdscr_setProperties(chain, nullptr, &gg, nullptr);
    bramhold_attachOleLinkageToDescr(&chain, &key);
    return bramhold_replaceEdpByGG(chain, gg);
}

}  // namespace

}  // namespace bramhold

extern "C" int w_updategg(const char* text) { return bramhold::updateGroup(text, "w_updategg", true); }

int bramhold_updateGeometryByObjectId(const char* text) {
    bramhold::updateGroup(text, "bramhold_updateGeometryByObjectId", false);
    return 0;
}

extern "C" int w_addnew(void) {
    const uint32_t group = uint32_t(bramhold_getNextGG());
    const BramholdObjectKey key{bramholdConObject_getNextObjectNumber(), 0};
    ZelElmdscr* chain = nullptr;
    bramhold_buildElmdscrFromMetafile(&chain, nullptr);
    if (chain == nullptr) {
        log_printf(bramhold::kTraceGroups, "w_addnew: empty picture for GG %d\n", int(group));
        return 0;
    }
    log_printf(bramhold::kTraceGroups, "w_addnew: setProp GG Num %d\n", int(group));
    zelElmdscr_setProperties(chain, nullptr, &group, nullptr);
    bramhold_attachOleLinkageToDescr(&chain, &key);
    zelElmdscr_add(chain);
    zelElmdscr_display(chain, 0, 0);
    zelElmdscr_freeAll(&chain);
    if (void* dialog = zelDialog_find(-104, 0)) zelDialog_hookDialogSendUserMsg(dialog, 1, nullptr);
    return 0;
}
