// Handing a file name back in a caller's ZEL_MAXPATH-byte buffer.
#pragma once

#include "vennadok.h"

#include <cstring>
#include <string_view>

namespace vennadok {

// Copies text into out (may be null); false, with out emptied, when it does
// not fit with its NUL.
inline bool copyFileResult(char* out, std::string_view text) {
    if (text.size() >= ZEL_MAXPATH) {
        if (out != nullptr) out[0] = '\0';
        return false;
    }
    if (out != nullptr) {
        std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\0';
    }
    return true;
}

}  // namespace vennadok
