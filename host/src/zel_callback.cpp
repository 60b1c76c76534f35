// dlmSystem_callZelFunction: a call into the application program that drives
// a module.  The stand-in logs the record, applies the answer a test queued
// (status word and answer bytes), or lets the test's call handler answer,
// and logs the record as answered.
#include "call_log.h"
#include "host_state.h"
#include "vennadok.h"

#include <cstring>

namespace {

constexpr const char* kFunction = "dlmSystem_callZelFunction";

void applyAnswer(vennadok::HostState& s, unsigned char* record) {
    auto it = s.answers.begin();
    while (it != s.answers.end() && it->function != kFunction) ++it;
    if (it == s.answers.end()) return;
    const size_t size = s.recordCopySize;
    if (!it->data.empty() && it->offset + it->data.size() <= size) {
        std::memcpy(record + it->offset, it->data.data(), it->data.size());
    }
    if (size >= sizeof(int32_t)) std::memcpy(record, &it->status, sizeof(int32_t));
    s.answers.erase(it);
}

}  // namespace

extern "C" int dlmSystem_callZelFunction(intptr_t word1, intptr_t word2, void* record) {
    vennadok::HostState& s = vennadok::hostState();
    auto* bytes = static_cast<unsigned char*>(record);
    VennadokTestCallHandler handler = nullptr;
    void* user = nullptr;
    size_t index = 0;
    size_t size = 0;
    {
        std::lock_guard guard(s.lock);
        size = bytes == nullptr ? 0 : s.recordCopySize;
        vennadok::RecordedCall& call = vennadok::logCall(s, kFunction, {word1, word2}, bytes, size);
        index = s.calls.size() - 1;
        handler = s.callHandler;
        user = s.callHandlerUser;
        if (handler == nullptr) {
            if (bytes != nullptr) applyAnswer(s, bytes);
            vennadok::finishCall(call, bytes, size);
            return 0;
        }
    }
    // The handler runs unlocked: it may call the host.
    handler(word1, word2, record, user);
    std::lock_guard guard(s.lock);
    if (index < s.calls.size()) vennadok::finishCall(s.calls[index], bytes, size);
    return 0;
}
