// One request to its end through the exports.
#include "web_fetch.h"

#include <chrono>
#include <thread>

namespace webtest {

Outcome fetch(const Request& r) {
    Outcome out;
    const auto start = std::chrono::steady_clock::now();
    WebJob* job = webDlm_urlRequestBegin(r.method.c_str(), r.url.c_str(), r.file.empty() ? nullptr : r.file.c_str(),
                                         r.credentials.empty() ? nullptr : r.credentials.c_str(), 0,
                                         r.ifModifiedSince);
    if (!job) return out;
    out.begun = true;
    bool stopped = false;
    const auto limit = start + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
        int32_t state = 0;
        if (webDlm_getUrlProgress(job, &out.received, &out.expected, &state) != 0) break;
        if (out.states.empty() || out.states.back() != state) out.states.push_back(state);
        if (r.stopAfterMs >= 0 && !stopped &&
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(r.stopAfterMs)) {
            webDlm_stopBrowser(job);
            stopped = true;
        }
        if (state == WEBJOB_FAILED || state == WEBJOB_DONE) {
            out.state = state;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    out.lastModified = webDlm_getLastModified(job);
    out.result = webDlm_getUrlFinish(job);
    if (out.state == 0) {
        webDlm_stopBrowser(job);  // did not end in time: do not leave it running
    }
    return out;
}

}  // namespace webtest
