// Configuration variables and the getters bramholdUtil_getConfigInt,
// _getConfigDouble, _getConfigString and _getConfigIntArray.
#include "bramhold.h"
#include "bramhold_config_scan.h"
#include "bramhold_config_vars.h"

#include "dlmconfig.h"

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace bramhold {

// value must have room for kConfigValueSize characters, the size passed to the read below.
bool readConfigVariable(char* value, const char* section, const char* key) {
    // Names longer than 65 characters are cut, as the host's buffer was.
    char name[66];
    // Section "A" and key "B" give KV_BRAMHOLD_A_B; a null section leaves its place empty, as in
    // KV_BRAMHOLD__B.
    std::snprintf(name, sizeof name, "KV_BRAMHOLD_%s_%s", section == nullptr ? "" : section,
                  key == nullptr ? "" : key);
    return dlmConfig_read(value, name, kConfigValueSize) != 0;
}

namespace {

void copyCut(char* out, int32_t size, const char* text) {
    // size must be above 0, or the cast would make a huge limit; the callers check this first.
    const size_t n = std::min(std::strlen(text), static_cast<size_t>(size) - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

bool isTokenSeparator(char c) { return c == ' ' || c == ',' || c == '\t'; }

}  // namespace

}  // namespace bramhold

using bramhold::kConfigValueSize;
using bramhold::readConfigVariable;

extern "C" {

int bramholdUtil_getConfigInt(int32_t* out, const char* section, const char* key, int32_t defaultValue) {
    if (out == nullptr) return 1;
    char value[kConfigValueSize];
    int32_t v = 0;
    // A variable that is there but does not start with a number in range is treated like a missing
    // one: default and 1. "12abc" reads as 12.
    if (readConfigVariable(value, section, key) && bramhold::scanDecimal(value, v)) {
        *out = v;
        return 0;
    }
    *out = defaultValue;
    return 1;
}

int bramholdUtil_getConfigDouble(double* out, const char* section, const char* key, double defaultValue) {
    if (out == nullptr) return 1;
    char value[kConfigValueSize];
    double v = 0;
    // Overflowing or non-finite text falls through to the default as well.
    if (readConfigVariable(value, section, key) && bramhold::scanDouble(value, v)) {
        *out = v;
        return 0;
    }
    *out = defaultValue;
    return 1;
}

int bramholdUtil_getConfigString(char* out, int32_t size, const char* section, const char* key,
                                 const char* defaultValue) {
    char value[kConfigValueSize];
    if (readConfigVariable(value, section, key)) {
        // With a null out or no room nothing is copied, yet 0 still tells the caller that the
        // variable exists.
        if (out != nullptr && size > 0) bramhold::copyCut(out, size, value);
        return 0;
    }
    // With a null default, out keeps what it held before.
    if (out != nullptr && size > 0 && defaultValue != nullptr) bramhold::copyCut(out, size, defaultValue);
    return 1;
}

int bramholdUtil_getConfigIntArray(int32_t* out, const char* section, const char* key, int32_t count, ...) {
    if (count < 0) count = 0;
    va_list defaults;
    va_start(defaults, count);
    // The defaults go in first, so elements that the text does not reach keep them. The caller
    // must pass count of them, each as an int.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t v = va_arg(defaults, int32_t);
        if (out != nullptr) out[i] = v;
    }
    va_end(defaults);
    if (out == nullptr) return 1;

    static std::mutex scanLock;  // made on the first call
    std::lock_guard guard(scanLock);
    char value[kConfigValueSize];
    // With a count of 0 nothing was asked for, so even a missing variable gives 0.
    if (!readConfigVariable(value, section, key)) return count > 0 ? 1 : 0;
    int32_t stored = 0;
    const char* p = value;
    // Runs of separators count as one, so "4,,5" holds two numbers. Tokens beyond count are not
    // looked at.
    while (stored < count) {
        while (*p != '\0' && bramhold::isTokenSeparator(*p)) ++p;
        if (*p == '\0') break;
        const char* end = p;
        while (*end != '\0' && !bramhold::isTokenSeparator(*end)) ++end;
        const std::string token(p, end);
        int32_t v = 0;
        // A bad token ends the scan but keeps what came before: "4, x, 7" over the defaults 1, 2,
        // 3 leaves 4, 2, 3 and returns 1.
        if (!bramhold::scanDecimal(token.c_str(), v)) return 1;
        out[stored++] = v;
        p = end;
    }
    // Too few numbers also give 1: "4 5" for a count of 3 sets two elements and leaves the third
    // at its default.
    return stored < count ? 1 : 0;
}

}  // extern "C"
