// Support of the OLE thread tests (see ole_thread_support.h).
#include "ole_thread_support.h"

#include <gtest/gtest.h>

namespace oletest {

namespace {
// Guards g_requests, which the dispatcher fills on the OLE thread and the tests read on their own.
std::mutex g_requestLock;
std::vector<UINT> g_requests;
}  // namespace

// Both events are auto-reset, so one successful wait uses up one signal. The fixture's TearDown
// closes them before it deletes the object.
TestOps::TestOps(std::vector<RECT> rects)
    : autoSaved(CreateEventA(nullptr, FALSE, FALSE, nullptr)), painted(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {
    for (const RECT& r : rects) objects_.push_back(Object{r});
}

void TestOps::note(std::string call) {
    std::lock_guard guard(lock_);
    calls_.push_back(std::move(call));
}

// Hands out addresses of vector elements. They stay valid because objects_ is filled in the
// constructor and never grows or shrinks afterwards.
std::vector<bramhold::ContainerObject> TestOps::objects() {
    std::lock_guard guard(lock_);
    std::vector<bramhold::ContainerObject> list;
    for (Object& o : objects_) list.push_back(&o);
    return list;
}

// Takes lock_ itself, so a caller must not hold it: the mutex is not recursive. An object that is
// not in the list gives 0, as null does.
int TestOps::indexOf(bramhold::ContainerObject o) {
    std::lock_guard guard(lock_);
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (&objects_[i] == o) return int(i + 1);
    }
    return 0;
}

bramhold::ContainerObject TestOps::selected() {
    std::lock_guard guard(lock_);
    return selected_;
}

// The inner block releases the lock before indexOf and note take it again.
void TestOps::select(bramhold::ContainerObject o) {
    {
        std::lock_guard guard(lock_);
        selected_ = o;
    }
    note("select " + std::to_string(indexOf(o)));
}

// Only a change is recorded. Setting the flag to the value it already has leaves no entry, so a
// test that expects "dirty 1" must clear the flag first.
void TestOps::setDirty(bool on) {
    {
        std::lock_guard guard(lock_);
        if (dirty_ == on) return;
        dirty_ = on;
    }
    note(std::string("dirty ") + (on ? "1" : "0"));
}

RECT TestOps::rectOf(bramhold::ContainerObject o) {
    std::lock_guard guard(lock_);
    return static_cast<Object*>(o)->rect;
}

// Leaves no entry in the call list; tests see a move through rect, whose index counts from 0.
void TestOps::setRect(bramhold::ContainerObject o, const RECT& r) {
    std::lock_guard guard(lock_);
    static_cast<Object*>(o)->rect = r;
}

RECT TestOps::rect(size_t index) {
    std::lock_guard guard(lock_);
    return objects_.at(index).rect;
}

// The size is only recorded and the object's rectangle stays as it was.
void TestOps::setExtent(bramhold::ContainerObject o, SIZE size) {
    note("extent " + std::to_string(indexOf(o)) + " " + std::to_string(size.cx) + " " + std::to_string(size.cy));
}

void TestOps::activate(bramhold::ContainerObject o, LONG verb) {
    note("activate " + std::to_string(indexOf(o)) + " " + std::to_string(verb));
}

void TestOps::command(UINT id) { note("command " + std::to_string(id)); }

void TestOps::paintObject(bramhold::ContainerObject o, HDC, bool onWindow) {
    // Looked up before the lock is taken, because indexOf locks too. The index counts from 1, so
    // with three objects the paint of index 3 signals the event.
    const int index = indexOf(o);
    std::lock_guard guard(lock_);
    paints_.push_back("paint " + std::to_string(index) + (onWindow ? " window" : " metafile"));
    if (size_t(index) == objects_.size()) SetEvent(painted);
}

void TestOps::freeObjectList() { note("free list"); }
void TestOps::releaseAfterFault() { note("release after fault"); }
void TestOps::initState() { note("init state"); }
void TestOps::newStorage() { note("new storage"); }
void TestOps::lockStorage() { note("lock storage"); }
void TestOps::unlockStorage() {
    // Noted before the event is set, so a test woken by the event finds the call in the list.
    note("unlock storage");
    SetEvent(autoSaved);
}

std::vector<std::string> TestOps::calls() {
    std::lock_guard guard(lock_);
    return calls_;
}

std::vector<std::string> TestOps::paints() {
    std::lock_guard guard(lock_);
    return paints_;
}

// Returning 0 leaves a message to the loop's normal handling, 1 claims it. The three test requests
// are served without being recorded; other numbers in the range are only recorded.
int testDispatcher(const MSG* m) {
    if (m->message < 0x800 || m->message > 0x8FF) return 0;
    switch (m->message) {
    case kSyncRequest:
        SetEvent(reinterpret_cast<HANDLE>(m->wParam));
        break;
    case kFatalRequest:
        bramholdThread_reportError(4, 1);
        break;
    case kBlockRequest:
        // The post comes before the wait, because it is the window's answer to WM_USER that may
        // set the event waited for.
        PostMessageA(reinterpret_cast<HWND>(m->lParam), WM_USER, 0, 0);
        WaitForSingleObject(reinterpret_cast<HANDLE>(m->wParam), INFINITE);
        break;
    default: {
        std::lock_guard guard(g_requestLock);
        g_requests.push_back(m->message);
    }
    }
    return 1;
}

std::vector<UINT> dispatchedRequests() {
    std::lock_guard guard(g_requestLock);
    return g_requests;
}

void OleThreadTest::SetUp() {
    HostFixture::SetUp();
    w32lite::recordDebugOutput(true);
    w32lite::clearDebugRecords();
    olelite::resetInitState();
    {
        std::lock_guard guard(g_requestLock);
        g_requests.clear();
    }
    bramhold::settings() = bramhold::BramholdSettings{};
    bramhold::setRequestDispatcher(testDispatcher);
}

void OleThreadTest::TearDown() {
    // The thread goes first: until it has ended it may still call the operations and the
    // dispatcher that are taken away below.
    if (bramhold::oleThreadId() != 0) bramhold_terminateOleThread();
    bramhold::setContainerOps(nullptr);
    bramhold::setRequestDispatcher(nullptr);
    bramhold::setLastOleResult(S_OK);
    bramhold::settings() = bramhold::BramholdSettings{};
    if (ops_ != nullptr) {
        CloseHandle(ops_->autoSaved);
        CloseHandle(ops_->painted);
        delete ops_;
    }
    olelite::resetInitState();
    w32lite::recordDebugOutput(false);
    HostFixture::TearDown();
}

HANDLE OleThreadTest::start(const char* configuration) {
    // A test that wants its own objects sets ops_ before calling start; otherwise an empty list is
    // used. Operations and configuration are in place before the thread runs.
    if (ops_ == nullptr) ops_ = new TestOps();
    bramhold::setContainerOps(ops_);
    bramholdUtil_getConfiguration(configuration);
    thread_ = static_cast<HANDLE>(bramhold_startOleThread());
    return thread_;
}

// Posted messages are served in order, so once the event is set, everything this thread posted
// earlier has been handled. The wait is limited to ten seconds, so a stuck thread fails the test
// instead of hanging it.
void OleThreadTest::sync() {
    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(PostThreadMessageA(bramhold::oleThreadId(), kSyncRequest, reinterpret_cast<WPARAM>(e), 0));
    ASSERT_EQ(WaitForSingleObject(e, 10000), WAIT_OBJECT_0);
    CloseHandle(e);
}

void OleThreadTest::post(UINT message, WPARAM wParam, LPARAM lParam) {
    // The window belongs to the OLE thread, so this message and the sync request that follows
    // share one queue and keep their order.
    ASSERT_TRUE(PostMessageA(bramhold::containerWindow(), message, wParam, lParam));
    sync();
}

void OleThreadTest::stop(DWORD exitCode) {
    // The record goes with the stop: keep a handle of our own.
    HANDLE mine = thread_;
    EXPECT_EQ(bramhold_terminateOleThread(), 0);
    // A zero wait is enough, because the stop has already waited for the thread. The 99 below is a
    // start value that a failed query would leave visible.
    EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_OBJECT_0);
    DWORD code = 99;
    EXPECT_TRUE(GetExitCodeThread(mine, &code));
    EXPECT_EQ(code, exitCode);
}

}  // namespace oletest
