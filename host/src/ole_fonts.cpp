// The host's fonts as a test set them: numbers by name, the active text
// font and cap heights.
#include "call_log.h"
#include "host_state.h"
#include "ole_host_state.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <cstring>

extern "C" int zelFontMgr_numberFromName(int* number, const char* name) {
    const char* text = name == nullptr ? "" : name;
    vennadok::withHostState([&](vennadok::HostState& s) {
        vennadok::logCall(s, "zelFontMgr_numberFromName", {}, reinterpret_cast<const unsigned char*>(text),
                          std::strlen(text) + 1);
    });
    if (number == nullptr || name == nullptr) return 1;
    vennadok::OleHostState& s = vennadok::oleHostState();
    std::lock_guard guard(s.lock);
    auto it = s.fonts.find(name);
    if (it == s.fonts.end()) return 1;
    *number = it->second;
    return 0;
}

extern "C" {

int zelText_getFontInfo(int32_t* fontNumber, double* height, double* width) {
    vennadok::OleHostState& s = vennadok::oleHostState();
    std::lock_guard guard(s.lock);
    if (fontNumber != nullptr) *fontNumber = s.activeFont;
    if (height != nullptr) *height = s.activeHeight;
    if (width != nullptr) *width = s.activeWidth;
    return 0;
}

int zelFontMgr_getCapHeight(double* capHeight, int32_t fontNumber) {
    vennadok::OleHostState& s = vennadok::oleHostState();
    std::lock_guard guard(s.lock);
    auto it = s.capHeights.find(fontNumber);
    if (it == s.capHeights.end() || capHeight == nullptr) return 1;
    *capHeight = it->second;
    return 0;
}

void vennadokTest_setActiveFont(int32_t number, double height, double width) {
    vennadok::OleHostState& s = vennadok::oleHostState();
    std::lock_guard guard(s.lock);
    s.activeFont = number;
    s.activeHeight = height;
    s.activeWidth = width;
}

void vennadokTest_setCapHeight(int32_t number, double capHeight) {
    vennadok::OleHostState& s = vennadok::oleHostState();
    std::lock_guard guard(s.lock);
    s.capHeights[number] = capHeight;
}

}  // extern "C"
