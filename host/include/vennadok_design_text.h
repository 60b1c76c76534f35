/* Texts in the design lines that olecvt writes and the host stand-in loads
 * and saves (C++ only): 16-bit characters as a JSON string in UTF-8, with
 * '"' and '\' escaped and control characters as \u escapes. One definition,
 * so that both write the same text. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

inline std::string vennadokDesign_jsonText(const uint16_t* text, size_t length) {
    std::string out = "\"";
    for (size_t i = 0; i < length; ++i) {
        const uint16_t c = text[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out + "\"";
}
