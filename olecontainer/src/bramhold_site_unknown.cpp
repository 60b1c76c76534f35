// The IUnknown the record's client site, advise sink and data object
// share: QueryInterface (traced by the interface identifier; the name the
// registry would give is not looked up) and the texts of identifiers.
#include "bramhold.h"
#include "bramhold_site.h"

#include <cstdio>

namespace bramhold {

std::string iidText(REFIID iid) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(iid.Data1),
                  unsigned(iid.Data2), unsigned(iid.Data3), iid.Data4[0], iid.Data4[1], iid.Data4[2], iid.Data4[3],
                  iid.Data4[4], iid.Data4[5], iid.Data4[6], iid.Data4[7]);
    return text;
}

// IUnknown answers with the interface it was asked through; callers reach
// the record through whichever of the three they hold, so the record's
// own IUnknown is its client site.
HRESULT ConObject::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    log_printf(kTraceObjects, "iUnknown_queryInterface: %s %s\n", iidText(iid).c_str(), "");
    const char* name = nullptr;
    if (iid == IID_IUnknown) {
        *object = static_cast<IOleClientSite*>(this);
        name = "IUnknown";
    } else if (iid == IID_IOleClientSite) {
        *object = static_cast<IOleClientSite*>(this);
        name = "IOleClientSite";
    } else if (iid == IID_IAdviseSink) {
        *object = static_cast<IAdviseSink*>(this);
        name = "IAdviseSink";
    } else if (iid == IID_IDataObject) {
        *object = static_cast<IDataObject*>(this);
        name = "IDataObject";
    } else {
        log_printf(kTraceObjects, "iUnknown_queryInterface: No interface\n");
        return E_NOINTERFACE;
    }
    log_printf(kTraceObjects, "iUnknown_queryInterface: %s\n", name);
    AddRef();
    return S_OK;
}

}  // namespace bramhold
