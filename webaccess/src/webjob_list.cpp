// The job list, job states and result codes.
#include "webjob_list.h"

#include <algorithm>

namespace pomerin {

namespace {

int32_t saturated(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX)); }

}  // namespace

WebJobList& webJob_list() {
    static WebJobList list;
    return list;
}

int32_t webJob_resultOfCode(int code) {
    switch (code) {
        case -1200:
        case -19:
            return WEB_NOT_FOUND;
        case -407:
        case -401:
            return WEB_NOT_AUTHORISED;
        case -17:
        case -16:
            return WEB_TRANSFER_BROKEN;
        case -14:
        case -13:
        case -12:
            return WEB_RESOLVE_OR_CONNECT;
        default:
            return WEB_FAILED;
    }
}

void webJob_setSizes(WebJobList& list, WebJob* job, int64_t received, int64_t expected) {
    std::lock_guard<std::mutex> hold(list.lock);
    if (received > 0) job->received = saturated(received);
    if (expected > 0) job->expected = saturated(expected);
}

void webJob_setState(WebJobList& list, WebJob* job, int32_t state, int code) {
    std::lock_guard<std::mutex> hold(list.lock);
    // 7 and 8 are final; the states between only move forward.
    if (job->state == WEBJOB_FAILED || job->state == WEBJOB_DONE) return;
    if (state < WEBJOB_FAILED && state <= job->state) return;
    job->state = state;
    job->result = state == WEBJOB_FAILED ? webJob_resultOfCode(code) : 0;
    if (state == WEBJOB_DONE) job->expected = job->received;
}

void webJob_setLastModified(WebJobList& list, WebJob* job, int64_t when) {
    std::lock_guard<std::mutex> hold(list.lock);
    job->lastModified = when > 0 && when <= UINT32_MAX ? static_cast<uint32_t>(when) : 0;
}

WebJob* webJob_create(WebJobList& list, const char* url) {
    WebJob* job = new WebJob;
    job->url = url;
    std::lock_guard<std::mutex> hold(list.lock);
    list.jobs.push_front(job);
    return job;
}

void webJob_remove(WebJobList& list, WebJob* job) {
    std::lock_guard<std::mutex> hold(list.lock);
    auto it = std::find(list.jobs.begin(), list.jobs.end(), job);
    if (it == list.jobs.end()) return;
    list.jobs.erase(it);
    if (job->attached) {
        job->orphaned = true;
    } else {
        delete job;
    }
}

void webJob_detach(WebJobList& list, WebJob* job) {
    std::lock_guard<std::mutex> hold(list.lock);
    job->attached = false;
    if (job->orphaned) delete job;
}

bool webJob_known(const WebJobList& list, const WebJob* job) {
    return job && std::find(list.jobs.begin(), list.jobs.end(), job) != list.jobs.end();
}

void webJob_freeAll(WebJobList& list) {
    std::lock_guard<std::mutex> hold(list.lock);
    for (WebJob* job : list.jobs) delete job;
    list.jobs.clear();
}

int32_t webJob_progress(WebJobList& list, WebJob* job, int32_t* received, int32_t* expected, int32_t* state) {
    std::lock_guard<std::mutex> hold(list.lock);
    if (!webJob_known(list, job)) return WEB_FAILED;
    if (received) *received = job->received;
    if (expected) *expected = job->expected;
    if (state) *state = job->state;
    return 0;
}

int32_t webJob_finish(WebJobList& list, WebJob* job) {
    int32_t result;
    {
        std::lock_guard<std::mutex> hold(list.lock);
        if (!webJob_known(list, job)) return WEB_FAILED;
        if (job->state == WEBJOB_FAILED) {
            result = job->result;
        } else if (job->state == WEBJOB_DONE) {
            result = 0;
        } else {
            return WEB_RUNNING;
        }
    }
    webJob_remove(list, job);
    return result;
}

uint32_t webJob_lastModified(WebJobList& list, WebJob* job) {
    std::lock_guard<std::mutex> hold(list.lock);
    return webJob_known(list, job) ? job->lastModified : 0;
}

}  // namespace pomerin
