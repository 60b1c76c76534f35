// Requests: what the web thread keeps for each transfer it started for a
// job, the start and abort of transfers, and the callbacks through which
// the library reports to the job.  Web thread only (the count of
// registered requests is also read by the busy test, under the job lock).
#pragma once

#include "webjob_list.h"
#include "webkit.h"
#include "webrequest_sink.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace pomerin {

// The arguments of one begin call, copied for the web thread.
struct BeginArgs {
    std::string method;
    std::string url;
    std::string localFile;
    std::string credentials;
    intptr_t callerValue = 0;
    uint32_t ifModifiedSince = 0;
};

class WebRequest;

struct WebRequests {
    netlib::WebKit kit;
    std::list<std::unique_ptr<WebRequest>> registered;
    WebJobList* jobs = nullptr;
};

class WebRequest final : public netlib::TransferClient {
public:
    WebRequest(WebRequests& owner, WebJob* job, BeginArgs args) : owner_(owner), job_(job), args_(std::move(args)) {}

    int headersReceived(const netlib::ResponseInfo& info) override;
    void progress(int64_t expected, int64_t received) override;
    void statusText(const char* text) override;
    bool dataReceived(const char* data, size_t size) override;
    void completed(int code) override;
    bool stopRequested() const override;

    WebJob* job() const { return job_; }
    const BeginArgs& args() const { return args_; }
    int requestState = 1;  // 1 active, 7 aborted
    netlib::Transfer* transfer = nullptr;

private:
    WebRequests& owner_;
    WebJob* job_;
    BeginArgs args_;
    FileSink sink_;
    int64_t received_ = 0;
};

// A begin call checked, its request registered, ready to open.
struct PreparedRequest {
    WebRequest* registered = nullptr;
    netlib::TransferRequest request;
};

// Checks a begin call and registers its request: 0, or 0x8000 when the
// transfer cannot start (no method or URL, a scheme no protocol serves, a
// "PUT" without its file); the job is then in state 7.
int32_t webRequest_prepare(WebRequests& requests, WebJob* job, BeginArgs args, PreparedRequest& out);
// Opens a prepared transfer; when the library cannot open it, the job
// shows the failure (state 7).
void webRequest_open(WebRequests& requests, PreparedRequest prepared);
// Aborts the active transfer of job.
void webRequest_abort(WebRequests& requests, WebJob* job);
// Aborts every transfer (shut-down).
void webRequest_abortAll(WebRequests& requests);
// 1 while any request is registered.
int32_t webRequest_isActive(WebJobList& jobs);

}  // namespace pomerin
