// The seam between the SQL code and the host's character routines, with
// the two helpers every reader of statement text needs: a character's
// length that never runs past the text, and a cut at a character boundary.
#include "sql_chars.h"

#include "sql_chars_host.h"

#include <cstdint>
#include <cstring>

namespace {

const SqlCharRoutines* replaced = nullptr;

// For each byte value two bits a class: asked, and the answer.
uint8_t classes[256];

bool ask(unsigned char c, int bit, int (*SqlCharRoutines::*test)(int)) {
    const uint8_t asked = static_cast<uint8_t>(1u << (2 * bit));
    const uint8_t yes = static_cast<uint8_t>(asked << 1);
    if ((classes[c] & asked) == 0) {
        classes[c] = static_cast<uint8_t>(classes[c] | asked | ((sqlChars().*test)(c) != 0 ? yes : 0));
    }
    return (classes[c] & yes) != 0;
}

}  // namespace

void sqlChars_forgetClasses() { std::memset(classes, 0, sizeof classes); }

bool sqlChars_isBlank(unsigned char c) { return ask(c, 0, &SqlCharRoutines::isBlank); }
bool sqlChars_isLetter(unsigned char c) { return ask(c, 1, &SqlCharRoutines::isLetter); }
bool sqlChars_isDigit(unsigned char c) { return ask(c, 2, &SqlCharRoutines::isDigit); }
bool sqlChars_isLetterOrDigit(unsigned char c) { return ask(c, 3, &SqlCharRoutines::isLetterOrDigit); }

const SqlCharRoutines& sqlChars() { return replaced != nullptr ? *replaced : sqlCharsHost(); }

void sqlChars_replace(const SqlCharRoutines* routines) {
    replaced = routines;
    sqlChars_forgetClasses();
}

size_t sqlChars_length(const char* p) {
    if (static_cast<unsigned char>(*p) < 0x80) return 1;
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
