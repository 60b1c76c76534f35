// Starting and aborting transfers for jobs, and the callbacks that carry
// the library's reports into the job.
#include "webrequest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pomerin {

namespace {

// The scheme before the first ':', which "//" must follow somewhere later;
// "" when the URL has none.
std::string schemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || url.find("//", colon + 1) == std::string::npos) return {};
    return url.substr(0, std::min<size_t>(colon, 19));
}

void registerRequest(WebRequests& requests, std::unique_ptr<WebRequest> request) {
    std::lock_guard<std::mutex> hold(requests.jobs->lock);
    request->job()->attached = true;
    requests.registered.push_back(std::move(request));
    ++requests.jobs->registeredRequests;
}

}  // namespace

int WebRequest::headersReceived(const netlib::ResponseInfo& info) {
    WebJobList& jobs = *owner_.jobs;
    webJob_setSizes(jobs, job_, 0, info.contentLength);
    webJob_setLastModified(jobs, job_, info.lastModified);
    // The local copy is current: both dates must be known to say so.
    if (args_.ifModifiedSince > 0 && info.lastModified > 0 && args_.ifModifiedSince >= info.lastModified) {
        webJob_setState(jobs, job_, WEBJOB_DONE, netlib::kNetOk);
        return -1;
    }
    // Opened when the headers end, so that an empty body still replaces the file.
    if (!args_.localFile.empty() && !sink_.open(args_.localFile)) return -1;
    return 1;
}

void WebRequest::progress(int64_t expected, int64_t received) {
    webJob_setSizes(*owner_.jobs, job_, received, expected);
}

void WebRequest::statusText(const char* text) {
    static constexpr struct {
        const char* prefix;
        int32_t state;
    } kStates[] = {{"Reso", WEBJOB_RESOLVING}, {"Open", WEBJOB_OPENING}, {"Send", WEBJOB_SENDING},
                   {"Rece", WEBJOB_RECEIVING}, {"Fini", WEBJOB_FINISHING}};
    for (const auto& s : kStates) {
        if (std::strncmp(text, s.prefix, 4) == 0) webJob_setState(*owner_.jobs, job_, s.state, 0);
    }
}

bool WebRequest::dataReceived(const char* data, size_t size) {
    received_ += static_cast<int64_t>(size);
    webJob_setSizes(*owner_.jobs, job_, received_, 0);
    // Without a local file (a "PUT" answer) the bytes are not kept.
    return args_.localFile.empty() || sink_.write(data, size);
}

bool WebRequest::stopRequested() const { return job_->stopRequested.load(std::memory_order_relaxed); }

void WebRequest::completed(int code) {
    WebJobList& jobs = *owner_.jobs;
    if (!sink_.close(code == netlib::kNetOk) && code == netlib::kNetOk && !args_.localFile.empty()) {
        code = netlib::kNetFailed;  // the file could not be put in place
    }
    webJob_setState(jobs, job_, code == netlib::kNetOk ? WEBJOB_DONE : WEBJOB_FAILED, code);
    {
        std::lock_guard<std::mutex> hold(jobs.lock);
        --jobs.registeredRequests;
    }
    webJob_detach(jobs, job_);
    // Last: this frees the request itself.
    owner_.registered.remove_if([this](const std::unique_ptr<WebRequest>& r) { return r.get() == this; });
}

int32_t webRequest_prepare(WebRequests& requests, WebJob* job, BeginArgs args, PreparedRequest& out) {
    WebJobList& jobs = *requests.jobs;
    const auto fail = [&] {
        webJob_setState(jobs, job, WEBJOB_FAILED, netlib::kNetFailed);
        return WEB_FAILED;
    };
    // Only "GET" fills the local file; "PUT" sends it.  Every other method
    // ("HEAD", "DELETE", "OPTIONS", ...) keeps no file.
    out.request = netlib::TransferRequest{args.method, args.url, args.credentials, {}};
    if (args.method == "PUT") {
        out.request.uploadFile = args.localFile;
        std::FILE* body = std::fopen(out.request.uploadFile.c_str(), "rb");
        if (!body) return fail();
        std::fclose(body);
        args.localFile.clear();
    } else if (args.method != "GET") {
        args.localFile.clear();
    }
    if (args.method.empty() || args.url.empty()) return fail();
    if (netlib::webKit_protocolOfScheme(schemeOf(args.url)) < 0) return fail();
    // Registered now, so the busy test counts it from the moment the begin
    // call returns.
    auto owned = std::make_unique<WebRequest>(requests, job, std::move(args));
    out.registered = owned.get();
    registerRequest(requests, std::move(owned));
    return 0;
}

void webRequest_open(WebRequests& requests, PreparedRequest prepared) {
    WebRequest* r = prepared.registered;
    const int opened = netlib::webKit_open(requests.kit, prepared.request, r, &r->transfer);
    if (opened != netlib::kNetOk) {
        r->completed(opened);  // the job shows the failure
        return;
    }
    webJob_setState(*requests.jobs, r->job(), WEBJOB_STARTED, 0);
}

void webRequest_abort(WebRequests& requests, WebJob* job) {
    for (const std::unique_ptr<WebRequest>& r : requests.registered) {
        if (r->job() == job && r->transfer && r->requestState == 1) {
            r->requestState = 7;
            netlib::webKit_abort(requests.kit, r->transfer);  // completes and frees r
            return;
        }
    }
}

void webRequest_abortAll(WebRequests& requests) {
    while (!requests.registered.empty()) {
        WebRequest* r = requests.registered.front().get();
        r->requestState = 7;
        if (!r->transfer || !netlib::webKit_abort(requests.kit, r->transfer)) r->completed(netlib::kNetFailed);
    }
}

int32_t webRequest_isActive(WebJobList& jobs) {
    std::lock_guard<std::mutex> hold(jobs.lock);
    return jobs.registeredRequests > 0 ? 1 : 0;
}

}  // namespace pomerin
