// The web thread's main function and message loop, and posting to it.
#include "webthread.h"

#include <system_error>
#include <vector>

namespace pomerin {

namespace {

// The longest the thread sleeps between steps.  Every event it serves ends
// the wait early (a socket, a libcurl timer, a posted message), so the bound
// only sets how often idle transfers are looked at (their stall checks); a
// short bound (10 ms) costs a wake-up and a poll over every socket 100
// times a second.
constexpr int kLongestWaitMs = 250;

void answer(WebMessage& m, int32_t result) {
    if (!m.answer) return;
    m.answer->result = result;
    m.answer->done.release();
}

// Checks and registers a begin and answers it: the caller learns whether the
// transfer can start before it is opened; how the opening goes shows in the
// job.
void prepareBegin(WebSession& s, WebMessage& m) {
    m.preparedResult = webRequest_prepare(s.web, m.job, std::move(m.begin), m.request);
    m.prepared = true;
    s.beginsWaiting.fetch_sub(1, std::memory_order_relaxed);
    if (!m.answer) return;
    answer(m, m.preparedResult);
    m.answer.reset();  // answered once, whatever happens to the queue later
    // The caller may be waiting on this processor: let it go on now.
    std::this_thread::yield();
}

// Answers the begins waiting in the queue ahead of their turn, up to a
// shut-down (whatever follows it is answered as failed).  Posting callers
// only append to the queue, so the messages stay where they are.
void answerWaitingBegins(WebSession& s) {
    std::vector<WebMessage*> waiting;
    {
        std::lock_guard<std::mutex> hold(s.queueLock);
        for (WebMessage& m : s.queue) {
            if (m.id == kMsgShutDown) break;
            if (m.id == kMsgBegin && !m.prepared) waiting.push_back(&m);
        }
    }
    for (WebMessage* m : waiting) prepareBegin(s, *m);
}

// Handles one message; false for the shut-down, which ends the loop.
bool handle(WebSession& s, WebMessage& m) {
    netlib::WebKit& kit = s.web.kit;
    switch (m.id) {
        case kMsgBegin:
            if (!m.prepared) prepareBegin(s, m);
            if (m.preparedResult == 0) webRequest_open(s.web, std::move(m.request));
            return true;
        case kMsgStop:
            webRequest_abort(s.web, m.job);
            return true;
        case kMsgGetOption: {
            std::string value;
            if (m.answer && netlib::webKit_getOption(kit, m.protocol, m.key, value)) m.answer->value = value;
            answer(m, 0);
            return true;
        }
        case kMsgSetOption:
            netlib::webKit_setOption(kit, m.protocol, m.key, m.value ? m.value->c_str() : nullptr);
            answer(m, 0);
            return true;
        case kMsgShutDown:
            // Every transfer ends (each completes as aborted), then the library.
            webRequest_abortAll(s.web);
            netlib::webKit_stop(kit);
            return false;
    }
    return true;
}

void webThread_loop(WebSession& s) {
    std::deque<WebMessage> batch;
    while (true) {
        {
            std::lock_guard<std::mutex> hold(s.queueLock);
            batch.swap(s.queue);
        }
        while (!batch.empty()) {
            WebMessage m = std::move(batch.front());
            batch.pop_front();
            if (!handle(s, m)) {
                // Whatever else was posted is answered as failed.
                std::lock_guard<std::mutex> hold(s.queueLock);
                s.accepting = false;
                for (WebMessage& rest : batch) answer(rest, WEB_FAILED);
                for (WebMessage& rest : s.queue) answer(rest, WEB_FAILED);
                s.queue.clear();
                answer(m, 0);
                return;
            }
        }
        s.stepping = true;
        netlib::webKit_step(s.web.kit);
        s.stepping = false;
        if (s.web.kit.started) {
            // Sleeps until a socket or timer needs attention, a message is
            // posted (the post wakes the wait) or the longest wait passes.
            std::lock_guard<std::mutex> hold(s.queueLock);
            if (!s.queue.empty()) continue;
        }
        if (s.web.kit.started) {
            netlib::webKit_wait(s.web.kit, kLongestWaitMs);
        } else {
            std::unique_lock<std::mutex> hold(s.queueLock);
            s.queueReady.wait_for(hold, std::chrono::milliseconds(kLongestWaitMs), [&] { return !s.queue.empty(); });
        }
    }
}

void webThread_main(WebSession& s) {
    // The library's outcome is kept, not reported: when it did not start,
    // every begin fails.  (No palette: this thread behaves as on a screen
    // of more than 8 bits, and the library opens no windows or dialogs.)
    netlib::webKit_start(s.web.kit);
    // Only from inside the step: nothing there walks the registered requests.
    s.web.kit.betweenWork = [&s] {
        if (s.stepping && s.beginsWaiting.load(std::memory_order_acquire) > 0) answerWaitingBegins(s);
    };
    s.running = true;
    s.started.release();
    webThread_loop(s);
    s.web.kit.betweenWork = nullptr;
    s.running = false;
}

}  // namespace

bool webThread_start(WebSession& session) {
    try {
        session.thread = std::thread(webThread_main, std::ref(session));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool webThread_post(WebSession& session, WebMessage message) {
    {
        std::lock_guard<std::mutex> hold(session.queueLock);
        if (!session.accepting) return false;
        if (message.id == kMsgBegin) session.beginsWaiting.fetch_add(1, std::memory_order_release);
        session.queue.push_back(std::move(message));
    }
    session.queueReady.notify_one();
    netlib::webKit_wakeup(session.web.kit);
    return true;
}

bool webThread_await(WebAnswer& answer, std::chrono::milliseconds wait) {
    // The thread answers within microseconds when it is awake: look for the
    // answer for a moment (giving the processor away meanwhile) before
    // sleeping on it.
    const auto until = std::chrono::steady_clock::now() + kAnswerSpin;
    do {
        if (answer.done.try_acquire()) return true;
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < until);
    return answer.done.try_acquire_for(wait);
}

std::shared_ptr<WebAnswer> webThread_ask(WebSession& session, WebMessage message, std::chrono::milliseconds wait) {
    auto answer = std::make_shared<WebAnswer>();
    message.answer = answer;
    if (!webThread_post(session, std::move(message))) return nullptr;
    if (!webThread_await(*answer, wait)) return nullptr;
    return answer;
}

}  // namespace pomerin
