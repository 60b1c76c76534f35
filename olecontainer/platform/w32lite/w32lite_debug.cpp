// w32lite: the debugger and message-box recorders and the stand-in
// debugger on a file descriptor (see w32lite_debug.h).
#include "w32lite_debug.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

struct DebugRecords {
    std::mutex lock;
    bool recording = false;
    std::string text;
    size_t breaks = 0;
    std::vector<std::pair<std::string, std::string>> boxes;
    std::vector<UINT> styles;
    std::vector<HWND> owners;
    // The stand-in debugger: -2 = not looked up yet, -1 = none.
    int debuggerFd = -2;
    bool atLineStart = true;
};

DebugRecords& records() {
    static DebugRecords r;
    return r;
}

int debuggerFd(DebugRecords& r) {
    if (r.debuggerFd == -2) {
        r.debuggerFd = -1;
        const char* value = std::getenv("W32LITE_DEBUGGER_FD");
        char* end = nullptr;
        const long fd = value != nullptr ? std::strtol(value, &end, 10) : -1;
        if (value != nullptr && *end == '\0' && fd >= 0 && fd < 1024 && ::fcntl(int(fd), F_GETFD) != -1) {
            r.debuggerFd = int(fd);
        }
    }
    return r.debuggerFd;
}

void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += size_t(n);
    }
}

}  // namespace

void OutputDebugStringA(LPCSTR text) {
    if (text == nullptr) return;
    DebugRecords& r = records();
    std::lock_guard guard(r.lock);
    if (r.recording) r.text += text;
    const int fd = debuggerFd(r);
    if (fd < 0) return;
    std::string shown;
    for (const char* p = text; *p != '\0'; ++p) {
        if (r.atLineStart) shown += "trace: ";
        shown += *p;
        r.atLineStart = *p == '\n';
    }
    writeAll(fd, shown);
}

void DebugBreak() {
    DebugRecords& r = records();
    std::lock_guard guard(r.lock);
    ++r.breaks;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    DebugRecords& r = records();
    std::lock_guard guard(r.lock);
    if (r.recording) {
        r.boxes.emplace_back(caption == nullptr ? "" : caption, text == nullptr ? "" : text);
        r.styles.push_back(type);
        r.owners.push_back(owner);
    }
    return IDOK;
}

namespace w32lite {

void recordDebugOutput(bool on) {
    DebugRecords& r = records();
    std::lock_guard guard(r.lock);
    r.recording = on;
}

std::string debugOutputText() {
    DebugRecords& r = records();
    std::lock_guard guard(r.lock);
    return r.text;
}

size_t debugBreakCount() {
    DebugRecords& r = records();
    std::lock_guard guard(r.lock);
    return r.breaks;
}

std::vector<std::pair<std::string, std::string>> messageBoxes() {
    DebugRecords& r = records();
    std::lock_guard guard(r.lock);
    return r.boxes;
}

void clearDebugRecords() {
    DebugRecords& r = records();
    std::lock_guard guard(r.lock);
    r.text.clear();
    r.breaks = 0;
    r.boxes.clear();
    r.styles.clear();
    r.owners.clear();
}

std::vector<UINT> messageBoxStyles() {
    DebugRecords& r = records();
    std::lock_guard guard(r.lock);
    return r.styles;
}

std::vector<HWND> messageBoxOwners() {
    DebugRecords& r = records();
    std::lock_guard guard(r.lock);
    return r.owners;
}

}  // namespace w32lite
