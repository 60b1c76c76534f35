// The board's error word PPMerrno: the code of the last failure and its
// text, with the fixed messages of the codes, and the board's error report.
#pragma once

struct BoardErrno {
    int code;
    const char* text;
};

// Board error codes.
enum BoardError {
    PPMERR_NONE = 0,
    PPMERR_NO_DESCRIPTORS = 1,
    PPMERR_NO_BUFFER_SPACE = 2,
    PPMERR_DUPLICATE_PATH = 3,
    PPMERR_LOAD = 4,
    PPMERR_APX_RESPONSE = 5,
    PPMERR_APX_CREATE = 6,
    PPMERR_CONFIG = 7,
    PPMERR_MEMORY = 8,
    PPMERR_NO_PATH = 9,
    PPMERR_SYSTEM_CALL = 10,
    PPMERR_MAGIC = 11,
};

extern BoardErrno PPMerrno;

// The fixed message of a code ("" for one the board does not know).
const char* ppmError_message(int code);
// Stores code with the text of the occasion (printf form); a null format
// takes the code's fixed message.
void ppmError_set(int code, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The board's report of the current error under a caller's prefix: in this
// module it prints nothing.
void ppmError_report(const char* prefix);
