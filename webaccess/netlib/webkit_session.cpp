// The library's life on the web thread: start, stop, the scheduler step
// and the wait between steps.
#include "webkit.h"
#include "webkit_transfer.h"

#include <algorithm>

namespace pomerin::netlib {

namespace {

CURLM* multiOf(const WebKit& kit) { return static_cast<CURLM*>(kit.multi); }

// How often idle transfers are stepped all the same.
constexpr auto kIdleStep = std::chrono::milliseconds(250);
// How long a new transfer waits for a step that others cause: not at all.
// The web thread opens every begin waiting in its queue in one pass before
// it steps, so a burst of requests still costs one step, and a transfer
// begun alone starts at once (a millisecond here was most of the life of a
// small transfer among others).
constexpr auto kStartDelay = std::chrono::microseconds(0);

}  // namespace

WebKit::WebKit() = default;
WebKit::~WebKit() { webKit_stop(*this); }

int webKit_start(WebKit& kit) {
    if (kit.started) return 0;
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return 0x8000;
    CURLM* multi = curl_multi_init();
    CURLSH* share = curl_share_init();
    if (!multi || !share) {
        if (multi) curl_multi_cleanup(multi);
        if (share) curl_share_cleanup(share);
        curl_global_cleanup();
        return 0x8000;
    }
    // One thread uses the share handle, so it needs no lock functions.
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    kit.multi = multi;
    kit.share = share;
    kit.started = true;
    std::lock_guard<std::mutex> hold(kit.wakeLock);
    kit.wakeTarget = multi;
    return 0;
}

void webKit_stop(WebKit& kit) {
    if (!kit.started) return;
    while (!kit.transfers.empty()) webKit_abort(kit, kit.transfers.front().get());
    {
        std::lock_guard<std::mutex> hold(kit.wakeLock);
        kit.wakeTarget = nullptr;
    }
    curl_multi_cleanup(multiOf(kit));
    curl_share_cleanup(static_cast<CURLSH*>(kit.share));
    curl_global_cleanup();
    kit.multi = nullptr;
    kit.share = nullptr;
    kit.started = false;
}

bool webKit_step(WebKit& kit) {
    if (!kit.started) return false;
    const auto now = std::chrono::steady_clock::now();
    // Also due without a wait in between (messages keep coming).
    const bool due = (kit.startPending && now - kit.startSince >= kStartDelay) ||
                     (!kit.transfers.empty() && now - kit.lastStep >= kIdleStep);
    if (!kit.pending && !due) return !kit.transfers.empty();
    kit.pending = false;
    kit.startPending = false;
    kit.lastStep = now;
    int running = 0;
    curl_multi_perform(multiOf(kit), &running);
    if (kit.betweenWork) kit.betweenWork();
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multiOf(kit), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        const CURLcode code = msg->data.result;
        if (t) webKit_finish(kit, t, code);
        if (kit.betweenWork) kit.betweenWork();
    }
    return !kit.transfers.empty();
}

void webKit_wait(WebKit& kit, int ms) {
    if (!kit.started) return;
    // libcurl shortens the wait to its own next timer.
    if (kit.startPending) ms = std::min(ms, 1);
    int ready = 0;
    curl_multi_poll(multiOf(kit), nullptr, 0, std::max(ms, 0), &ready);
    long timer = -1;
    curl_multi_timeout(multiOf(kit), &timer);
    const auto now = std::chrono::steady_clock::now();
    const bool idleDue = !kit.transfers.empty() && now - kit.lastStep >= kIdleStep;
    const bool startDue = kit.startPending && now - kit.startSince >= kStartDelay;
    // A new transfer's own timer is due at once; it waits for startDue.
    const bool timerDue = timer == 0 && (!kit.startPending || startDue);
    kit.pending = kit.pending || ready > 0 || timerDue || idleDue || startDue;
}

void webKit_wakeup(WebKit& kit) {
    std::lock_guard<std::mutex> hold(kit.wakeLock);
    if (kit.wakeTarget) curl_multi_wakeup(static_cast<CURLM*>(kit.wakeTarget));
}

}  // namespace pomerin::netlib
