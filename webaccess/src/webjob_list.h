// Transfer jobs: the host-visible handle of one URL transfer, its state,
// sizes, last-modified time and result, and the one list of all jobs.
// One lock guards the list and every job field; the host's calls and the
// web thread's updates take it.
#pragma once

#include "pomerin.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>

struct WebJob {
    std::string url;
    int32_t received = 0;      // bytes, saturating at INT32_MAX
    int32_t expected = 0;      // 0 until known
    int32_t state = WEBJOB_STARTED;
    uint32_t lastModified = 0; // of the remote file; 0 unknown
    int32_t result = 0;        // valid in state 7
    bool attached = false;     // a registered request still points at it
    bool orphaned = false;     // finished by the host while still attached
    std::atomic<bool> stopRequested{false};  // read by the transfer without the lock
};

namespace pomerin {

struct WebJobList {
    std::mutex lock;
    std::list<WebJob*> jobs;      // newest first
    size_t registeredRequests = 0;  // transfers registered with the library
};

// The module's one job list.
WebJobList& webJob_list();

// The result of state 7 for a library code.
int32_t webJob_resultOfCode(int code);

// Web-thread updates; each takes the lock.
void webJob_setSizes(WebJobList& list, WebJob* job, int64_t received, int64_t expected);
void webJob_setState(WebJobList& list, WebJob* job, int32_t state, int code);
void webJob_setLastModified(WebJobList& list, WebJob* job, int64_t when);

// Host-thread calls and the list itself; these take the lock too.
WebJob* webJob_create(WebJobList& list, const char* url);
// Takes the job out of the list; it is freed now, or when its request lets
// go of it.
void webJob_remove(WebJobList& list, WebJob* job);
// The request of a job lets go of it (web thread).
void webJob_detach(WebJobList& list, WebJob* job);
// True when job is in the list (call with the lock held).
bool webJob_known(const WebJobList& list, const WebJob* job);
// Frees every job (after the web thread has ended).
void webJob_freeAll(WebJobList& list);

int32_t webJob_progress(WebJobList& list, WebJob* job, int32_t* received, int32_t* expected, int32_t* state);
int32_t webJob_finish(WebJobList& list, WebJob* job);
uint32_t webJob_lastModified(WebJobList& list, WebJob* job);

}  // namespace pomerin
