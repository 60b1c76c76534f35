// The record's advise sink (IAdviseSink): a changed view marks the
// container dirty, follows the object's new extent on a shown window and
// counts the change for the host's next poll; closing the object's window
// clears the open flag.
#include "bramhold.h"
#include "bramhold_ole_thread.h"
#include "bramhold_site.h"

namespace bramhold {

void ConObject::OnViewChange(DWORD, LONG) {
    log_printf(kTraceObjects, "adviseSink_handleViewChange:\n");
    containerState().dirty = true;
    if (setting(settings().showNativeWindow) != 0 && ole != nullptr) {
        SIZEL extent{};
        if (SUCCEEDED(ole->GetExtent(DWORD(aspect), &extent))) {
            repaint(this);
            rect.right = rect.left + himetricToPixels(extent.cx);
            rect.bottom = rect.top + himetricToPixels(extent.cy);
            repaint(this);
        }
    }
    log_printf(kTraceObjects, "adviseSink_handleViewChange: Object number %d.\n", number);
    changeViewCount(true);
}

void ConObject::OnClose() { flags &= ~kObjectOpen; }

}  // namespace bramhold
