// The request headers of every transfer and the Basic authorisation line.
#include "webkit.h"

namespace pomerin::netlib {

std::list<std::string> webKit_defaultHeaders() {
    // "Expect:" with no value keeps libcurl from adding its own.
    return {"User-Agent: TavromesquinLink", "Accept: */*", "Expect:"};
}

std::string webKit_basicAuth(const std::string& credentials) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "Authorization: BASIC ";
    size_t i = 0;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(credentials[k]); };
    for (; i + 3 <= credentials.size(); i += 3) {
        const uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int shift : {18, 12, 6, 0}) out.push_back(kAlphabet[(v >> shift) & 63]);
    }
    const size_t rest = credentials.size() - i;
    if (rest > 0) {
        const uint32_t v = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

}  // namespace pomerin::netlib
