// Support of the tests of container objects on a running OLE thread: the
// module's own request dispatcher behind the test's sync request and a
// request that runs a function on the OLE thread, and a fixture that starts
// the thread over the test servers with every trace class on.
#pragma once

#include "bramhold_container_object.h"
#include "fake_servers.h"
#include "ole_thread_support.h"

#include <functional>

namespace oletest {

// Runs a function on the OLE thread: wParam the event to set, lParam the
// std::function<void()>.
inline constexpr UINT kRunRequest = 0x8F5;

// The test's sync and run requests, then the module's dispatcher.
int moduleDispatcher(const MSG* message);

class ObjectThreadTest : public OleThreadTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs work on the OLE thread and waits for it.
    void run(std::function<void()> work);
    // The listed record with that number (host thread: through the exports).
    static bramhold::ConObject* record(int32_t number);
    static fakeserver::Server* server(bramhold::ConObject* r) {
        return fakeserver::serverWithSite(static_cast<IOleClientSite*>(r));
    }
};

}  // namespace oletest
