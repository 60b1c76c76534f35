// The seam between the SQL code and the host's character routines, with
// the two helpers every reader of statement text needs: a character's
// length that never runs past the text, and a cut at a character boundary.
#include "sql_chars.h"

#include "sql_chars_host.h"

namespace {

const SqlCharRoutines* replaced = nullptr;

}  // namespace

const SqlCharRoutines& sqlChars() { return replaced != nullptr ? *replaced : sqlCharsHost(); }

void sqlChars_replace(const SqlCharRoutines* routines) { replaced = routines; }

size_t sqlChars_length(const char* p) {
    if (*p == '\0') return 1;
    const int n = sqlChars().charBytes(p);
    if (n <= 1) return 1;
    // A lead byte whose trail bytes are cut off by the end of the text is a
    // character of one byte.
    for (int i = 1; i < n; ++i) {
        if (p[i] == '\0') return 1;
    }
    return static_cast<size_t>(n);
}

void sqlChars_cut(char* text, size_t limit) {
    size_t at = 0;
    while (text[at] != '\0') {
        const size_t n = sqlChars_length(text + at);
        if (at + n > limit) break;
        at += n;
    }
    text[at] = '\0';
}
