// The OLE thread: starting it, stopping it (waiting while the host's
// messages are dispatched, with a time limit), and its body, which starts
// and stops OLE and the OleStd kit around the message loop.
#include "bramhold.h"
#include "bramhold_instance.h"
#include "bramhold_ole_thread.h"
#include "bramhold_settings.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace bramhold {

namespace {

// The thread record: written by start and read by stop, on the host's
// thread; the identifier (0 once the thread was stopped) is read by any
// thread.
struct ThreadRecord {
    std::mutex lock;
    HANDLE thread = nullptr;
    std::atomic<DWORD> id{0};
};

ThreadRecord& threadRecord() {
    static ThreadRecord r;
    return r;
}

std::atomic<HWND> g_window{nullptr};
// Signalled by a starting OLE thread once its queue exists.
std::atomic<HANDLE> g_queueReady{nullptr};

// Dispatches every waiting message of the calling thread.
void pumpMessages() {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

}  // namespace

HWND containerWindow() { return g_window.load(); }
void setContainerWindow(HWND window) { g_window.store(window); }
DWORD oleThreadId() { return threadRecord().id.load(); }

void signalQueueReady() {
    HANDLE ready = g_queueReady.load();
    if (ready != nullptr) SetEvent(ready);
}

}  // namespace bramhold

extern "C" void* bramhold_startOleThread(void) {
    bramhold::ThreadRecord& r = bramhold::threadRecord();
    std::lock_guard guard(r.lock);
    DWORD id = 0;
    // Requests may follow at once: return only when the thread's queue is
    // there (or the thread has ended).
    HANDLE ready = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    bramhold::g_queueReady.store(ready);
    HANDLE thread = CreateThread(nullptr, 0, bramhold_launchOleThread, nullptr, 0, &id);
    // The thread's run signals it first thing.
    if (thread != nullptr) WaitForSingleObject(ready, INFINITE);
    bramhold::g_queueReady.store(nullptr);
    CloseHandle(ready);
    if (thread == nullptr) return nullptr;
    if (r.thread != nullptr) CloseHandle(r.thread);
    r.thread = thread;
    r.id.store(id);
    return thread;
}

extern "C" int bramhold_terminateOleThread(void) {
    bramhold::ThreadRecord& r = bramhold::threadRecord();
    std::lock_guard guard(r.lock);
    if (r.thread == nullptr || r.id.load() == 0) return 0;
    HWND window = bramhold::containerWindow();
    if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
    // The OLE thread may be inside a dialog or waiting on this thread: keep
    // this thread's messages moving, and give up after IPCTimeout (0: no
    // limit), keeping the record.
    const int32_t timeout = bramhold::setting(bramhold::settings().ipcTimeout);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    for (;;) {
        DWORD slice = INFINITE;
        if (timeout > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            slice = left.count() > 0 ? DWORD(left.count()) : 0;
        }
        const DWORD result = MsgWaitForMultipleObjects(1, &r.thread, FALSE, slice, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) {
            // Its exit done too, so that nothing of it runs once the host
            // unloads the module.
            w32lite::joinEndedThread(r.thread);
            break;
        }
        if (result == WAIT_OBJECT_0 + 1) {
            bramhold::pumpMessages();
            continue;
        }
        log_printf(bramhold::kTraceThread,
                   "bramhold_terminateOleThread: OLE thread did not end (status %#x).\n", unsigned(result));
        return 0;
    }
    // The handle stays the host's (start returned it) until the next start.
    r.id.store(0);
    return 0;
}

extern "C" uint32_t bramhold_launchOleThread(void*) {
    log_printf(bramhold::kTraceThread, "bramhold_launchOleThread: calling Ole(Std)Initialize.\n");
    OleInitialize(nullptr);
    OleStdInitialize(bramhold::moduleInstance());
    const int result = bramhold::runMessageLoop(bramhold::moduleInstance(), nullptr, SW_SHOWDEFAULT);
    log_printf(bramhold::kTraceThread, "bramhold_launchOleThread: calling Ole(Std)Uninitialize.\n");
    OleStdUninitialize();
    OleUninitialize();
    return uint32_t(result);
}
