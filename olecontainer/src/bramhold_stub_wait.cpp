// The requests' posting and the stubs' wait, which keeps the host's
// messages moving.
#include "bramhold.h"
#include "bramhold_ole_thread.h"
#include "bramhold_request.h"
#include "bramhold_settings.h"

#include <cstdio>

namespace bramhold {

// Hands requests to the OLE thread as thread messages and lets the calling thread wait on an event
// while still dispatching its own window messages. A request closes its event only when ownEvent
// says it is the owner.
Request::~Request() {
    if (ownEvent && event != nullptr) CloseHandle(event);
}

bool postRequest(const RequestRef& request) {
    // The message carries this heap copy, which keeps the request alive in transit. Once posted it
    // belongs to the receiver; it is deleted here only when posting fails.
    auto* ref = new RequestRef(request);
    if (PostThreadMessageA(oleThreadId(), request->kind, reinterpret_cast<WPARAM>(request->event),
                           reinterpret_cast<LPARAM>(ref))) {
        return true;
    }
    delete ref;
    return false;
}

DWORD stubWait(HANDLE event) {
    const DWORD timeout = DWORD(setting(settings().ipcTimeout));
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjects(1, &event, FALSE, timeout, 0xFF);
        if (result == WAIT_OBJECT_0) return 0;
        // One past the single handle means messages are waiting. They are drained, and the wait
        // restarts with the full timeout.
        if (result == WAIT_OBJECT_0 + 1) {
            MSG message{};
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            continue;
        }
        char text[128];
        std::snprintf(text, sizeof text, "BRAMHOLD: MsgWaitForMultipleObjects status %#x", unsigned(result));
        zelWin32_recordEvent(2, text);
        log_printf(kTraceThread, "%s\n", text);
        return result;
    }
}

}  // namespace bramhold
