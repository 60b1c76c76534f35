// The host's dialogs as the OLE container uses them: finding a dialog by id,
// user messages, and the completion bar (dialog -400).  Each call is logged.
#include "call_log.h"
#include "host_state.h"
#include "ole_host_state.h"
#include "vennadok.h"

#include <string>

namespace {

constexpr int kCompletionBarDialog = -400;
constexpr int kOpenCompletionBar = -10601;

void logCall(const char* function, std::initializer_list<intptr_t> words, const void* data,
             size_t size) {
    vennadok::withHostState([&](vennadok::HostState& s) {
        vennadok::logCall(s, function, words, static_cast<const unsigned char*>(data), size);
    });
}

// The stub behind a dialog handle the host gave out, or null.
const vennadok::DialogStub* knownDialog(void* dialog) {
    vennadok::OleHostState& s = vennadok::oleHostState();
    std::lock_guard guard(s.lock);
    for (const auto& [id, stub] : s.dialogs) {
        if (&stub == dialog) return &stub;
    }
    return nullptr;
}

}  // namespace

extern "C" {

void* zelDialog_find(int id, int which) {
    logCall("zelDialog_find", {id, which}, nullptr, 0);
    vennadok::OleHostState& s = vennadok::oleHostState();
    std::lock_guard guard(s.lock);
    auto it = s.dialogs.find(id);
    return it != s.dialogs.end() && it->second.present ? &it->second : nullptr;
}

int zelDialog_hookDialogSendUserMsg(void* dialog, int message, void* data) {
    // The two-word blocks modules pass are logged as they were passed.
    logCall("zelDialog_hookDialogSendUserMsg",
            {reinterpret_cast<intptr_t>(dialog), message, reinterpret_cast<intptr_t>(data)}, data,
            data == nullptr ? 0 : 2 * sizeof(int32_t));
    const vennadok::DialogStub* stub = knownDialog(dialog);
    if (stub != nullptr && stub->id == kCompletionBarDialog && message == kOpenCompletionBar) {
        vennadok::showOnScreen("bar: ", "open");
    }
    return 0;
}

int zelDialog_updateCompletionBar(void* bar, const char* text, int percent) {
    const std::string shown = text == nullptr ? "" : text;
    logCall("zelDialog_updateCompletionBar", {reinterpret_cast<intptr_t>(bar), percent},
            shown.c_str(), shown.size() + 1);
    vennadok::showOnScreen("bar: ", std::to_string(percent).c_str());
    return 0;
}

int zelDialog_closeCompletionBar(void* bar) {
    logCall("zelDialog_closeCompletionBar", {reinterpret_cast<intptr_t>(bar)}, nullptr, 0);
    vennadok::showOnScreen("bar: ", "close");
    return 0;
}

}  // extern "C"
