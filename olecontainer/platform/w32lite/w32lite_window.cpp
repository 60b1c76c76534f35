// w32lite: window classes, windows as data, dispatching to window
// procedures and timer routines, painting and mouse capture.
#include "w32lite_message_state.h"

#include <cstring>

using w32lite::MessageState;
using w32lite::messageState;

namespace {

std::string nameOf(LPCSTR name) { return name == nullptr ? std::string() : std::string(name); }

// The procedure of a window (null when it is not a window).
WNDPROC procOf(HWND window, DWORD* thread = nullptr) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) return nullptr;
    if (thread != nullptr) *thread = it->second.thread;
    return it->second.proc;
}

template <class F>
BOOL withWindow(HWND window, F&& f) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    f(s, it->second);
    return TRUE;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    auto key = std::make_pair(windowClass->hInstance, std::string(windowClass->lpszClassName));
    if (s.classes.count(key) != 0) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    w32lite::ClassRecord record;
    record.fields = *windowClass;
    record.menuName = nameOf(windowClass->lpszMenuName);
    s.classes.emplace(key, record);
    return ATOM(0xC000 + s.classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    if (s.classes.erase(std::make_pair(instance, nameOf(className))) == 0) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    return TRUE;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) { return reinterpret_cast<HICON>(const_cast<char*>(name)); }
HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) { return reinterpret_cast<HCURSOR>(const_cast<char*>(name)); }
HBRUSH GetStockObjectBrush(int index) { return reinterpret_cast<HBRUSH>(uintptr_t(0x80000000u + unsigned(index))); }

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD, int x, int y, int width, int height, HWND,
                     HMENU menu, HINSTANCE instance, void*) {
    HWND handle = nullptr;
    WNDPROC proc = nullptr;
    std::string menuName;
    {
        MessageState& s = messageState();
        std::lock_guard guard(s.lock);
        auto it = s.classes.find(std::make_pair(instance, nameOf(className)));
        if (it == s.classes.end()) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        w32lite::ownQueue(s);
        handle = reinterpret_cast<HWND>(s.nextWindow);
        s.nextWindow += 0x10;
        w32lite::WindowRecord w;
        w.thread = GetCurrentThreadId();
        w.className = it->first.second;
        w.instance = instance;
        w.proc = proc = it->second.fields.lpfnWndProc;
        w.title = nameOf(title);
        w.menu = menu;
        w.rect = RECT{x == CW_USEDEFAULT ? 0 : x, y == CW_USEDEFAULT ? 0 : y,
                      width == CW_USEDEFAULT ? 640 : (x == CW_USEDEFAULT ? 0 : x) + width,
                      height == CW_USEDEFAULT ? 480 : (y == CW_USEDEFAULT ? 0 : y) + height};
        menuName = it->second.menuName;
        s.windows.emplace(handle, w);
    }
    if (menu == nullptr && !menuName.empty()) {
        HMENU loaded = LoadMenuA(instance, menuName.c_str());
        withWindow(handle, [&](MessageState&, w32lite::WindowRecord& w) { w.menu = loaded; });
    }
    if (proc(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

BOOL DestroyWindow(HWND window) {
    DWORD thread = 0;
    WNDPROC proc = procOf(window, &thread);
    if (proc == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (thread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    proc(window, WM_DESTROY, 0, 0);
    HMENU menu = nullptr;
    {
        MessageState& s = messageState();
        std::lock_guard guard(s.lock);
        auto it = s.windows.find(window);
        if (it == s.windows.end()) return TRUE;
        menu = it->second.menu;
        s.windows.erase(it);
        std::erase_if(s.timers, [&](const auto& t) { return t.second.window == window; });
        auto c = s.captures.find(thread);
        if (c != s.captures.end() && c->second == window) s.captures.erase(c);
    }
    if (menu != nullptr) DestroyMenu(menu);
    return TRUE;
}

BOOL IsWindow(HWND window) { return procOf(window) != nullptr ? TRUE : FALSE; }

BOOL ShowWindow(HWND window, int show) {
    bool was = false;
    withWindow(window, [&](MessageState& s, w32lite::WindowRecord& w) {
        was = w.visible;
        w.visible = show != SW_HIDE;
        if (w.visible) {
            w.needsPaint = true;
            w32lite::wakeAllLocked(s);
        }
    });
    return was ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    bool paint = false;
    if (!withWindow(window, [&](MessageState&, w32lite::WindowRecord& w) { paint = w.needsPaint; })) return FALSE;
    if (paint) SendMessageA(window, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
    return withWindow(window, [](MessageState& s, w32lite::WindowRecord& w) {
        w.needsPaint = true;
        w32lite::wakeAllLocked(s);
    });
}

BOOL ValidateRect(HWND window, const RECT*) {
    return withWindow(window, [](MessageState&, w32lite::WindowRecord& w) { w.needsPaint = false; });
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    RECT rect{};
    if (!withWindow(window, [&](MessageState&, w32lite::WindowRecord& w) {
            w.needsPaint = false;
            rect = w.rect;
        })) {
        return nullptr;
    }
    if (paint != nullptr) *paint = PAINTSTRUCT{window, FALSE, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}};
    return window;  // the window stands for its device context
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

BOOL SetWindowTextA(HWND window, LPCSTR text) {
    return withWindow(window, [&](MessageState&, w32lite::WindowRecord& w) { w.title = nameOf(text); });
}

int GetWindowTextA(HWND window, LPSTR text, int size) {
    std::string title;
    if (!withWindow(window, [&](MessageState&, w32lite::WindowRecord& w) { title = w.title; }) || text == nullptr ||
        size <= 0) {
        return 0;
    }
    const size_t n = std::min(title.size(), size_t(size - 1));
    std::memcpy(text, title.data(), n);
    text[n] = '\0';
    return int(n);
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
    return withWindow(window, [&](MessageState&, w32lite::WindowRecord& w) {
        const LONG cx = w.rect.right - w.rect.left, cy = w.rect.bottom - w.rect.top;
        if ((flags & SWP_NOMOVE) == 0) w.rect.left = x, w.rect.top = y;
        w.rect.right = w.rect.left + ((flags & SWP_NOSIZE) == 0 ? width : cx);
        w.rect.bottom = w.rect.top + ((flags & SWP_NOSIZE) == 0 ? height : cy);
    });
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    if (rect == nullptr) return FALSE;
    return withWindow(window, [&](MessageState&, w32lite::WindowRecord& w) { *rect = w.rect; });
}

HWND SetCapture(HWND window) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    HWND& slot = s.captures[GetCurrentThreadId()];
    HWND previous = slot;
    slot = window;
    return previous;
}

BOOL ReleaseCapture() {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    s.captures.erase(GetCurrentThreadId());
    return TRUE;
}

HWND GetCapture() {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    auto it = s.captures.find(GetCurrentThreadId());
    return it == s.captures.end() ? nullptr : it->second;
}

HMENU GetMenu(HWND window) {
    HMENU menu = nullptr;
    withWindow(window, [&](MessageState&, w32lite::WindowRecord& w) { menu = w.menu; });
    return menu;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        ValidateRect(window, nullptr);
        return 0;
    default:
        return 0;
    }
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* message) {
    if (message == nullptr) return 0;
    if (message->message == WM_TIMER && message->lParam != 0) {
        auto routine = reinterpret_cast<TIMERPROC>(static_cast<uintptr_t>(message->lParam));
        routine(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    WNDPROC proc = procOf(message->hwnd);
    if (proc == nullptr) return 0;
    return proc(message->hwnd, message->message, message->wParam, message->lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD thread = 0;
    WNDPROC proc = procOf(window, &thread);
    if (proc == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (thread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    return proc(window, message, wParam, lParam);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC routine) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    w32lite::ownQueue(s);
    if (window != nullptr) {
        auto w = s.windows.find(window);
        if (w == s.windows.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        for (auto& [key, t] : s.timers) {
            if (t.window == window && t.id == id) {
                t.interval = milliseconds, t.due = s.clock + milliseconds, t.routine = routine;
                return id;
            }
        }
    }
    const UINT_PTR key = s.nextTimer++;
    w32lite::TimerRecord t;
    t.thread = GetCurrentThreadId();
    t.window = window;
    t.id = window == nullptr ? key : id;
    t.interval = milliseconds;
    t.due = s.clock + milliseconds;
    t.routine = routine;
    s.timers.emplace(key, t);
    return t.id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    const size_t removed = std::erase_if(s.timers, [&](const auto& t) {
        return t.second.window == window && t.second.id == id &&
               (window != nullptr || t.second.thread == GetCurrentThreadId());
    });
    if (removed == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

namespace w32lite {

bool windowVisible(HWND window) {
    bool visible = false;
    withWindow(window, [&](MessageState&, WindowRecord& w) { visible = w.visible; });
    return visible;
}

std::string windowClassName(HWND window) {
    std::string name;
    withWindow(window, [&](MessageState&, WindowRecord& w) { name = w.className; });
    return name;
}

size_t liveWindowCount() {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    return s.windows.size();
}

}  // namespace w32lite
