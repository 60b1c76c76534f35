// Host texts used as printf formats around names.
#include "bramhold_host_text.h"

#include <cstdio>

namespace bramhold {

bool safeNameFormat(const char* text, int maxNames) {
    int names = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            ++p;
        } else if (p[1] == 's') {
            ++names;
            ++p;
        } else {
            return false;
        }
    }
    return names <= maxNames;
}

std::string formatHostText(const char* text, const std::vector<std::string>& names, size_t size) {
    if (text == nullptr || size == 0) return {};
    std::vector<char> out(size);
    const int maxNames = int(names.size());
    if (maxNames <= 2 && safeNameFormat(text, maxNames)) {
        const char* a = maxNames > 0 ? names[0].c_str() : "";
        const char* b = maxNames > 1 ? names[1].c_str() : "";
        std::snprintf(out.data(), size, text, a, b);
    } else {
        std::snprintf(out.data(), size, "%s", text);
    }
    return out.data();
}

}  // namespace bramhold
