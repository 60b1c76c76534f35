// gdilite: code pages 1252 (own table of 0x80-0x9F) and 932 (through the C
// library's converter), the process's ANSI code page and its lead bytes.
#include "gdilite_codepage.h"

#include <atomic>
#include <cstring>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

// Atomic, because the conversions and the lead-byte test read it without a lock; CP_ACP means
// whatever it holds at the moment of the call.
std::atomic<UINT> g_ansiCodePage{1252};

// Windows-1252 0x80-0x9F; 0 for the five bytes it leaves undefined, which
// stand for the control characters of their own value.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void decode1252(const uint8_t* bytes, size_t n, std::vector<uint16_t>& out) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = bytes[i];
        const uint16_t c = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
        // A table entry of 0 falls back to the byte itself, so 0x81 becomes U+0081 and a zero byte
        // stays zero.
        out.push_back(c != 0 ? c : b);
    }
}

bool decode932(const uint8_t* bytes, size_t n, std::vector<uint16_t>& out) {
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::string in(reinterpret_cast<const char*>(bytes), n);
    // Four output bytes for each input byte leave room even for a surrogate pair from a two-byte
    // character, so the single iconv call below does not run out of space.
    std::vector<char> buffer(n * 4 + 4);
    char* from = in.data();
    size_t fromLeft = n;
    char* to = buffer.data();
    size_t toLeft = buffer.size();
    const size_t done = iconv(cd, &from, &fromLeft, &to, &toLeft);
    iconv_close(cd);
    // An invalid sequence, or a lead byte with nothing after it, fails the whole conversion; out
    // is still untouched then, since units are appended only below.
    if (done == size_t(-1) || fromLeft != 0) return false;
    const size_t units = (buffer.size() - toLeft) / 2;
    for (size_t i = 0; i < units; ++i) {
        // Characters past 16 bits come as surrogate pairs, as on Windows.
        out.push_back(uint16_t(uint8_t(buffer[2 * i]) | uint8_t(buffer[2 * i + 1]) << 8));
    }
    return true;
}

}  // namespace

namespace gdilite {

bool setAnsiCodePage(UINT codePage) {
    if (codePage != 1252 && codePage != 932) return false;
    g_ansiCodePage = codePage;
    return true;
}

UINT ansiCodePage() { return g_ansiCodePage.load(); }

}  // namespace gdilite

BOOL IsDBCSLeadByte(uint8_t byte) {
    if (gdilite::ansiCodePage() != 932) return FALSE;
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC) ? TRUE : FALSE;
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* text, int count, uint16_t* wide, int wideCount) {
    if (text == nullptr || count < -1 || wideCount < 0 || (wideCount > 0 && wide == nullptr)) return 0;
    // With -1 the terminating zero is converted and counted too: "ab" gives 3, while a count of 2
    // gives 2 and no terminator.
    const size_t n = count == -1 ? std::strlen(text) + 1 : size_t(count);
    if (codePage == CP_ACP) codePage = gdilite::ansiCodePage();
    std::vector<uint16_t> out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    if (codePage == 1252) {
        decode1252(bytes, n, out);
    } else if (codePage != 932 || !decode932(bytes, n, out)) {
        return 0;
    }
    if (wideCount == 0) return int(out.size());
    // Too small a buffer gets nothing rather than a truncated text, and the result is the same 0
    // as for a failed conversion.
    if (out.size() > size_t(wideCount)) return 0;
    if (!out.empty()) std::memcpy(wide, out.data(), out.size() * sizeof(uint16_t));
    return int(out.size());
}
