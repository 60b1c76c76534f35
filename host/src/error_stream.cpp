// operSys_getStderr: the host's error stream, which a test can capture in a
// memory stream that stays the same FILE for the life of the process.
#include "error_stream.h"
#include "host_state.h"
#include "vennadok.h"

namespace vennadok {

FILE* captureStream(HostState& s) {
    if (s.captureStream == nullptr) {
        s.captureStream = open_memstream(&s.captureBuffer, &s.captureSize);
    }
    return s.captureStream;
}

const char* capturedText(HostState& s) {
    FILE* stream = captureStream(s);
    if (stream == nullptr) return "";
    std::fflush(stream);
    if (s.captureStart > s.captureSize) s.captureStart = s.captureSize;
    s.stderrCopy.assign(s.captureBuffer + s.captureStart, s.captureSize - s.captureStart);
    return s.stderrCopy.c_str();
}

void clearCapturedText(HostState& s) {
    FILE* stream = captureStream(s);
    if (stream == nullptr) return;
    std::fflush(stream);
    s.captureStart = s.captureSize;
    s.stderrCopy.clear();
}

}  // namespace vennadok

extern "C" FILE* operSys_getStderr(void) {
    vennadok::HostState& s = vennadok::hostState();
    std::lock_guard guard(s.lock);
    if (!s.capture) return stderr;
    FILE* stream = vennadok::captureStream(s);
    return stream != nullptr ? stream : stderr;
}
