// w32lite: the state behind the message calls, shared by their source
// files: queues by thread, windows, classes, timers and the timer clock,
// all under one lock.  Window procedures and timer routines are called
// with the lock released.
#pragma once

#include "w32lite_message.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace w32lite {

struct MessageQueue {
    std::deque<MSG> posted;
    bool quit = false;
    int quitCode = 0;
    bool newInput = false;  // a message arrived since the owner last looked
    std::condition_variable changed;
};

struct WindowRecord {
    DWORD thread = 0;
    std::string className;
    HINSTANCE instance = nullptr;
    WNDPROC proc = nullptr;
    std::string title;
    bool visible = false;
    bool needsPaint = false;
    HMENU menu = nullptr;
    RECT rect{};
};

struct ClassRecord {
    WNDCLASSA fields{};
    std::string menuName;
};

struct TimerRecord {
    DWORD thread = 0;
    HWND window = nullptr;
    UINT_PTR id = 0;
    DWORD interval = 0;
    uint64_t due = 0;
    TIMERPROC routine = nullptr;
};

struct MessageState {
    std::mutex lock;
    std::map<DWORD, std::shared_ptr<MessageQueue>> queues;
    std::map<HWND, WindowRecord> windows;
    std::map<std::pair<HINSTANCE, std::string>, ClassRecord> classes;
    std::map<UINT_PTR, TimerRecord> timers;
    std::map<DWORD, HWND> captures;
    uintptr_t nextWindow = 0x10000;
    UINT_PTR nextTimer = 1;
    uint64_t clock = 0;
};

MessageState& messageState();

// The calling thread's queue, made when it has none (lock held).
MessageQueue& ownQueue(MessageState& s);
// Posts to a thread's queue (lock held): the queue, to be notified once
// the lock is released (notifyPosted); null when the thread has none.
std::shared_ptr<MessageQueue> postLocked(MessageState& s, DWORD thread, const MSG& message);
// Wakes the owner of a queue posted to (lock released).
void notifyPosted(const std::shared_ptr<MessageQueue>& queue);
// Wakes every queue's waiters (lock held).
void wakeAllLocked(MessageState& s);

}  // namespace w32lite
