// Support of the container object tests (see object_thread_support.h).
#include "object_thread_support.h"

#include <gtest/gtest.h>

namespace oletest {

int moduleDispatcher(const MSG* m) {
    if (m->message == kSyncRequest || m->message == kRunRequest) {
        // The work must finish before the event is set, because the poster's function object may
        // be gone as soon as its wait ends.
        if (m->message == kRunRequest) (*reinterpret_cast<std::function<void()>*>(m->lParam))();
        SetEvent(reinterpret_cast<HANDLE>(m->wParam));
        return 1;
    }
    return bramholdIpcStub_processPTMMessages(m);
}

void ObjectThreadTest::SetUp() {
    OleThreadTest::SetUp();
    // The base SetUp installed testDispatcher. It is replaced before the thread starts, so the
    // thread's loop finds the module's requests served from its first message.
    bramhold::setRequestDispatcher(moduleDispatcher);
    fakeserver::registerServers();
    fakeserver::setBehaviour(fakeserver::Behaviour{});
    olelite::resetDialogs();
    olelite::resetEditLinks();
    olelite::resetLinkSources();
    olelite::resetClipboard();
    w32lite::clearDebugRecords();
    bramhold::setContainerOps(nullptr);
    bramholdUtil_getConfiguration("DebugLogLevelffffffff IPCTimeout10000");
    thread_ = static_cast<HANDLE>(bramhold_startOleThread());
    ASSERT_NE(thread_, nullptr);
}

void ObjectThreadTest::TearDown() {
    // The thread ends before the clipboard is reset and the servers are counted, since a running
    // thread could still hold records and so keep servers alive.
    if (bramhold::oleThreadId() != 0) bramhold_terminateOleThread();
    olelite::resetClipboard();
    // Every record went with the list or the clipboard, and its server
    // with it.
    EXPECT_EQ(fakeserver::liveServers(), 0u);
    olelite::resetDialogs();
    olelite::resetEditLinks();
    olelite::resetLinkSources();
    OleThreadTest::TearDown();
}

// The address of the by-value parameter travels in the message. It stays valid because this call
// waits until the function has run.
void ObjectThreadTest::run(std::function<void()> work) {
    HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(PostThreadMessageA(bramhold::oleThreadId(), kRunRequest, reinterpret_cast<WPARAM>(e),
                                   reinterpret_cast<LPARAM>(&work)));
    ASSERT_EQ(WaitForSingleObject(e, 10000), WAIT_OBJECT_0);
    CloseHandle(e);
}

// Walks the list from a null cursor and returns null when no record has the number.
bramhold::ConObject* ObjectThreadTest::record(int32_t number) {
    BramholdObjectCursor cursor{nullptr};
    int32_t n = 0;
    while (bramholdConObject_enumGetNextObjectNumber(&cursor, &n) == 1)
        if (n == number) return static_cast<bramhold::ConObject*>(cursor.object);
    return nullptr;
}

}  // namespace oletest
