// The message calls of the platform fence: queues made on first use and
// dropped with their thread, the order of posted messages, paint and
// timers, waits on objects and input, windows, menus and system texts.
#include "w32lite.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A thread with a queue that answers every message it takes by posting
// (message + 1) back to the poster (wParam); 0x7FF ends it.
DWORD echo(void*) {
    MSG m{};
    // The first GetMessageA call makes the queue that startWithQueue waits for. WM_QUIT would end
    // the loop as well as 0x7FF.
    while (GetMessageA(&m, nullptr, 0, 0)) {
        if (m.message == 0x7FF) break;
        // The answer carries lParam back unchanged, so the poster can match it to its request:
        // WM_USER + 2 with lParam 1 returns as WM_USER + 3 with lParam 1.
        PostThreadMessageA(DWORD(m.wParam), m.message + 1, 0, m.lParam);
    }
    return 42;
}

// Spins until the new thread has its queue, because a post made earlier would fail. The
// zero-length wait also ends the loop when the thread has already ended, so a routine that never
// makes a queue cannot hang the test.
HANDLE startWithQueue(LPTHREAD_START_ROUTINE routine, DWORD& id) {
    HANDLE t = CreateThread(nullptr, 0, routine, nullptr, 0, &id);
    while (!w32lite::threadHasQueue(id) && WaitForSingleObject(t, 0) == WAIT_TIMEOUT) std::this_thread::yield();
    return t;
}

TEST(Messages, PostsRoundTripAndFailOnceTheThreadHasEnded) {
    DWORD id = 0;
    HANDLE t = startWithQueue(echo, id);
    ASSERT_NE(t, nullptr);
    // The echo thread posts its answers here, so this thread needs a queue before the first
    // request goes out.
    SetMessageQueue(96);
    for (int i = 0; i < 3; ++i) {
        // Requests go up in steps of two, so an answer never equals a request number: i = 2 sends
        // WM_USER + 4 and gets WM_USER + 5.
        ASSERT_TRUE(PostThreadMessageA(id, WM_USER + 2 * UINT(i), GetCurrentThreadId(), i));
        MSG m{};
        ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
        EXPECT_EQ(m.message, WM_USER + 2 * UINT(i) + 1);
        EXPECT_EQ(m.lParam, i);
    }
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_TRUE(PostThreadMessageA(id, 0x7FF, 0, 0));
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    // The handle is still open here, so the post fails because the thread has ended and not
    // because its handle was closed.
    EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_THREAD_ID);
    EXPECT_FALSE(w32lite::threadHasQueue(id));
    CloseHandle(t);
}

// Records the messages a window gets into a vector the test owns. The vector's address arrives as
// the lParam of a WM_NULL; until then messages go to the default handling unrecorded. The pointer
// is kept per thread, so the vector must outlive the window's use on that thread.
LRESULT recordingProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    static thread_local std::vector<UINT>* seen = nullptr;
    if (message == WM_CREATE) return 0;
    if (message == WM_NULL && lParam != 0) {
        seen = reinterpret_cast<std::vector<UINT>*>(lParam);
        return 0;
    }
    if (seen != nullptr) seen->push_back(message);
    return DefWindowProcA(w, message, wParam, lParam);
}

// Global because a timer routine gets no pointer of the caller's. The test clears it before
// setting its timer.
std::vector<UINT> g_timerRuns;
void timerRoutine(HWND, UINT message, UINT_PTR, DWORD) { g_timerRuns.push_back(message); }

TEST(Messages, PostedThenPaintThenTimersAndQuitEndsTheLoop) {
    // The test runs on a thread of its own, so its queue and the quit message go away with that
    // thread and cannot reach other tests.
    std::thread([] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = recordingProc;
        wc.lpszClassName = "OrderTestClass";
        ASSERT_NE(RegisterClassA(&wc), 0);
        EXPECT_EQ(RegisterClassA(&wc), 0);
        EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
        HWND w = CreateWindowExA(0, "OrderTestClass", "t", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        std::vector<UINT> seen;
        // Sent rather than posted: the procedure has the vector before the call returns, and
        // nothing enters the queue whose order is checked below.
        SendMessageA(w, WM_NULL, 0, reinterpret_cast<LPARAM>(&seen));
        g_timerRuns.clear();
        const UINT_PTR timer = SetTimer(nullptr, 0, 1000, timerRoutine);
        ASSERT_NE(timer, 0u);
        // The timer is due and the window invalid before anything is posted, so the order found
        // below comes from message priority and not from the order of these calls.
        w32lite::advanceTimerClock(1000);
        InvalidateRect(w, nullptr, TRUE);
        PostMessageA(w, WM_USER + 1, 0, 0);
        PostMessageA(w, WM_USER + 2, 0, 0);
        MSG m{};
        std::vector<UINT> order;
        // The bound of four ends the loop even if a paint or timer message kept coming back.
        for (int i = 0; i < 4 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
            order.push_back(m.message);
            DispatchMessageA(&m);  // WM_PAINT validates through DefWindowProcA
        }
        EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
        EXPECT_EQ(g_timerRuns, std::vector<UINT>{WM_TIMER});
        EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));  // not due again before 2000
        EXPECT_TRUE(KillTimer(nullptr, timer));
        EXPECT_FALSE(KillTimer(nullptr, timer));
        PostQuitMessage(7);
        EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
        EXPECT_EQ(m.wParam, 7u);
        EXPECT_TRUE(DestroyWindow(w));
        EXPECT_EQ(seen.back(), WM_DESTROY);
        EXPECT_FALSE(IsWindow(w));
        EXPECT_FALSE(PostMessageA(w, WM_CLOSE, 0, 0));
        EXPECT_TRUE(UnregisterClassA("OrderTestClass", nullptr));
    }).join();
}

TEST(Messages, MsgWaitAnswersTheObjectInputOrTimeOut) {
    SetMessageQueue(96);
    MSG m{};
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Auto-reset and initially unset: a wait that succeeds on it also resets it.
    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 10, QS_ALLINPUT), WAIT_TIMEOUT);
    SetEvent(e);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 10, QS_ALLINPUT), WAIT_OBJECT_0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);  // auto-reset
    const DWORD self = GetCurrentThreadId();
    // The join makes sure the message is queued before the infinite wait begins. With one handle,
    // input is reported as index 1, just past the handles.
    std::thread([self] { PostThreadMessageA(self, WM_USER, 0, 0); }).join();
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    // Input already there but looked at: no longer new.
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, 0, QS_ALLINPUT), WAIT_TIMEOUT);
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // Woken from another thread while waiting.
    std::thread setter([e] { SetEvent(e); });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &e, FALSE, INFINITE, QS_ALLINPUT), WAIT_OBJECT_0);
    setter.join();
    HANDLE bad = reinterpret_cast<HANDLE>(uintptr_t(0x1234));
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &bad, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    CloseHandle(e);
}

TEST(Messages, MenusFromTemplatesAndSystemTexts) {
    // Only the address matters: it serves as the module instance under which the menu is
    // registered and looked up.
    int instance = 0;
    using w32lite::kMenuEnd;
    // The list is flat: MF_POPUP opens a submenu and kMenuEnd closes it. So the top level has two
    // items, and the first submenu three, counting the separator.
    w32lite::addMenuResource(&instance, "M", {{MF_POPUP, 0, "&File"}, {MF_STRING, 1, "&New"}, {MF_SEPARATOR, 0, nullptr},
                                              {MF_STRING, 2, "&Exit"}, {0, kMenuEnd, nullptr}, {MF_POPUP, 0, "&Edit"},
                                              {MF_STRING, 3, "C&lear"}, {0, kMenuEnd, nullptr}});
    HMENU menu = LoadMenuA(&instance, "M");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(LoadMenuA(&instance, "other"), nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 3);
    EXPECT_EQ(w32lite::menuText(menu, 3), "C&lear");
    // EnableMenuItem returns the state before the call, so each call also shows what the one
    // before it did. Item 3 sits in the second submenu and is still found from the top menu by its
    // id.
    EXPECT_EQ(EnableMenuItem(menu, 3, MF_GRAYED), int(MF_ENABLED));
    EXPECT_EQ(GetMenuState(menu, 3, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 3, MF_ENABLED), int(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_ENABLED), -1);
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(DestroyMenu(menu));

    char text[260];
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 0x80004005, 0,
                                   text, sizeof text, nullptr);
    // The count leaves out the terminating null but includes the line break that ends a system
    // text.
    EXPECT_EQ(std::string(text, n), "Unspecified error\r\n");
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x12345678, 0, text, sizeof text, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}

}  // namespace
