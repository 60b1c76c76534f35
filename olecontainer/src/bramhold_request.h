// A request from the host's thread to the OLE thread: its own completion
// event and serial number, and the block the OLE thread writes (a heap
// copy for the waiting stubs, copied back only while the caller still
// waits; the host's own block for the no-wait stubs).
#pragma once

#include "w32lite.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bramhold {

struct Request {
    ~Request();
    void* block() { return direct != nullptr ? direct : copy.data(); }

    uint64_t serial = 0;
    UINT kind = 0;
    HANDLE event = nullptr;
    bool ownEvent = false;  // closed with the request
    std::vector<unsigned char> copy;
    void* direct = nullptr;
};

// The message's second parameter: a reference the dispatcher takes over.
using RequestRef = std::shared_ptr<Request>;

// Posts a request to the OLE thread; false when the post failed (the
// reference is then dropped).
bool postRequest(const RequestRef& request);

// The stub's wait: MsgWaitForMultipleObjects on the event with IPCTimeout,
// dispatching the caller's messages whenever input arrives (each input
// restarts the full time-out); 0 when the event came, else the wait's
// result (recorded with the host and traced).
DWORD stubWait(HANDLE event);

// Completes, with status 1, every request still in the calling (OLE)
// thread's queue.
void completeQueuedRequests();

}  // namespace bramhold
