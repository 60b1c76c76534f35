// The host's console printer and message line: each call is logged with its
// formatted text and shown on the host's screen (its error stream).
#include "call_log.h"
#include "host_state.h"
#include "ole_host_state.h"
#include "vennadok.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

std::string formatText(const char* format, va_list args) {
    if (format == nullptr) return {};
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (n <= 0) return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
    return text;
}

void logText(const char* function, std::initializer_list<intptr_t> words, const std::string& text) {
    vennadok::withHostState([&](vennadok::HostState& s) {
        vennadok::logCall(s, function, words, reinterpret_cast<const unsigned char*>(text.c_str()),
                          text.size() + 1);
    });
}

}  // namespace

extern "C" {

int hostConsole_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatText(format, args);
    va_end(args);
    logText("hostConsole_printf", {}, text);
    std::fputs(text.c_str(), operSys_getStderr());
    return static_cast<int>(text.size());
}

int zelOutput_printf(int field, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatText(format, args);
    va_end(args);
    logText("zelOutput_printf", {field}, text);
    vennadok::showOnScreen("message: ", text.c_str());
    return static_cast<int>(text.size());
}

void zelOutput_error(const char* text) {
    const std::string shown = text == nullptr ? "" : text;
    logText("zelOutput_error", {}, shown);
    vennadok::showOnScreen("message: ", shown.c_str());
}

}  // extern "C"
