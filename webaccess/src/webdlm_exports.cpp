// The module's exports: initialize and the webDlm_* request calls, start-up
// and shut-down of the web thread.
#include "pomerin.h"
#include "webcache_module.h"
#include "webthread.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

// The run-time functions (streams, strings, memory) are the C library's
// own here; there are no tables to fill at load.

namespace {

using namespace pomerin;

// True when text holds a control character (below 0x20, or DEL).
bool hasControl(const char* text) {
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) return true;
    }
    return false;
}

// True when text is an HTTP token: letters, digits and !#$%&'*+-.^_`|~.
bool isToken(const char* text) {
    for (const char* p = text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!std::isalnum(c) && !std::strchr("!#$%&'*+-.^_`|~", c)) return false;
    }
    return true;
}

// The module's session of the web thread: created by webDlm_initialize,
// ended by webDlm_unload.
struct WebModule {
    std::mutex lock;  // guards session against initialize and unload
    std::shared_ptr<WebSession> session;
};

WebModule& webModule() {
    static WebModule module;
    return module;
}

std::shared_ptr<WebSession> currentSession() {
    WebModule& m = webModule();
    std::lock_guard<std::mutex> hold(m.lock);
    return m.session;
}

std::string textOf(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

extern "C" {

int initialize(intptr_t, intptr_t, void*, int32_t) { return 0; }

int32_t webDlm_initialize(void) {
    WebModule& m = webModule();
    std::lock_guard<std::mutex> hold(m.lock);
    if (m.session) return 0;  // the thread runs already
    webCache_moduleLoad();
    // (The original refused Win32s here; no such platform exists for us.)
    auto session = std::make_shared<WebSession>();
    session->web.jobs = &webJob_list();
    if (!webThread_start(*session)) return WEB_FAILED;
    session->started.try_acquire_for(kStartWait);
    m.session = std::move(session);
    return 0;
}

int32_t webDlm_unload(void) {
    WebModule& m = webModule();
    std::lock_guard<std::mutex> hold(m.lock);
    if (std::shared_ptr<WebSession> s = std::move(m.session)) {
        WebMessage bye(kMsgShutDown);
        webThread_ask(*s, std::move(bye), kShutDownWait);
        // Always joined: the shut-down aborts every transfer, so it is prompt.
        s->thread.join();
        webJob_freeAll(webJob_list());
    }
    webCache_moduleSave();
    return 0;
}

WebJob* webDlm_urlRequestBegin(const char* method, const char* url, const char* localFile, const char* credentials,
                               intptr_t callerValue, uint32_t ifModifiedSince) {
    if (!url || !*url || std::strlen(url) >= 1024 || !method || !*method || std::strlen(method) >= 20) return nullptr;
    // What goes into the request line and the header lines must not split
    // them: the method is a plain token, and no text holds a control
    // character (CR and LF above all).
    if (!isToken(method) || hasControl(url) || (credentials && hasControl(credentials))) return nullptr;
    std::shared_ptr<WebSession> s = currentSession();
    if (!s || !s->running) return nullptr;
    WebJobList& jobs = webJob_list();
    WebJob* job = webJob_create(jobs, url);
    WebMessage begin(kMsgBegin, job);
    begin.begin = BeginArgs{method, url, textOf(localFile), textOf(credentials), callerValue, ifModifiedSince};
    auto posted = std::make_shared<WebAnswer>();
    begin.answer = posted;
    if (!webThread_post(*s, std::move(begin))) {
        webJob_remove(jobs, job);
        return nullptr;
    }
    // On a time-out the job stays: a later failure to start shows in it as
    // state 7 with 0x8000.
    if (posted->done.try_acquire_for(kRequestWait) && posted->result == WEB_FAILED) {
        webJob_remove(jobs, job);
        return nullptr;
    }
    return job;
}

int32_t webDlm_getUrlProgress(WebJob* job, int32_t* received, int32_t* expected, int32_t* state) {
    return webJob_progress(webJob_list(), job, received, expected, state);
}

int32_t webDlm_getUrlFinish(WebJob* job) { return webJob_finish(webJob_list(), job); }

uint32_t webDlm_getLastModified(WebJob* job) { return webJob_lastModified(webJob_list(), job); }

int32_t webDlm_stopBrowser(WebJob* job) {
    WebJobList& jobs = webJob_list();
    {
        // A transfer that runs inside one library call (a file:// URL) sees
        // the flag from its progress reports; the message ends the rest.
        std::lock_guard<std::mutex> hold(jobs.lock);
        if (webJob_known(jobs, job)) job->stopRequested = true;
    }
    std::shared_ptr<WebSession> s = currentSession();
    return s && webThread_post(*s, WebMessage(kMsgStop, job)) ? 1 : 0;
}

int32_t webDlm_isBrowserWorking(void) { return webRequest_isActive(webJob_list()); }

int32_t webDlm_setFileAttributes(const char* path, int32_t mode) {
    if (!path) return 0;
    struct stat st;
    if (stat(path, &st) != 0) return 0;
    const mode_t bits = mode == 1 ? st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : st.st_mode | S_IWUSR;
    return chmod(path, bits & 07777) == 0 ? 1 : 0;
}

int32_t webDlm_setOption(int32_t protocol, const char* key, const char* value) {
    std::shared_ptr<WebSession> s = currentSession();
    if (!s || !key) return WEB_FAILED;
    WebMessage set(kMsgSetOption);
    set.protocol = protocol;
    set.key = key;
    if (value) set.value = value;
    return webThread_ask(*s, std::move(set), kRequestWait) ? 0 : WEB_FAILED;
}

int32_t webDlm_getOption(int32_t protocol, const char* key, char* buffer, int32_t size) {
    std::shared_ptr<WebSession> s = currentSession();
    if (!s || !key) return WEB_FAILED;
    WebMessage get(kMsgGetOption);
    get.protocol = protocol;
    get.key = key;
    std::shared_ptr<WebAnswer> a = webThread_ask(*s, std::move(get), kRequestWait);
    if (!a) return WEB_FAILED;
    if (a->value && buffer && size > 0) {
        const size_t n = std::min(a->value->size(), static_cast<size_t>(size) - 1);
        std::memcpy(buffer, a->value->data(), n);
        buffer[n] = '\0';
    }
    return 0;
}

}  // extern "C"
