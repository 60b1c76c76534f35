// The host's own text routines: case-blind compare, lowering in place and
// removing the blanks that pad a fixed-width field.
#include "vennadok.h"

#include <cctype>
#include <cstring>

extern "C" {

int strcmpi(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);  // null first
    const auto* p = reinterpret_cast<const unsigned char*>(a);
    const auto* q = reinterpret_cast<const unsigned char*>(b);
    for (;; ++p, ++q) {
        const int d = std::tolower(*p) - std::tolower(*q);
        if (d != 0 || *p == '\0') return d;
    }
}

char* strlwr(char* text) {
    if (text == nullptr) return text;
    for (char* p = text; *p != '\0'; ++p) {
        *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    }
    return text;
}

char* strpspc(char* text) {
    if (text == nullptr) return text;
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') --n;
    text[n] = '\0';
    return text;
}

}  // extern "C"
