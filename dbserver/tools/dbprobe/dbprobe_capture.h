// The module's printf output (SQL debug printing) kept off dbprobe's
// stdout: file descriptor 1 points at a temporary file while dbprobe writes
// its own lines to a duplicate of the real standard output; after each
// request the captured lines go to stderr as "debug" lines.
#pragma once

#include "dbprobe_output.h"

#include <cstdio>

namespace dbprobe {

class PrintfCapture {
public:
    PrintfCapture() = default;
    ~PrintfCapture();
    PrintfCapture(const PrintfCapture&) = delete;
    PrintfCapture& operator=(const PrintfCapture&) = delete;

    // Redirects descriptor 1; false (nothing changed) when it cannot.
    bool start();
    // The real standard output, for dbprobe's own lines.
    FILE* realStdout() const { return real_; }
    // Flushes stdout and writes every captured line as a "debug" line
    // (a last line without LF too), then empties the file.
    void drain(ProbeOutput& output);

private:
    int saved_ = -1;    // the real standard output
    int capture_ = -1;  // the temporary file
    FILE* real_ = nullptr;
};

}  // namespace dbprobe
