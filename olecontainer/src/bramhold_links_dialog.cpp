// The edit-links dialog (request 0x807): the standard dialog over the
// module's link container, owned by the host's window.
#include "bramhold.h"
#include "bramhold_site.h"

namespace bramhold {

int32_t invokeLinksDialog() {
    log_printf(kTraceLinks, "bramholdConIntface_invokeLinksDialog:\n");
    HWND owner = nullptr;
    zelWin32_getInternalData(&owner, int32_t(sizeof owner), 110, 0, 0);
    OLEUIEDITLINKSA dialog{};
    dialog.cbStruct = sizeof dialog;
    dialog.dwFlags = 0;
    dialog.hWndOwner = owner;
    dialog.lpOleUILinkContainer = &linkContainer();
    return int32_t(OleUIEditLinks(&dialog));
}

}  // namespace bramhold
