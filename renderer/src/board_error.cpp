// PPMerrno, its fixed messages and the silent error report.
#include "board_error.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace {

// The last board error is kept as a code and a text pointer, which refers either to a fixed
// message or to one shared buffer for formatted text. The fixed messages are indexed by code, so
// their order must match the BoardError values.
const char* const fixedMessages[] = {
    "No error (PPMerrno is 0)",
    "No communication descriptors left",
    "No circular buffer space left",
    "Duplicate name used for comm path",
    "Could not load executable file into PPM",
    "Received an unexpected response from APX",
    "APX returned an error while creating a process",
    "Error while reading configuration file",
    "Out of dynamic memory",
    "No communication path exists with specified name",
    "System call returned an error",
    "Unrecognized magic number in image header",
};

char occasionText[1024];

}  // namespace

BoardErrno PPMerrno = {PPMERR_NONE, fixedMessages[0]};

const char* ppmError_message(int code) {
    if (code < 0 || code >= static_cast<int>(std::size(fixedMessages))) return "";
    return fixedMessages[code];
}

void ppmError_set(int code, const char* format, ...) {
    PPMerrno.code = code;
    if (format == nullptr) {
        PPMerrno.text = ppmError_message(code);
        return;
    }
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut. Each formatted error overwrites the previous one, so a
    // kept text pointer shows the newer message, and no argument may point into this buffer.
    std::vsnprintf(occasionText, sizeof occasionText, format, args);
    va_end(args);
    PPMerrno.text = occasionText;
}

void ppmError_report(const char* /*prefix*/) {}
