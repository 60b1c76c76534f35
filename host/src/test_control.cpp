// The vennadokTest_* calls: tests set the host's answers and read what the
// modules did to it.
#include "error_stream.h"
#include "host_state.h"
#include "ole_host_state.h"
#include "ole_internal_data.h"
#include "vennadok_test.h"

using vennadok::HostState;
using vennadok::withHostState;

extern "C" {

void vennadokTest_reset(void) {
    vennadokTest_setHostResourceFile(nullptr);
    withHostState([](HostState& s) {
        s.config.clear();
        s.failCountdown = 0;
        s.badFrees = 0;
        s.capture = false;
        s.displayed.clear();
        vennadok::clearCapturedText(s);
        s.kudrWindow = nullptr;
        s.calls.clear();
        s.recordCopySize = vennadok::kDefaultRecordCopySize;
        s.answers.clear();
    });
    vennadok::resetOleHostState();
    vennadok::resetInternalData();
}

int vennadokTest_setConfig(const char* name, const char* value) {
    if (name == nullptr) return 1;
    withHostState([&](HostState& s) {
        if (value == nullptr) {
            s.config.erase(name);
        } else {
            s.config[name] = value;
        }
    });
    return 0;
}

int vennadokTest_unsetConfig(const char* name) {
    if (name == nullptr) return 1;
    withHostState([&](HostState& s) { s.config[name] = std::nullopt; });
    return 0;
}

void vennadokTest_setCapture(int on) {
    withHostState([&](HostState& s) { s.capture = on != 0; });
}

size_t vennadokTest_displayedErrorCount(void) {
    return withHostState([](HostState& s) { return s.displayed.size(); });
}

const char* vennadokTest_displayedError(size_t index) {
    return withHostState([&](HostState& s) {
        return index < s.displayed.size() ? s.displayed[index].c_str() : nullptr;
    });
}

const char* vennadokTest_stderrText(void) { return withHostState(vennadok::capturedText); }

void vennadokTest_clearStderr(void) { withHostState(vennadok::clearCapturedText); }

size_t vennadokTest_liveBlocks(void) {
    return withHostState([](HostState& s) { return s.liveBlocks.size(); });
}

int vennadokTest_isLiveBlock(const void* block) {
    return withHostState([&](HostState& s) {
        return s.liveBlocks.count(const_cast<void*>(block)) != 0 ? 1 : 0;
    });
}

int vennadokTest_freeHostBlock(void* block) {
    if (vennadokTest_isLiveBlock(block) == 0) return 1;
    dlmSystem_zelFree(block);
    return 0;
}

void vennadokTest_failAllocation(unsigned n) {
    withHostState([&](HostState& s) { s.failCountdown = n; });
}

size_t vennadokTest_badFrees(void) {
    return withHostState([](HostState& s) { return s.badFrees; });
}

void vennadokTest_setKudrWindow(void* window) {
    withHostState([&](HostState& s) { s.kudrWindow = window; });
}

size_t vennadokTest_callCount(void) {
    return withHostState([](HostState& s) { return s.calls.size(); });
}

const VennadokTestCall* vennadokTest_call(size_t index) {
    return withHostState([&](HostState& s) -> const VennadokTestCall* {
        return index < s.calls.size() ? &s.calls[index].view : nullptr;
    });
}

void vennadokTest_clearCalls(void) {
    withHostState([](HostState& s) { s.calls.clear(); });
}

void vennadokTest_setRecordCopySize(size_t size) {
    withHostState([&](HostState& s) { s.recordCopySize = size; });
}

int vennadokTest_scriptAnswer(const char* function, int32_t status, size_t offset, const void* data,
                              size_t length) {
    if (function == nullptr || (data == nullptr && length != 0)) return 1;
    return withHostState([&](HostState& s) {
        if (offset > s.recordCopySize || length > s.recordCopySize - offset) return 1;
        vennadok::ScriptedAnswer& answer = s.answers.emplace_back();
        answer.function = function;
        answer.status = status;
        answer.offset = offset;
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (length != 0) answer.data.assign(bytes, bytes + length);
        return 0;
    });
}

}  // extern "C"
