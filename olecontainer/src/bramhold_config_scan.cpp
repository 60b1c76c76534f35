// Number scanners for configuration texts (see bramhold_config_scan.h).
#include "bramhold_config_scan.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace bramhold {

namespace {

// The cast matters because isspace is undefined for the negative values a plain char can have.
const char* skipBlanks(const char* text) {
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // The terminator also gives -1, which ends a scan at the end of the text.
    return -1;
}

}  // namespace

bool scanDecimal(const char* text, int32_t& value) {
    if (text == nullptr) return false;
    const char* p = skipBlanks(text);
    bool negative = false;
    // Takes one sign at most, so "+-5" fails at the digit check below.
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    int64_t v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + (*p - '0');
        // Tested after every digit, so v cannot overflow however long the text is. The bound is
        // 2147483648, one above INT32_MAX, to let "-2147483648" through; the check below turns
        // down the same digits without the minus.
        if (v > int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool scanHex(const char* text, int32_t& value) {
    if (text == nullptr) return false;
    const char* p = skipBlanks(text);
    int width = 8;
    // The prefix counts only with a hex digit behind it, so "0x" alone reads as the digit 0.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && hexDigit(p[2]) >= 0) {
        p += 2;
        width -= 2;
    }
    uint32_t v = 0;
    int digits = 0;
    // "123456789" stops after 0x12345678, and "0x12345678" gives 0x123456, since the prefix has
    // used up two of the eight places.
    for (; digits < width && hexDigit(*p) >= 0; ++p, ++digits) v = v * 16 + uint32_t(hexDigit(*p));
    if (digits == 0) return false;
    // The bit pattern is kept, so "ffffffff" gives -1.
    value = static_cast<int32_t>(v);
    return true;
}

bool scanDouble(const char* text, double& value) {
    if (text == nullptr) return false;
    const char* p = skipBlanks(text);
    char* end = nullptr;
    // strtod does not clear errno on success, so an old ERANGE would turn down a good number.
    errno = 0;
    const double v = std::strtod(p, &end);
    // "1e999" fails by ERANGE, while "inf" and "nan" do parse and are stopped by isfinite.
    if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace bramhold
