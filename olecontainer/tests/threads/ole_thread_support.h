// Support of the OLE thread tests: container operations over test objects
// that record what reaches them, a request dispatcher for test requests,
// and a fixture that starts from clean settings and records the traces.
#pragma once

#include "bramhold.h"
#include "bramhold_container_ops.h"
#include "bramhold_ole_thread.h"
#include "host_fixture.h"
#include "ole_test_support.h"

#include "olelite.h"
#include "w32lite.h"

#include <mutex>
#include <string>
#include <vector>

namespace oletest {

// Test requests the dispatcher claims (all of 0x800-0x8FF are claimed).
inline constexpr UINT kSyncRequest = 0x8FE;    // wParam: event to set
inline constexpr UINT kFatalRequest = 0x8F0;   // a fatal report (code 4)
inline constexpr UINT kBlockRequest = 0x8F1;   // wParam: event to wait for; lParam: window to post WM_USER to

class TestOps : public bramhold::ContainerOps {
public:
    struct Object {
        RECT rect;
    };
    explicit TestOps(std::vector<RECT> rects = {});

    std::vector<bramhold::ContainerObject> objects() override;
    bramhold::ContainerObject selected() override;
    void select(bramhold::ContainerObject o) override;
    void setDirty(bool on) override;
    RECT rectOf(bramhold::ContainerObject o) override;
    void setRect(bramhold::ContainerObject o, const RECT& r) override;
    void setExtent(bramhold::ContainerObject o, SIZE size) override;
    void activate(bramhold::ContainerObject o, LONG verb) override;
    void command(UINT id) override;
    void paintObject(bramhold::ContainerObject o, HDC dc, bool onWindow) override;
    void freeObjectList() override;
    void releaseAfterFault() override;
    void initState() override;
    void newStorage() override;
    void lockStorage() override;
    void unlockStorage() override;

    // The calls so far ("select 1", "dirty 1", "extent 1 2646 1323", ...).
    std::vector<std::string> calls();
    // The paints so far ("paint 1 window", "paint 2 metafile"), apart: when
    // they come depends on when the thread's queue runs empty.
    std::vector<std::string> paints();
    RECT rect(size_t index);
    // The index of an object (1-based in the call texts; 0 for null).
    int indexOf(bramhold::ContainerObject o);
    // Set when unlockStorage ran (the autosave routine's end) and after
    // each paint of the last object.
    HANDLE autoSaved;
    HANDLE painted;

private:
    void note(std::string call);
    std::mutex lock_;
    std::vector<Object> objects_;
    bramhold::ContainerObject selected_ = nullptr;
    bool dirty_ = false;
    std::vector<std::string> calls_;
    std::vector<std::string> paints_;
};

// Claims every message 0x800-0x8FF: records it and serves the test requests.
int testDispatcher(const MSG* message);
// The 0x8xx messages the test dispatcher took (other than the test
// requests).
std::vector<UINT> dispatchedRequests();

class OleThreadTest : public vennadok::HostFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the OLE thread with the configuration text applied first.
    HANDLE start(const char* configuration = "");
    // Posts the sync request and waits for it: every earlier post is served.
    void sync();
    // Posts to the container window and syncs.
    void post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Stops the thread and checks it ended with exitCode.
    void stop(DWORD exitCode = 0);
    std::string traces() { return w32lite::debugOutputText(); }

    ScratchDir dir_;
    TestOps* ops_ = nullptr;
    HANDLE thread_ = nullptr;
};

}  // namespace oletest
