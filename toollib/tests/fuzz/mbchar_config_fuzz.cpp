// Fuzz target of the multi-byte configuration reader: the input is an
// 'rtCf' block; when it is taken, the text routines run over the input as
// text.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toollib/mbchar.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact heap copy, so a read beyond the block is caught.
  std::vector<uint8_t> block(data, data + size);
  if (mbChar_setConfig(block.data(), size) == 0) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* t = text.c_str();
    volatile int sink = mbChar_strlen(t) + mbChar_isValidChar(t) + mbChar_charLengthLimited(t, 3);
    sink = sink + int(mbChar_strcspn(t, "\x81\x40 ")) + (mbChar_strchr(t, 0x8140) != nullptr);
    uint32_t codes[16];
    int n = mbChar_toCodes(codes, t, 15);
    codes[n] = 0;
    char back[64];
    mbChar_fromCodes(back, codes, sizeof back);
    uint16_t wide[16];
    mbChar_toWide(wide, 16, t, int(text.size()));
    std::string copy = text;
    mbChar_upper(copy.data());
    sink = sink + mbChar_compareNoCase(t, copy.c_str()) + mbChar_isAlpha(data[0]);
    for (int c = 0; c < 256; ++c) sink = sink + mbChar_isPrint(c);
    (void)sink;
  }
  mbChar_freeConfig();
  return 0;
}
