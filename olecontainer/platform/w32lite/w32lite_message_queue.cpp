// w32lite: thread message queues: posting, taking (posted, then WM_PAINT,
// then WM_TIMER), PostQuitMessage, MsgWaitForMultipleObjects, and the end
// of a thread's messages.
#include "w32lite_message_state.h"
#include "w32lite_thread.h"

#include <chrono>

namespace w32lite {

MessageState& messageState() {
    static MessageState s;
    return s;
}

void endThreadMessages();

namespace {

// Drops the thread's queue when a thread that made one ends.
struct QueueOwner {
    bool made = false;
    ~QueueOwner() {
        if (made) endThreadMessages();
    }
};
thread_local QueueOwner t_queueOwner;

bool inRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// The next message for the calling thread, if any (lock held).
bool takeLocked(MessageState& s, MessageQueue& q, MSG* out, HWND window, UINT first, UINT last, bool remove) {
    const DWORD self = GetCurrentThreadId();
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if ((window == nullptr || it->hwnd == window) && inRange(it->message, first, last)) {
            *out = *it;
            if (remove) q.posted.erase(it);
            return true;
        }
    }
    if (q.quit && inRange(WM_QUIT, first, last)) {
        *out = MSG{nullptr, WM_QUIT, WPARAM(q.quitCode), 0, DWORD(s.clock), {0, 0}};
        if (remove) q.quit = false;
        return true;
    }
    if (inRange(WM_PAINT, first, last)) {
        for (auto& [handle, w] : s.windows) {
            if (w.thread == self && w.needsPaint && (window == nullptr || handle == window)) {
                *out = MSG{handle, WM_PAINT, 0, 0, DWORD(s.clock), {0, 0}};
                return true;
            }
        }
    }
    if (inRange(WM_TIMER, first, last)) {
        for (auto& [id, t] : s.timers) {
            if (t.thread == self && t.due <= s.clock && (window == nullptr || t.window == window)) {
                *out = MSG{t.window, WM_TIMER, t.id, LPARAM(reinterpret_cast<uintptr_t>(t.routine)),
                           DWORD(s.clock), {0, 0}};
                if (remove) t.due = s.clock + t.interval;
                return true;
            }
        }
    }
    return false;
}

}  // namespace

MessageQueue& ownQueue(MessageState& s) {
    auto& q = s.queues[GetCurrentThreadId()];
    if (!q) {
        q = std::make_shared<MessageQueue>();
        t_queueOwner.made = true;
    }
    return *q;
}

std::shared_ptr<MessageQueue> postLocked(MessageState& s, DWORD thread, const MSG& message) {
    auto it = s.queues.find(thread);
    if (it == s.queues.end()) return nullptr;
    it->second->posted.push_back(message);
    it->second->newInput = true;
    return it->second;
}

void notifyPosted(const std::shared_ptr<MessageQueue>& queue) {
    // Outside the lock, so that the woken thread does not wait for it; the
    // reference keeps the queue's condition alive.
    if (queue) queue->changed.notify_all();
}

void wakeAllLocked(MessageState& s) {
    for (auto& [thread, q] : s.queues) q->changed.notify_all();
}

void wakeMessageWaiters() {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    wakeAllLocked(s);
}

void endThreadMessages() {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    const DWORD self = GetCurrentThreadId();
    s.queues.erase(self);
    std::erase_if(s.windows, [&](const auto& w) { return w.second.thread == self; });
    std::erase_if(s.timers, [&](const auto& t) { return t.second.thread == self; });
    s.captures.erase(self);
    t_queueOwner.made = false;
}

bool threadHasQueue(DWORD threadId) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    return s.queues.count(threadId) != 0;
}

void advanceTimerClock(DWORD milliseconds) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    s.clock += milliseconds;
    wakeAllLocked(s);
}

DWORD timerClock() {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    return DWORD(s.clock);
}

size_t liveTimerCount() {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    return s.timers.size();
}

}  // namespace w32lite

using w32lite::MessageState;
using w32lite::messageState;

BOOL SetMessageQueue(int) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    w32lite::ownQueue(s);
    return TRUE;
}

BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    auto& q = w32lite::ownQueue(s);
    q.newInput = false;
    return w32lite::takeLocked(s, q, message, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
    MessageState& s = messageState();
    std::unique_lock guard(s.lock);
    // The queue stays alive while its owner waits on it.
    auto& queue = w32lite::ownQueue(s);
    for (;;) {
        queue.newInput = false;
        if (w32lite::takeLocked(s, queue, message, window, first, last, true)) {
            return message->message == WM_QUIT ? FALSE : TRUE;
        }
        queue.changed.wait(guard);
    }
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageState& s = messageState();
    std::shared_ptr<w32lite::MessageQueue> queue;
    {
        std::lock_guard guard(s.lock);
        queue = w32lite::postLocked(s, threadId, MSG{nullptr, message, wParam, lParam, DWORD(s.clock), {0, 0}});
    }
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    w32lite::notifyPosted(queue);
    return TRUE;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageState& s = messageState();
    std::shared_ptr<w32lite::MessageQueue> queue;
    {
        std::lock_guard guard(s.lock);
        auto it = s.windows.find(window);
        if (it == s.windows.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        queue = w32lite::postLocked(s, it->second.thread, MSG{window, message, wParam, lParam, DWORD(s.clock), {0, 0}});
    }
    if (!queue) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    w32lite::notifyPosted(queue);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    MessageState& s = messageState();
    std::lock_guard guard(s.lock);
    auto& q = w32lite::ownQueue(s);
    q.quit = true;
    q.quitCode = exitCode;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD) {
    if (waitAll || (count > 0 && handles == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<std::shared_ptr<W32Object>> objects;
    for (DWORD i = 0; i < count; ++i) {
        objects.push_back(w32lite::findHandle(handles[i]));
        if (!objects.back()) return WAIT_FAILED;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    MessageState& s = messageState();
    std::unique_lock guard(s.lock);
    auto& queue = w32lite::ownQueue(s);
    for (;;) {
        for (DWORD i = 0; i < count; ++i) {
            if (objects[i]->poll()) return WAIT_OBJECT_0 + i;
        }
        if (queue.newInput) {
            queue.newInput = false;
            return WAIT_OBJECT_0 + count;
        }
        if (milliseconds == INFINITE) {
            queue.changed.wait(guard);
        } else if (queue.changed.wait_until(guard, deadline) == std::cv_status::timeout) {
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->poll()) return WAIT_OBJECT_0 + i;
            }
            return WAIT_TIMEOUT;
        }
    }
}
