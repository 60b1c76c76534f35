// Capturing the module's printf output (see dbprobe_capture.h).
#include "dbprobe_capture.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace dbprobe {

// Swaps descriptor 1 for a temporary file and keeps a duplicate of the real output. start() comes
// first, drain() empties the file after each request, and the destructor puts descriptor 1 back.
bool PrintfCapture::start() {
    std::fflush(stdout);
    char name[] = "/tmp/dbprobe.XXXXXX";
    capture_ = mkstemp(name);
    if (capture_ < 0) return false;
    // The file has no name from here on and vanishes when its last descriptor closes.
    unlink(name);
    saved_ = dup(1);
    if (saved_ < 0 || dup2(capture_, 1) < 0) {
        if (saved_ >= 0) close(saved_);
        close(capture_);
        saved_ = capture_ = -1;
        return false;
    }
    real_ = fdopen(saved_, "w");
    return real_ != nullptr;
}

void PrintfCapture::drain(ProbeOutput& output) {
    if (capture_ < 0) return;
    std::fflush(stdout);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    off_t at = 0;
    while ((n = pread(capture_, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
    if (text.empty()) return;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        output.diagnostic("debug", text.substr(start, end - start));
        start = end + 1;
    }
    if (ftruncate(capture_, 0) != 0) return;
    // Truncating does not move the write position; without the rewind the next output would follow
    // a gap of NUL bytes.
    lseek(1, 0, SEEK_SET);
}

PrintfCapture::~PrintfCapture() {
    if (capture_ < 0) return;
    std::fflush(stdout);
    if (real_ != nullptr) std::fflush(real_);
    // Must come before the fclose, which closes saved_.
    dup2(saved_, 1);
    if (real_ != nullptr) std::fclose(real_);
    close(capture_);
}

}  // namespace dbprobe
