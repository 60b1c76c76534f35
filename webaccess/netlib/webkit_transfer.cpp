// Transfers: starting one on libcurl's multi handle, its callbacks (status
// texts, headers, body, progress, the stop poll), its completion and abort.
#include "webkit.h"
#include "webkit_transfer.h"

#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace pomerin::netlib {

namespace {

CURLM* multiOf(const WebKit& kit) { return static_cast<CURLM*>(kit.multi); }

Transfer* transferOf(void* p) { return static_cast<Transfer*>(p); }

// Reports a state's status text once the transfer has got that far.
void status(Transfer& t, const char* text) { t.client->statusText(text); }

int onResolverStart(void*, void*, void* p) {
    status(*transferOf(p), "Reso");
    return 0;
}

curl_socket_t onOpenSocket(void* p, curlsocktype, curl_sockaddr* address) {
    status(*transferOf(p), "Open");
    return socket(address->family, address->socktype, address->protocol);
}

int onPrerequest(void* p, char*, char*, int, int) {
    status(*transferOf(p), "Send");
    return CURL_PREREQFUNC_OK;
}

void receiving(Transfer& t) {
    if (t.receiving) return;
    t.receiving = true;
    status(t, "Rece");
}

// Hands the client the response's headers; true when it takes the body.
bool deliver(Transfer& t) {
    t.delivered = true;
    if (!t.http) {
        curl_off_t length = -1, filetime = -1;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        curl_easy_getinfo(t.easy, CURLINFO_FILETIME_T, &filetime);
        t.info.contentLength = length;
        t.info.lastModified = filetime > 0 ? filetime : 0;
    }
    receiving(t);
    t.bodyWanted = t.client->headersReceived(t.info) == 1;
    return t.bodyWanted;
}

bool startsWithNoCase(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && strncasecmp(line.data(), prefix.data(), prefix.size()) == 0;
}

std::string_view headerValue(std::string_view line, size_t nameLength) {
    std::string_view v = line.substr(nameLength);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' ')) v.remove_suffix(1);
    return v;
}

// True when the response whose headers just ended is not the one the
// transfer ends with: an interim 1xx, a redirect libcurl follows, or a
// challenge answered by the Digest retry.
bool interimResponse(Transfer& t, long code) {
    if (code / 100 == 1) return true;
    if (code / 100 == 3) {
        char* location = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
        return location != nullptr;
    }
    return false;
}

size_t onHeader(char* data, size_t size, size_t count, void* p) {
    Transfer& t = *transferOf(p);
    if (t.kit->betweenWork) t.kit->betweenWork();
    const size_t n = size * count;
    if (!t.http) return n;  // ftp server replies
    const std::string_view line(data, n);
    receiving(t);
    if (startsWithNoCase(line, "HTTP/")) {
        t.info = ResponseInfo();
        t.digestOffered = false;
        t.headersEnded = false;
    } else if (startsWithNoCase(line, "Content-Length:")) {
        const std::string_view v = headerValue(line, 15);
        int64_t length = 0;
        bool ok = !v.empty();
        for (char c : v) {
            if (c < '0' || c > '9' || length > (INT64_MAX - 9) / 10) {
                ok = false;
                break;
            }
            length = length * 10 + (c - '0');
        }
        if (ok) t.info.contentLength = length;
    } else if (startsWithNoCase(line, "Last-Modified:")) {
        const std::string value(headerValue(line, 14));
        const time_t when = curl_getdate(value.c_str(), nullptr);
        t.info.lastModified = when > 0 ? when : 0;
    } else if (startsWithNoCase(line, "WWW-Authenticate:")) {
        if (startsWithNoCase(headerValue(line, 17), "Digest")) t.digestOffered = true;
    } else if (line == "\r\n" || line == "\n") {
        t.headersEnded = true;
        long code = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &code);
        if (interimResponse(t, code) || code >= 400) return n;  // its body is not the file
        if (!deliver(t)) return 0;  // ends the transfer
    }
    return n;
}

size_t onWrite(char* data, size_t size, size_t count, void* p) {
    Transfer& t = *transferOf(p);
    if (t.kit->betweenWork) t.kit->betweenWork();
    const size_t n = size * count;
    if (!t.delivered && !t.http && !deliver(t)) return CURL_WRITEFUNC_ERROR;
    if (!t.bodyWanted) return n;  // an error page or the body of a redirect
    if (t.client->stopRequested()) return CURL_WRITEFUNC_ERROR;
    return t.client->dataReceived(data, n) ? n : CURL_WRITEFUNC_ERROR;
}

int onProgress(void* p, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    Transfer& t = *transferOf(p);
    if (t.kit->betweenWork) t.kit->betweenWork();
    if (t.client->stopRequested()) return 1;
    const auto now = std::chrono::steady_clock::now();
    if (dlnow + ulnow != t.bytesMoved) {
        t.bytesMoved = dlnow + ulnow;
        t.lastActivity = now;
    } else if (t.stallLimit.count() > 0 && now - t.lastActivity >= t.stallLimit) {
        t.stalled = true;
        return 1;
    }
    if (t.bodyWanted) t.client->progress(dltotal, dlnow);
    return 0;
}

std::string schemeOf(const std::string& url) {
    size_t colon = url.find(':');
    return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

}  // namespace

bool webKit_configure(Transfer& t) {
    WebKit& kit = *t.kit;
    CURL* e = t.easy;
    const TransferRequest& r = t.request;
    const int protocol = webKit_protocolOfScheme(schemeOf(r.url));
    bool ok = true;
    const auto set = [&](CURLcode c) { ok = ok && c == CURLE_OK; };

    set(curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_SHARE, kit.share));
    set(curl_easy_setopt(e, CURLOPT_COOKIEFILE, ""));  // the cookie engine, in memory
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,ftp,gopher,file"));
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
    set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp"));
    set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, webKit_optionNumber(kit, protocol, "max_redirects")));
    set(curl_easy_setopt(e, CURLOPT_FILETIME, 1L));
    set(curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 102400L));  // fewer, larger writes

    // Time-outs: connecting, a stalled transfer (no byte moves for that
    // long; checked in the progress callback, which runs on every step),
    // and the whole transfer (0 = none).
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, webKit_optionNumber(kit, protocol, "connect_timeout")));
    t.stallLimit = std::chrono::seconds(webKit_optionNumber(kit, protocol, "stall_timeout"));
    t.lastActivity = std::chrono::steady_clock::now();
    t.bytesMoved = 0;
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT, webKit_optionNumber(kit, protocol, "timeout")));
    if (protocol == kProtoFtp && webKit_optionNumber(kit, kProtoFtp, "passive") == 0) {
        set(curl_easy_setopt(e, CURLOPT_FTPPORT, "-"));
    }

    // Proxies come from our options only: an empty proxy keeps libcurl from
    // obeying the *_proxy environment variables.
    std::string socks, proxy;
    webKit_getOption(kit, kProtoSocks, "socks_server", socks);
    webKit_getOption(kit, protocol, "proxy", proxy);
    if (!socks.empty()) {
        proxy = socks.find("://") == std::string::npos ? "socks5://" + socks : socks;
    }
    set(curl_easy_setopt(e, CURLOPT_PROXY, proxy.c_str()));
    set(curl_easy_setopt(e, CURLOPT_NOPROXY, ""));

    // The method.
    if (r.method == "HEAD") {
        set(curl_easy_setopt(e, CURLOPT_NOBODY, 1L));
    } else if (r.method == "PUT") {
        set(curl_easy_setopt(e, CURLOPT_UPLOAD, 1L));
        set(curl_easy_setopt(e, CURLOPT_READDATA, t.upload));
        std::fseek(t.upload, 0, SEEK_END);
        set(curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(std::ftell(t.upload))));
        std::rewind(t.upload);
    } else if (r.method != "GET") {
        set(curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str()));
    }

    // Headers and authorisation: Basic from the start; on a Digest challenge
    // the transfer runs again with libcurl's Digest instead.
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
    std::list<std::string> lines = webKit_defaultHeaders();
    if (!r.credentials.empty() && t.http && !t.digest) lines.push_back(webKit_basicAuth(r.credentials));
    for (const std::string& line : lines) {
        curl_slist* next = curl_slist_append(t.headers, line.c_str());
        if (!next) return false;
        t.headers = next;
    }
    if (t.http) set(curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers));
    if (!r.credentials.empty() && (!t.http || t.digest)) {
        set(curl_easy_setopt(e, CURLOPT_USERPWD, r.credentials.c_str()));
        if (t.digest) set(curl_easy_setopt(e, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_DIGEST)));
    }

    // Callbacks.
    set(curl_easy_setopt(e, CURLOPT_RESOLVER_START_FUNCTION, onResolverStart));
    set(curl_easy_setopt(e, CURLOPT_RESOLVER_START_DATA, &t));
    set(curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket));
    set(curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t));
    set(curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, onPrerequest));
    set(curl_easy_setopt(e, CURLOPT_PREREQDATA, &t));
    set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader));
    set(curl_easy_setopt(e, CURLOPT_HEADERDATA, &t));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onWrite));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
    set(curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L));
    set(curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress));
    set(curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t));
    return ok;
}

void webKit_release(Transfer& t) {
    if (t.easy) curl_easy_cleanup(t.easy);
    curl_slist_free_all(t.headers);
    if (t.upload) std::fclose(t.upload);
    t.easy = nullptr;
    t.headers = nullptr;
    t.upload = nullptr;
}

int webKit_open(WebKit& kit, const TransferRequest& request, TransferClient* client, Transfer** out) {
    *out = nullptr;
    if (!kit.started) return kNetFailed;
    auto t = std::make_unique<Transfer>();
    t->kit = &kit;
    t->client = client;
    t->request = request;
    const std::string scheme = schemeOf(request.url);
    t->http = scheme == "http" || scheme == "https";
    if (request.method == "PUT" && !(t->upload = std::fopen(request.uploadFile.c_str(), "rb"))) return kNetFailed;
    t->easy = curl_easy_init();
    if (!t->easy || !webKit_configure(*t) || curl_multi_add_handle(multiOf(kit), t->easy) != CURLM_OK) {
        webKit_release(*t);
        return kNetFailed;
    }
    *out = t.get();
    if (kit.transfers.empty()) {
        kit.pending = true;  // nothing else runs: start it now
    } else if (!kit.startPending) {
        kit.startPending = true;
        kit.startSince = std::chrono::steady_clock::now();
    }
    kit.transfers.push_back(std::move(t));
    return kNetOk;
}

void webKit_finish(WebKit& kit, Transfer* t, CURLcode code) {
    curl_multi_remove_handle(multiOf(kit), t->easy);
    long httpStatus = 0;
    long proxyError = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &httpStatus);
    curl_easy_getinfo(t->easy, CURLINFO_PROXY_ERROR, &proxyError);
    if (!t->http) httpStatus = 0;

    // A Digest challenge to our Basic credentials: once more with Digest.
    if (code == CURLE_OK && httpStatus == 401 && t->digestOffered && !t->digest && !t->request.credentials.empty()) {
        t->digest = true;
        t->info = ResponseInfo();
        if (t->upload) std::rewind(t->upload);
        if (webKit_configure(*t) && curl_multi_add_handle(multiOf(kit), t->easy) == CURLM_OK) {
            kit.pending = true;
            return;
        }
        code = CURLE_OUT_OF_MEMORY;
    }

    int result = t->stalled ? kNetTimeout : webKit_resultCode(code, httpStatus, static_cast<int>(proxyError));
    // A reply cut inside its header block (libcurl takes it as complete) is a
    // broken transfer, not an empty file.
    if (result == kNetOk && t->http && !t->headersEnded) result = kNetBroken;
    // A body that never came (an empty file, a HEAD) still gets its headers.
    if (result == kNetOk && !t->delivered && !deliver(*t)) result = kNetFailed;
    if (result == kNetOk) status(*t, "Fini");
    TransferClient* client = t->client;
    webKit_release(*t);
    kit.transfers.remove_if([t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
    client->completed(result);
}

bool webKit_abort(WebKit& kit, Transfer* transfer) {
    auto it = std::find_if(kit.transfers.begin(), kit.transfers.end(),
                           [transfer](const std::unique_ptr<Transfer>& p) { return p.get() == transfer; });
    if (it == kit.transfers.end()) return false;
    webKit_finish(kit, transfer, CURLE_ABORTED_BY_CALLBACK);
    return true;
}

}  // namespace pomerin::netlib
