// The OLE thread's run: its queue, the OLE version check, the window class
// with its menu, init_inst, and the message loop with its recovery point.
#include "bramhold.h"
#include "bramhold_container_ops.h"
#include "bramhold_ole_thread.h"
#include "bramhold_request.h"

#include <atomic>
#include <optional>

namespace bramhold {

namespace {

// The menu CONTAINMENU; command 900 + verb in "&Object" is rebuilt at run
// time from the selected object's verbs.
std::vector<w32lite::MenuTemplateItem> containMenu() {
    using w32lite::kMenuEnd;
    return {
        {MF_POPUP, 0, "&File"},
        {MF_STRING, 102, "&New"},
        {MF_STRING, 103, "&Open..."},
        {MF_STRING, 104, "&Save..."},
        {MF_STRING, 105, "Save &As..."},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING, 100, "&About Contain..."},
        {MF_STRING, 101, "&Exit"},
        {0, kMenuEnd, nullptr},
        {MF_POPUP, 0, "&Edit"},
        {MF_STRING, 200, "C&lear"},
        {MF_STRING, 204, "&Cut"},
        {MF_STRING, 205, "C&opy"},
        {MF_STRING, 206, "&Paste"},
        {MF_STRING, 207, "Paste &Special"},
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING, 202, "Send to &front"},
        {MF_STRING, 203, "Send to &back"},
        {MF_STRING, 201, "&Insert Object"},
        {0, kMenuEnd, nullptr},
        {MF_POPUP, 0, "&Object"},
        {MF_STRING, 900, "Object"},
        {0, kMenuEnd, nullptr},
    };
}

std::atomic<RequestDispatcher> g_dispatcher{nullptr};
std::atomic<HRESULT> g_lastResult{S_OK};
// The thread in the loop (it has the recovery point) and the thread whose
// window state is set, 0 for none: one OLE thread at a time.  Not
// thread-locals: the module may be unloaded while other threads live.
std::atomic<DWORD> g_loopThread{0};
std::atomic<DWORD> g_stateThread{0};
std::atomic<OleWindowState*> g_windowState{nullptr};

}  // namespace

OleWindowState& windowState() {
    static OleWindowState fallback;
    OleWindowState* state = g_windowState.load();
    return state != nullptr && g_stateThread.load() == GetCurrentThreadId() ? *state : fallback;
}

RequestDispatcher requestDispatcher() {
    RequestDispatcher d = g_dispatcher.load();
    return d != nullptr ? d : defaultRequestDispatcher();
}
void setRequestDispatcher(RequestDispatcher dispatcher) { g_dispatcher.store(dispatcher); }

bool hasRecoveryPoint() { return g_loopThread.load() == GetCurrentThreadId(); }
void setLastOleResult(HRESULT result) { g_lastResult.store(result); }
HRESULT lastOleResult() { return g_lastResult.load(); }

int runMessageLoop(HINSTANCE instance, HINSTANCE, int show) {
    SetMessageQueue(96);
    // Whatever happens next, the thread is ready (its queue and window
    // exist) or has failed once this goes.
    struct Ready {
        ~Ready() { signalQueueReady(); }
    };
    std::optional<Ready> ready(std::in_place);
    if (HIWORD(CoBuildVersion()) < 20) {
        MessageBoxA(nullptr, "Tavromesquin CONTAIN requires OLE version 2.x", nullptr, MB_ICONERROR);
        return 0;
    }
    w32lite::addMenuResource(instance, kContainerMenu, containMenu());
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetStockObjectBrush(WHITE_BRUSH);
    wc.lpszMenuName = kContainerMenu;
    wc.lpszClassName = kContainerClass;
    if (RegisterClassA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;

    OleWindowState state;
    g_windowState.store(&state);
    g_stateThread.store(GetCurrentThreadId());
    MSG message{};
    const int initialised = init_inst(instance, show);
    ready.reset();
    if (initialised != 0) {
        g_loopThread.store(GetCurrentThreadId());
        try {
            const RequestDispatcher dispatch = requestDispatcher();
            while (GetMessageA(&message, nullptr, 0, 0)) {
                if (dispatch(&message) != 0) continue;
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        } catch (const ThreadRecovery&) {
            // The state may be damaged: release the objects, then the
            // working storage, saving nothing, and close the window.
            g_loopThread.store(0);
            state.faulted = true;
            containerOps().releaseAfterFault();
            if (state.window != nullptr) DestroyWindow(state.window);
        }
        g_loopThread.store(0);
        containerOps().releaseStorage();
    }
    completeQueuedRequests();
    setContainerWindow(nullptr);
    g_stateThread.store(0);
    g_windowState.store(nullptr);
    UnregisterClassA(kContainerClass, instance);
    return int(message.wParam);
}

}  // namespace bramhold

extern "C" int init_inst(void* instance, int show) {
    bramhold::OleWindowState& st = bramhold::windowState();
    st.instance = instance;
    HWND window = CreateWindowExA(0, bramhold::kContainerClass, bramhold::kContainerTitle, WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) {
        if (bramhold::setting(bramhold::settings().debugBreak) != 0) DebugBreak();
        return 0;
    }
    st.window = window;
    bramhold::setContainerWindow(window);
    if (bramhold::setting(bramhold::settings().showNativeWindow) != 0) {
        ShowWindow(window, show);
        UpdateWindow(window);
    }
    OleStdSetDebugLevel(bramhold::setting(bramhold::settings().debugOleLevel));
    bramhold::containerOps().initState();
    const int32_t interval = bramhold::setting(bramhold::settings().autoSaveInterval);
    if (interval != 0 && bramhold::setting(bramhold::settings().autoSaveMethod) == 1) {
        log_printf(bramhold::kTraceThread, "init_inst: Starting  Autosave timer %d.\n", interval);
        st.autoSaveTimer = SetTimer(nullptr, 0, UINT(interval), bramhold::autoSaveTimerProc);
    }
    bramhold::containerOps().newStorage();
    return 1;
}
