// The protocol library binding: HTTP, FTP, gopher and file transfers over
// libcurl's multi interface, with SOCKS and HTTP proxies, cookies and Basic
// (and, on a server's challenge, Digest) authorisation.  Everything here
// runs on the web thread, except webKit_wakeup.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pomerin::netlib {

// The codes a transfer completes with: 1 success, negative failures.
enum NetCode : int {
    kNetOk = 1,
    kNetFailed = -1,               // aborted, write error, memory, anything else
    kNetResolve = -12,             // the host name does not resolve
    kNetConnect = -13,             // no connection
    kNetProxy = -14,               // the proxy failed
    kNetBroken = -16,              // cut, empty reply, receive or send error
    kNetTimeout = -17,             // timed out or stalled
    kNetNotFound = -19,            // no such remote file, too many redirects
    kNetHttpError = -1200,         // an HTTP error status
    kNetUnauthorised = -401,       // HTTP 401, FTP login denied
    kNetProxyUnauthorised = -407,  // HTTP 407, SOCKS user rejected
};

// What the final response says about the file (or, for ftp, gopher and
// file URLs, what the library knows when the first data arrives).
struct ResponseInfo {
    int64_t contentLength = -1;  // -1 unknown
    int64_t lastModified = 0;    // seconds since 1970; 0 unknown
};

// The client of one transfer.  Every call comes from inside webKit_step,
// webKit_abort or webKit_stop; after completed() the transfer is gone and
// the client is not called again.
class TransferClient {
public:
    virtual ~TransferClient() = default;
    // The headers of the final response: 1 to take the body, -1 to end
    // the transfer here.
    virtual int headersReceived(const ResponseInfo& info) = 0;
    virtual void progress(int64_t expected, int64_t received) = 0;
    // "Reso", "Open", "Send", "Rece", "Fini".
    virtual void statusText(const char* text) = 0;
    // Body bytes; false when they cannot be kept (the transfer fails).
    virtual bool dataReceived(const char* data, size_t size) = 0;
    virtual void completed(int code) = 0;
    // Polled while the transfer runs; true ends it as aborted.
    virtual bool stopRequested() const = 0;
};

struct TransferRequest {
    std::string method;       // "GET", "HEAD", "PUT", ...
    std::string url;
    std::string credentials;  // "user:password", or empty
    std::string uploadFile;   // the body of a "PUT"
};

struct Transfer;

// Options by protocol number and key.
enum : int { kProtoHttp = 0, kProtoFtp = 1, kProtoGopher = 2, kProtoFile = 3, kProtoSocks = 12 };

struct WebKit {
    WebKit();
    ~WebKit();
    WebKit(const WebKit&) = delete;
    WebKit& operator=(const WebKit&) = delete;

    void* multi = nullptr;  // CURLM*
    void* share = nullptr;  // CURLSH*: cookies and resolved names
    bool started = false;
    std::map<int, std::map<std::string, std::string>> options;
    std::list<std::unique_ptr<Transfer>> transfers;
    // The scheduler step runs only when it has work: a socket or timer that
    // needs it, a new transfer, or a periodic look at idle transfers (their
    // stall checks).
    bool pending = false;
    std::chrono::steady_clock::time_point lastStep;
    // Transfers added while others run are started with the next step the
    // running ones cause, or once the start delay has passed (none at
    // present: see webkit_session.cpp).
    bool startPending = false;
    std::chrono::steady_clock::time_point startSince;
    // Called during the step (from the transfers' progress reports, header
    // lines and pieces of data, after the library's pass over the sockets
    // and after each finished transfer), so that its owner can answer
    // callers who wait without waiting for the step to end; it must be cheap
    // when there is nothing to answer, and must not call the library or
    // start or end transfers.
    std::function<void()> betweenWork;

    std::mutex wakeLock;          // guards wakeTarget against webKit_stop
    void* wakeTarget = nullptr;   // the multi handle while it may be woken
};

// Starts the library: 0, or 0x8000 when it cannot.
int webKit_start(WebKit& kit);
// Aborts every transfer (each completes as aborted), then stops the library.
void webKit_stop(WebKit& kit);

// The protocol number of a URL scheme ("http" and "https" share one), or
// -1 for a scheme the library does not serve.
int webKit_protocolOfScheme(const std::string& scheme);

// Starts a transfer: 1 with *out set, or a failure code (nothing then runs).
int webKit_open(WebKit& kit, const TransferRequest& request, TransferClient* client, Transfer** out);
// Ends a running transfer; it completes with kNetFailed.  False when the
// transfer is not running.
bool webKit_abort(WebKit& kit, Transfer* transfer);

// One scheduler step: moves every transfer on and completes finished ones,
// when there is anything to do.  True while transfers are running.
bool webKit_step(WebKit& kit);
// Waits up to ms milliseconds for socket activity, a timer or a wake-up,
// and notes whether the next step has work.
void webKit_wait(WebKit& kit, int ms);
// Ends a wait early; any thread may call it.
void webKit_wakeup(WebKit& kit);

// Options: protocol numbers 0 http, 1 ftp, 2 gopher, 3 file, 12 socks; any
// other number does nothing.  A null value removes a setting.
void webKit_setOption(WebKit& kit, int protocol, const std::string& key, const char* value);
// The value, the default of a known key, or "".  False for an unknown protocol.
bool webKit_getOption(const WebKit& kit, int protocol, const std::string& key, std::string& value);
// An option as a number, its default when unset or not a number.
long webKit_optionNumber(const WebKit& kit, int protocol, const std::string& key);

// The request headers every transfer starts with.
std::list<std::string> webKit_defaultHeaders();
// "Authorization: BASIC <base64 of credentials>".
std::string webKit_basicAuth(const std::string& credentials);

// The code of a finished libcurl transfer (CURLcode, the HTTP status or 0,
// the proxy error) in this library's terms.
int webKit_resultCode(int curlCode, long httpStatus, int proxyError);

}  // namespace pomerin::netlib
