// The host stand-in's own state: what tests set and what modules did to the
// host, kept in one place behind one lock (modules may call from their own
// threads).
#pragma once

#include "vennadok_test.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct RscOwner;

namespace vennadok {

// One logged host call; `view` points into the vectors beside it.
struct RecordedCall {
    std::string function;
    std::vector<unsigned char> before;
    std::vector<unsigned char> after;
    VennadokTestCall view{};
};

// An answer a test queued for the next call of a function.
struct ScriptedAnswer {
    std::string function;
    int32_t status = 0;
    size_t offset = 0;
    std::vector<unsigned char> data;
};

// The record size of the call-back record modules pass with service codes.
constexpr size_t kDefaultRecordCopySize = 588;

struct HostState {
    std::mutex lock;

    // Configuration: a set value, or nullopt for a variable hidden from the
    // process environment.
    std::map<std::string, std::optional<std::string>> config;

    // Heap.
    std::unordered_map<void*, size_t> liveBlocks;
    unsigned failCountdown = 0;
    size_t badFrees = 0;

    // Output.
    bool capture = false;
    std::vector<std::string> displayed;
    FILE* captureStream = nullptr;
    char* captureBuffer = nullptr;
    size_t captureSize = 0;
    size_t captureStart = 0;
    std::string stderrCopy;

    // Windows.
    void* kudrWindow = nullptr;

    // Call log and answers (deques: entries handed out stay in place).
    std::deque<RecordedCall> calls;
    size_t recordCopySize = kDefaultRecordCopySize;
    std::deque<ScriptedAnswer> answers;
    VennadokTestCallHandler callHandler = nullptr;
    void* callHandlerUser = nullptr;

    // Resource file of handle 0 (a tool-library handle, 0 = none), opened
    // for an owner of the manager's kept apart from the modules' files.
    int32_t hostResourceHandle = 0;
    RscOwner* hostResourceOwner = nullptr;

    // Full paths handed out by dlmSystem_getDLMPath, by module handle.
    std::map<void*, std::string> modulePaths;
};

// The one state of the process; never destroyed, so modules unloaded late
// (or their threads) can still call the host.
HostState& hostState();

// Runs f(state) under the state's lock and gives its result.
template <class F>
auto withHostState(F&& f) {
    HostState& s = hostState();
    std::lock_guard guard(s.lock);
    return f(s);
}

}  // namespace vennadok
