// dlmSystem_callZelFunction: a call into the application program that drives
// a module.  The stand-in logs the record, applies the answer a test queued
// (status word and answer bytes) and logs the record as answered.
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
    std::lock_guard guard(s.lock);
    auto* bytes = static_cast<unsigned char*>(record);
    const size_t size = bytes == nullptr ? 0 : s.recordCopySize;
    vennadok::RecordedCall& call = vennadok::logCall(s, kFunction, {word1, word2}, bytes, size);
    if (bytes != nullptr) applyAnswer(s, bytes);
    vennadok::finishCall(call, bytes, size);
    return 0;
}
