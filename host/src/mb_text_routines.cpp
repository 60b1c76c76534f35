// The host's multi-byte text routines for modules (mbStrFuncsP,
// zelCodeSet_getCharacterNBytes) over the tool library's character support,
// and the test switch of the double-byte character set.
#include "vennadok.h"
#include "vennadok_test.h"

#include "toollib/mbchar.h"

#include <cstdint>
#include <vector>

namespace {

int compareNames(const char* a, const char* b) { return mbChar_compareNoCase(a, b); }
void foldUpper(char* text) { mbChar_upper(text); }
void foldLower(char* text) { mbChar_lower(text); }
int isBlank(int c) { return mbChar_isSpace(c); }
int isLetter(int c) { return mbChar_isAlpha(c); }
int isDigit(int c) { return mbChar_isDigit(c); }
int isLetterOrDigit(int c) { return mbChar_isAlnum(c); }

const MbStrFuncs kRoutines = {compareNames, foldUpper,   foldLower,      isBlank,
                              isLetter,     isDigit,     isLetterOrDigit};

void putWord(std::vector<uint8_t>& block, uint32_t value) {
    for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// An 'rtCf' block of two bytes per character with the Shift-JIS ranges and
// no character classes (the standard tests then apply).
std::vector<uint8_t> doubleByteConfig() {
    std::vector<uint8_t> block;
    const uint32_t header[8] = {2, 1, 0, 0, 0, 0, 0, 2};
    for (uint32_t w : header) putWord(block, w);
    const uint32_t lead[] = {2, 0x81, 0x9F, 0xE0, 0xFC};
    const uint32_t second[] = {2, 0x40, 0x7E, 0x80, 0xFC};
    for (uint32_t w : lead) putWord(block, w);
    for (uint32_t w : second) putWord(block, w);
    return block;
}

}  // namespace

extern "C" {

const MbStrFuncs* mbStrFuncsP = &kRoutines;

// Called from the host's one thread; the switch below is a test's, made
// between requests.
int zelCodeSet_getCharacterNBytes(const char* text) {
    return mbChar_charLength(text);
}

void vennadokTest_setDoubleByte(int on) {
    if (on == 0) {
        mbChar_freeConfig();
        return;
    }
    const std::vector<uint8_t> block = doubleByteConfig();
    mbChar_setConfig(block.data(), block.size());
}

}  // extern "C"
