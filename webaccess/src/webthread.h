// The web thread: the one thread that drives the protocol library.  The
// exported calls post it messages (begin 0x601, stop 0x602, shut down
// 0x603, get option 0x605, set option 0x606); the ones that need an answer
// wait for it with a time-out.  A begin is answered as soon as the thread
// is free, also between the pieces of a step over the running transfers.  Every message carries its own copy of the
// caller's arguments and its own answer, so a caller that gave up waiting
// leaves nothing behind that the thread could still write to.
#pragma once

#include "webrequest.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>

namespace pomerin {

enum WebMessageId : uint32_t {
    kMsgBegin = 0x601,
    kMsgStop = 0x602,
    kMsgShutDown = 0x603,
    kMsgGetOption = 0x605,
    kMsgSetOption = 0x606,
};

// How long the callers wait for the web thread.
inline constexpr std::chrono::milliseconds kStartWait{30000};
inline constexpr std::chrono::milliseconds kShutDownWait{30000};
inline constexpr std::chrono::milliseconds kRequestWait{10000};
// How long a caller looks for its answer before it sleeps on it.
inline constexpr std::chrono::microseconds kAnswerSpin{200};

struct WebAnswer {
    std::binary_semaphore done{0};
    int32_t result = WEB_FAILED;
    std::optional<std::string> value;  // of get option
};

struct WebMessage {
    explicit WebMessage(WebMessageId which, WebJob* forJob = nullptr) : id(which), job(forJob) {}
    WebMessageId id;
    WebJob* job = nullptr;
    std::shared_ptr<WebAnswer> answer;  // null when nobody waits
    BeginArgs begin;
    // A begin answered ahead of its turn (while the thread was busy with
    // transfers): its checked request, which its turn opens.
    bool prepared = false;
    int32_t preparedResult = WEB_FAILED;
    PreparedRequest request;
    int32_t protocol = 0;
    std::string key;
    std::optional<std::string> value;
};

// One run of the web thread, from webDlm_initialize to webDlm_unload.
struct WebSession {
    std::thread thread;
    std::binary_semaphore started{0};
    std::mutex queueLock;
    std::condition_variable queueReady;  // wakes the thread when the library did not start
    std::deque<WebMessage> queue;
    bool accepting = true;               // cleared by the thread as it ends
    std::atomic<bool> running{false};    // set once the library was started
    bool stepping = false;               // inside the library's step (the thread's own)
    // Begins posted and not yet answered: the step looks at the queue only
    // when some wait, so its frequent looks cost a load each.
    std::atomic<int> beginsWaiting{0};
    WebRequests web;
};

// Starts the thread of a new session: false when it cannot be created.
bool webThread_start(WebSession& session);
// Posts a message: false (and nothing posted) when the thread takes no
// more messages.
bool webThread_post(WebSession& session, WebMessage message);
// Waits up to wait for an answer: false when it did not come in time.
bool webThread_await(WebAnswer& answer, std::chrono::milliseconds wait);
// Posts and waits up to wait for the answer: the answer, or null when it
// was not posted or did not come in time.
std::shared_ptr<WebAnswer> webThread_ask(WebSession& session, WebMessage message, std::chrono::milliseconds wait);

}  // namespace pomerin
