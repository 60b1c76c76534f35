// The host's character routines, in place until the host library offers
// its own: ASCII classes and folding, and two-byte characters led by the
// bytes 0x81-0x9F and 0xE0-0xFC while the double-byte switch is on.
#include "sql_chars_host.h"

#include <cctype>

namespace {

bool doubleByte = false;

bool isLead(unsigned char c) { return doubleByte && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)); }

int charBytes(const char* p) { return isLead(static_cast<unsigned char>(*p)) ? 2 : 1; }

void fold(char* text, int (*change)(int)) {
    for (char* p = text; *p != '\0';) {
        const int n = charBytes(p);
        if (n == 1) {
            *p = static_cast<char>(change(static_cast<unsigned char>(*p)));
            ++p;
        } else {
            for (int i = 0; i < n && *p != '\0'; ++i) ++p;
        }
    }
}

void foldName(char* text) { fold(text, ::toupper); }

int compare(const char* a, const char* b) {
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    const auto* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        const int d = std::toupper(*p) - std::toupper(*q);
        if (d != 0 || *p == '\0') return d;
    }
}

int isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
int isLetter(int c) { return c < 0x80 && std::isalpha(c); }
int isDigit(int c) { return c >= '0' && c <= '9'; }
int isLetterOrDigit(int c) { return isLetter(c) || isDigit(c); }

const SqlCharRoutines routines{compare, foldName, isBlank, isLetter, isDigit, isLetterOrDigit, charBytes};

}  // namespace

const SqlCharRoutines& sqlCharsHost() { return routines; }

void sqlCharsHost_setDoubleByte(int on) { doubleByte = on != 0; }
