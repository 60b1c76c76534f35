// The OLE thread: start and stop, the version check, the window, its class
// and menu, the autosave timer, the error report, the loop's dispatcher,
// menu commands, the mouse, paint, and the stop that keeps the host's
// messages moving.
#include "ole_thread_support.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace oletest {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Follows one whole life of the thread: window, title and menu first, then the OLE state while it
// runs, then what is left after the stop. A second start at the end shows that the first life left
// nothing in the way.
TEST_F(OleThreadTest, StartsWithItsWindowAndStopsThroughTheClosePath) {
    ASSERT_NE(start("DebugLogLevelffffffff "), nullptr);
    HWND w = bramhold::containerWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w32lite::windowClassName(w), "TavromesquinOLEContainerClass");
    char title[100];
    GetWindowTextA(w, title, sizeof title);
    EXPECT_STREQ(title, "Tavromesquin OLE Container V1.0");
    EXPECT_FALSE(w32lite::windowVisible(w));  // ShowNativeWindow 0
    HMENU menu = GetMenu(w);
    EXPECT_EQ(w32lite::menuText(menu, 100), "&About Contain...");
    EXPECT_EQ(w32lite::menuText(menu, 207), "Paste &Special");
    bramholdWindow_setTitle("x");
    GetWindowTextA(w, title, sizeof title);
    EXPECT_STREQ(title, "CONTAIN - x");
    // An answered sync means the loop is running, so the OLE state read below is the one after
    // startup.
    sync();
    // Kept because the record of the thread goes with the stop, and the id is needed afterwards to
    // show that posts fail.
    const DWORD id = bramhold::oleThreadId();
    EXPECT_EQ(olelite::oleInitializeDepth(), 1);
    EXPECT_TRUE(olelite::oleStdRunning());
    stop(0);
    // A normal stop frees the list twice, so an implementation of freeObjectList has to cope with
    // a list that is already empty.
    EXPECT_EQ(ops_->calls(), (std::vector<std::string>{"init state", "new storage", "free list", "free list"}));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(olelite::oleInitializeDepth(), 0);
    EXPECT_FALSE(olelite::oleStdRunning());
    // The class went with the thread: it registers again here.
    EXPECT_FALSE(UnregisterClassA("TavromesquinOLEContainerClass", nullptr));
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "bramhold_launchOleThread: calling Ole(Std)Initialize.\n")) << t;
    EXPECT_TRUE(contains(t, "bramhold_launchOleThread: calling Ole(Std)Uninitialize.\n")) << t;
    // Posts to the ended thread fail; a second stop returns at once.
    EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0));
    EXPECT_EQ(bramhold_terminateOleThread(), 0);
    // Start, stop, start again: the class that may exist counts as registered.
    ASSERT_NE(start(), nullptr);
    sync();
    stop(0);
}

TEST_F(OleThreadTest, StoppingAThreadThatNeverStartedReturnsAtOnce) {
    // The result is 0 here too, the same as after a real stop, so a caller need not know whether a
    // thread is running.
    EXPECT_EQ(bramhold_terminateOleThread(), 0);
}

TEST_F(OleThreadTest, AnOldOleEndsTheThreadWithABox) {
    // The major version sits in the high word, so this is major 19, minor 0, which the thread
    // turns down as older than 2.x.
    olelite::setCoBuildVersion(19u << 16);
    ASSERT_NE(start(), nullptr);
    const DWORD id = bramhold::oleThreadId();
    // No stop is called yet: the thread ends by itself, with exit code 0, and its handle is still
    // open to wait on.
    EXPECT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeThread(thread_, &code);
    EXPECT_EQ(code, 0u);
    const auto boxes = w32lite::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, "Tavromesquin CONTAIN requires OLE version 2.x");
    EXPECT_EQ(w32lite::messageBoxStyles()[0], MB_ICONERROR);
    EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0));
    EXPECT_EQ(bramhold_terminateOleThread(), 0);
}

TEST_F(OleThreadTest, AutosaveTimerRunsWhenTheClockPassesItsInterval) {
    ASSERT_NE(start("DebugLogLevelffffffff AutoSaveMethod1 AutoSaveInterval1000"), nullptr);
    // The timer is set on the OLE thread, so the sync makes sure it exists before the clock is
    // moved.
    sync();
    EXPECT_TRUE(contains(traces(), "init_inst: Starting  Autosave timer 1000.\n"));
    EXPECT_EQ(w32lite::liveTimerCount(), 1u);
    // One short of the interval of 1000, so nothing may run yet; the step of 1 further down makes
    // the timer due.
    w32lite::advanceTimerClock(999);
    sync();
    EXPECT_EQ(WaitForSingleObject(ops_->autoSaved, 0), WAIT_TIMEOUT);
    w32lite::advanceTimerClock(1);
    // The routine runs on the OLE thread in its own time. The event set by unlockStorage tells
    // when it is through.
    ASSERT_EQ(WaitForSingleObject(ops_->autoSaved, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(contains(traces(), "bramholdUtil_autoSaveTimerProc: No Objects found\n"));
    stop(0);
    EXPECT_EQ(w32lite::liveTimerCount(), 0u);  // killed by WM_DESTROY
}

TEST_F(OleThreadTest, NoAutosaveTimerWithoutIntervalOrMethod) {
    // Each text switches off one of the two conditions: a method with interval 0, then an interval
    // with method 0.
    for (const char* config : {"AutoSaveMethod1 AutoSaveInterval0", "AutoSaveMethod0 AutoSaveInterval1000"}) {
        // Traces of the round before would otherwise be searched again.
        w32lite::clearDebugRecords();
        ASSERT_NE(start((std::string("DebugLogLevelffffffff ") + config).c_str()), nullptr);
        sync();
        EXPECT_EQ(w32lite::liveTimerCount(), 0u) << config;
        EXPECT_FALSE(contains(traces(), "Autosave timer")) << config;
        stop(0);
    }
}

// Calls the report directly on the test thread, with no OLE thread running. With 0 as the second
// argument even code 4, whose text says fatal, only shows its box and returns.
TEST_F(OleThreadTest, ErrorReportTable) {
    const char* texts[] = {"Can't create temporary file", "Can't open file", "Invalid or corrupt file",
                           "Fatal error: Out of memory", "Can't create new file", "Can't write data to new file",
                           "Can't create object", "Error activating object", "Can't write wmf 16 file."};
    bramhold::setLastOleResult(static_cast<HRESULT>(0x80004005));
    for (int code = 1; code <= 9; ++code) {
        w32lite::clearDebugRecords();
        EXPECT_EQ(bramholdThread_reportError(code, 0), IDOK);  // the box's answer
        const auto boxes = w32lite::messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        // Codes count from 1 and the table from 0, so code 1 takes texts[0]. The system's text
        // ends in a line break, which the report cuts off before adding the closing quote.
        EXPECT_EQ(boxes[0].second, std::string("hresult=80004005\n\"") + texts[code - 1] + "\"\n\"Unspecified error\"\n");
        EXPECT_EQ(w32lite::messageBoxStyles()[0], MB_SETFOREGROUND | MB_TASKMODAL | MB_ICONERROR);
        EXPECT_EQ(w32lite::messageBoxOwners()[0], nullptr);
    }
    // A result the system has no text for shows an empty one (never cuts
    // before the buffer).
    bramhold::setLastOleResult(0x12345);
    w32lite::clearDebugRecords();
    bramholdThread_reportError(2, 0);
    // The result is printed as plain hex digits, without a prefix or leading zeros.
    EXPECT_EQ(w32lite::messageBoxes().at(0).second, "hresult=12345\n\"Can't open file\"\n\"\"\n");
}

TEST_F(OleThreadTest, AFatalReportReleasesTheObjectsAndStorageAndEndsTheThread) {
    ops_ = new TestOps({RECT{0, 0, 10, 10}});
    ASSERT_NE(start(), nullptr);
    const DWORD id = bramhold::oleThreadId();
    HWND w = bramhold::containerWindow();
    // Posted as a request because the report has to run on the OLE thread, which is the one it
    // ends.
    ASSERT_TRUE(PostThreadMessageA(id, kFatalRequest, 0, 0));
    ASSERT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0);
    // No OLE call has failed here, so the result is still 0 and the system's text for success
    // appears. This relies on TearDown setting the last result back to S_OK after other tests.
    EXPECT_EQ(w32lite::messageBoxes().at(0).second,
              "hresult=0\n\"Fatal error: Out of memory\"\n\"The operation completed successfully.\"\n");
    // Released once, nothing saved or freed again by the window's close.
    EXPECT_EQ(ops_->calls(), (std::vector<std::string>{"init state", "new storage", "release after fault"}));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(olelite::oleInitializeDepth(), 0);
    EXPECT_FALSE(PostThreadMessageA(id, WM_USER, 0, 0));
    EXPECT_EQ(bramhold_terminateOleThread(), 0);
}

TEST_F(OleThreadTest, TheDispatcherSeesEveryMessageFirst) {
    ASSERT_NE(start(), nullptr);
    const DWORD id = bramhold::oleThreadId();
    // All three lie in the range 0x800 to 0x8FF and are none of the test requests, so the
    // dispatcher records them. The post that follows syncs, which means they have been served
    // before the list is read.
    for (UINT m : {0x801u, 0x80Cu, 0x8A0u}) ASSERT_TRUE(PostThreadMessageA(id, m, 0, 0));
    post(WM_COMMAND, 100);  // not a request: reaches the window
    EXPECT_EQ(dispatchedRequests(), (std::vector<UINT>{0x801, 0x80C, 0x8A0}));
    const auto boxes = w32lite::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::make_pair(std::string("About"), std::string("Tavromesquin OLE Container")));
    EXPECT_EQ(w32lite::messageBoxStyles()[0], MB_ICONINFORMATION);
    EXPECT_EQ(w32lite::messageBoxOwners()[0], bramhold::containerWindow());
    stop(0);
}

TEST_F(OleThreadTest, MenuCommandsAndTheEditMenuState) {
    ops_ = new TestOps({RECT{0, 0, 10, 10}});
    ASSERT_NE(start(), nullptr);
    HWND w = bramhold::containerWindow();
    HMENU menu = GetMenu(w);
    // The grey states are brought up to date by WM_INITMENU, so the test sends it again after the
    // selection changes.
    post(WM_INITMENU, reinterpret_cast<WPARAM>(menu));
    for (UINT id : {200u, 202u, 203u, 204u, 205u, 206u, 207u}) {
        EXPECT_EQ(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED) << id;
    }
    EXPECT_EQ(GetMenuState(menu, 201, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The point (5, 5) lies inside the only object, so the click selects it and the commands that
    // need a selection become available.
    post(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    post(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    post(WM_INITMENU, reinterpret_cast<WPARAM>(menu));
    for (UINT id : {200u, 202u, 203u, 204u, 205u}) EXPECT_EQ(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
    EXPECT_EQ(GetMenuState(menu, 206, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);

    // Remembers how long the call list is, so that only calls made by the commands are compared.
    const auto before = ops_->calls().size();
    for (UINT id : {102u, 103u, 104u, 105u}) post(WM_COMMAND, id);
    auto calls = ops_->calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + std::ptrdiff_t(before), calls.end()),
              (std::vector<std::string>{"command 102", "command 103", "command 104", "command 105"}));
    // The edit commands set the dirty flag; clear and cut deselect.
    struct Case {
        UINT id;
        std::vector<std::string> calls;
    };
    // Each row gives a command and the calls it must cause, in order. Command 903 arrives as verb
    // 3 on the selected object 1 and leaves the dirty flag alone.
    const Case cases[] = {
        {201, {"dirty 1", "command 201"}},
        {205, {"dirty 1", "command 205"}},
        {202, {"dirty 1", "command 202"}},
        {204, {"dirty 1", "command 204", "select 0"}},
        {200, {"dirty 1", "command 200", "select 0"}},
        {903, {"activate 1 3"}},
    };
    for (const Case& c : cases) {
        ops_->setDirty(false);
        // Needed in each round, because clear and cut leave nothing selected for the next command.
        post(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));  // select the object again
        post(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        // The click sets the flag as well. Without this second reset the flag would already be on,
        // and the command's own "dirty 1" would not be recorded.
        ops_->setDirty(false);
        const size_t from = ops_->calls().size();
        post(WM_COMMAND, c.id);
        calls = ops_->calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + std::ptrdiff_t(from), calls.end()), c.calls) << c.id;
    }
    // Posted without the helper, whose sync would race with the end of the thread.
    ASSERT_TRUE(PostMessageA(bramhold::containerWindow(), WM_COMMAND, 101, 0));  // exit: posts WM_CLOSE
    EXPECT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0);
    stop(0);
}

TEST_F(OleThreadTest, MouseSelectsMovesSizesAndActivates) {
    ops_ = new TestOps({RECT{0, 0, 10, 10}, RECT{20, 20, 120, 70}});
    ASSERT_NE(start(), nullptr);
    // The pointer goes from (30, 25) to (45, 30), so the object moves by 15 and 5: left 20 becomes
    // 35, top 20 becomes 25, right 120 becomes 135 and bottom 70 becomes 75.
    post(WM_LBUTTONDOWN, 0, MAKELPARAM(30, 25));  // the second object
    EXPECT_EQ(GetCapture(), nullptr);             // captured on the OLE thread, not here
    post(WM_MOUSEMOVE, 0, MAKELPARAM(40, 30));
    post(WM_LBUTTONUP, 0, MAKELPARAM(45, 30));
    RECT r = ops_->rect(1);
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{35, 25, 135, 75}));
    post(WM_MOUSEMOVE, 0, MAKELPARAM(90, 90));  // no button: nothing moves
    EXPECT_EQ(ops_->rect(1).left, 35);
    // Right drag: the size follows the movement; 100 x 50 pixels becomes
    // 2646 x 1323 HIMETRIC at 96 dpi.
    post(WM_RBUTTONDOWN, 0, MAKELPARAM(40, 30));
    post(WM_MOUSEMOVE, 0, MAKELPARAM(30, 20));
    r = ops_->rect(1);
    // From (40, 30) to (30, 20) is -10 in both directions: right goes from 135 to 125 and bottom
    // from 75 to 65, while the top left corner stays.
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{35, 25, 125, 65}));
    // Releasing at the starting point undoes the change, so the final size is 100 x 50 pixels. At
    // 2540 HIMETRIC to the inch, 100 * 2540 / 96 is about 2645.8 and 50 * 2540 / 96 about 1322.9,
    // rounded to 2646 and 1323.
    post(WM_RBUTTONUP, 0, MAKELPARAM(40, 30));
    r = ops_->rect(1);
    EXPECT_EQ(std::vector<LONG>({r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{35, 25, 135, 75}));
    post(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
    post(WM_LBUTTONDOWN, 0, MAKELPARAM(500, 500));  // nothing there: no selection
    // The moves are missing from the list because setRect records nothing, and "dirty 1" stands
    // there once because only a change of the flag is recorded. The extent is reported once, at
    // the end of the right drag. Verb -2 is OLEIVERB_OPEN.
    const auto calls = ops_->calls();
    const std::vector<std::string> expected{"init state", "new storage", "dirty 1", "select 2", "select 2",
                                            "extent 2 2646 1323", "select 1", "activate 1 -2", "select 0"};
    EXPECT_EQ(calls, expected);
    stop(0);
}

TEST_F(OleThreadTest, PaintWalksTheObjectsInListOrder) {
    for (const char* show : {"ShowNativeWindow0", "ShowNativeWindow1"}) {
        // TearDown frees only the last TestOps, so the one of the round before is freed here. Its
        // thread has been stopped by then.
        if (ops_ != nullptr) {
            CloseHandle(ops_->autoSaved);
            CloseHandle(ops_->painted);
            delete ops_;
        }
        // A new object starts with an empty paint list; start would otherwise keep the old one
        // with the paints of the first round.
        ops_ = new TestOps({RECT{0, 0, 10, 10}, RECT{20, 20, 30, 30}, RECT{40, 40, 50, 50}});
        ASSERT_NE(start(show), nullptr);
        post(WM_LBUTTONDOWN, 0, MAKELPARAM(500, 500));  // repaints
        ASSERT_EQ(WaitForSingleObject(ops_->painted, 10000), WAIT_OBJECT_0);
        // The name ShowNativeWindow has 16 characters, so index 16 is the digit after it.
        const std::string where = show[16] == '1' ? " window" : " metafile";
        const std::vector<std::string> paints = ops_->paints();
        // How many paint rounds have run depends on timing, so at least one full round is asked
        // for and only its three entries are compared.
        ASSERT_GE(paints.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(paints.begin(), paints.begin() + 3),
                  (std::vector<std::string>{"paint 1" + where, "paint 2" + where, "paint 3" + where}))
            << show;
        stop(0);
    }
}

TEST_F(OleThreadTest, ClosingTwiceOrPostingAfterTheEndDoesNotCrash) {
    ASSERT_NE(start(), nullptr);
    HWND w = bramhold::containerWindow();
    ASSERT_TRUE(PostMessageA(w, WM_CLOSE, 0, 0));
    // The result is left unchecked because it depends on whether the first close has already been
    // served.
    PostMessageA(w, WM_CLOSE, 0, 0);  // may come after the window is gone
    ASSERT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(PostMessageA(w, WM_CLOSE, 0, 0));
    // The thread has already ended by itself; the stop still returns 0, and the exit code can
    // still be read.
    stop(0);
}

TEST_F(OleThreadTest, StopKeepsTheHostMessagesMovingAndGivesUpAfterTheTimeOut) {
    // The host's window: its procedure releases the OLE thread's handler.
    static HANDLE release = nullptr;
    release = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    WNDCLASSA wc{};
    // A lambda converts to a window procedure only if it captures nothing, which is why the event
    // it sets is static.
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) SetEvent(release);
        return DefWindowProcA(w, m, wp, lp);
    };
    wc.lpszClassName = "HostTestWindow";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // Created on the test thread, so its messages wait in this thread's queue until the stop
    // dispatches them.
    HWND host = CreateWindowExA(0, "HostTestWindow", "host", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    // The long time-out makes sure that a stop which succeeds did so by dispatching the host's
    // message and not by giving up.
    ASSERT_NE(start("IPCTimeout100000"), nullptr);
    // The handler posts to the host's window and waits until the host has
    // dispatched it: only a stop that dispatches lets it go on.
    ASSERT_TRUE(PostThreadMessageA(bramhold::oleThreadId(), kBlockRequest, reinterpret_cast<WPARAM>(release),
                                   reinterpret_cast<LPARAM>(host)));
    stop(0);

    // A handler that never returns: the stop gives up after IPCTimeout with
    // a trace, and the thread record stays for a later stop.
    ASSERT_NE(start("IPCTimeout50 DebugLogLevelffffffff"), nullptr);
    HANDLE never = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(PostThreadMessageA(bramhold::oleThreadId(), kBlockRequest, reinterpret_cast<WPARAM>(never),
                                   reinterpret_cast<LPARAM>(host)));
    // The result is 0 even when the stop gives up, so only the trace and the thread id that is
    // still set show that the thread runs on. Status 0x102 is WAIT_TIMEOUT.
    EXPECT_EQ(bramhold_terminateOleThread(), 0);
    EXPECT_TRUE(contains(traces(), "bramhold_terminateOleThread: OLE thread did not end (status 0x102).\n")) << traces();
    EXPECT_NE(bramhold::oleThreadId(), 0u);
    // Lets the handler return, so the second stop can end the thread. The event is closed only
    // after that, since the handler waits on it.
    SetEvent(never);
    stop(0);
    CloseHandle(never);
    CloseHandle(release);
    DestroyWindow(host);
    UnregisterClassA("HostTestWindow", nullptr);
    MSG m{};
    // Empties this thread's queue, so that later tests running on it do not find messages left
    // from here.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace
}  // namespace oletest
