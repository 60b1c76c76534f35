// Fuzz target: text over arbitrary bytes: both code pages' conversions, a
// stroked-text path of the bytes, and the bytes as a standard metafile
// translated with stroked text and code page 932 (first byte odd) or as
// host text under code page 1252.
#include "bramhold.h"
#include "gdilite.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// fontconfig's parser of its configuration loses a few blocks once per
// process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool configured = [] {
        bramholdUtil_getConfiguration(nullptr);
        return true;
    }();
    (void)configured;
    const bool doubleByte = size > 0 && (data[0] & 1) != 0;
    gdilite::setAnsiCodePage(doubleByte ? 932 : 1252);
    const char* text = reinterpret_cast<const char*>(data);
    const int count = int(size < 4096 ? size : 4096);
    for (UINT page : {1252u, 932u}) {
        const int n = MultiByteToWideChar(page, 0, text, count, nullptr, 0);
        std::vector<uint16_t> wide(size_t(n > 0 ? n : 1));
        MultiByteToWideChar(page, 0, text, count, wide.data(), int(wide.size()));
    }
    LOGFONTA logical{};
    logical.lfHeight = -20;
    HFONT font = CreateFontIndirectA(&logical);
    HDC dc = GetDC(nullptr);
    SelectObject(dc, font);
    BeginPath(dc);
    TextOutA(dc, 0, 0, text, count < 64 ? count : 64);
    EndPath(dc);
    const int points = GetPath(dc, nullptr, nullptr, 0);
    if (points > 0) {
        std::vector<POINT> p(static_cast<size_t>(points));
        std::vector<uint8_t> kinds(static_cast<size_t>(points));
        GetPath(dc, p.data(), kinds.data(), points);
    }
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    bramholdUtil_getConfiguration(doubleByte ? "WindowsToStrokeText1" : "WindowsToStrokeText0");
    ZelElmdscr* chain = nullptr;
    HMETAFILE standard = SetMetaFileBitsEx(UINT(size), data);
    if (bramhold_buildElmdscrFromMetafile(&chain, standard) == 0) zelElmdscr_freeAll(&chain);
    gdilite::setAnsiCodePage(1252);
    return 0;
}
