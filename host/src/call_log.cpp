// The host's call log (see call_log.h).
#include "call_log.h"

namespace vennadok {

namespace {
// Off: calls are not kept (a long run would fill memory); they go to a
// scratch entry, under the state's lock like the log itself.
bool g_logging = true;
RecordedCall g_scratch;
}  // namespace

void setCallLogging(bool on) { g_logging = on; }

RecordedCall& logCall(HostState& s, const char* function, std::initializer_list<intptr_t> words,
                      const unsigned char* data, size_t size) {
    if (!g_logging) return g_scratch;
    RecordedCall& call = s.calls.emplace_back();
    call.function = function;
    size_t i = 0;
    for (intptr_t w : words) {
        if (i == std::size(call.view.words)) break;
        call.view.words[i++] = w;
    }
    if (data != nullptr) call.before.assign(data, data + size);
    finishCall(call, data, size);
    return call;
}

void finishCall(RecordedCall& call, const unsigned char* data, size_t size) {
    if (data != nullptr) call.after.assign(data, data + size);
    call.view.function = call.function.c_str();
    call.view.before = call.before.empty() ? nullptr : call.before.data();
    call.view.after = call.after.empty() ? nullptr : call.after.data();
    call.view.size = data == nullptr ? 0 : size;
}

void logWords(const char* function, std::initializer_list<intptr_t> words) {
    withHostState([&](HostState& s) { logCall(s, function, words, nullptr, 0); });
}

}  // namespace vennadok
