// Fuzz target: every text helper over arbitrary text, with result buffers
// sized as their callers size them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "toollib/strutil.h"

namespace {

std::vector<char> copyOf(const std::string& text) {
  std::vector<char> v(text.begin(), text.end());
  v.push_back('\0');
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  size_t half = text.size() / 2;

  for (void (*f)(char*) : {strUtil_trimRight, strUtil_trimBlanks, strUtil_trim, strUtil_removeWhiteSpace,
                           strUtil_capitalizeWords, strUtil_stripZeros}) {
    std::vector<char> v = copyOf(text);
    f(v.data());
    if (std::strlen(v.data()) > text.size()) std::abort();
  }
  std::vector<char> result(text.size() * 2 + 32);
  strUtil_insertCommas(result.data(), result.size(), text.c_str());
  strUtil_removeCommas(result.data(), text.c_str());
  strUtil_incrementNumber(result.data(), result.size(), text.c_str(), size > 0 ? data[0] - 128 : 1);

  std::vector<char> a = copyOf(text.substr(0, half)), b = copyOf(text.substr(half));
  strUtil_matchAbbreviation(a.data(), b.data());
  strUtil_findNoCase(text.c_str(), text.substr(half).c_str());
  strUtil_compareNoCase(text.c_str(), text.substr(half).c_str(), text.size());
  strUtil_commonPrefix(text.c_str(), text.substr(half).c_str());

  std::vector<char> v = copyOf(text);
  char* cursor = v.data();
  char* word = nullptr;
  while (*cursor) strUtil_splitAt(&word, &cursor, ',');

  std::vector<uint16_t> words(text.size() / 3 + 1);
  int count = static_cast<int>(text.size());
  int n = strUtil_packName(count, text.c_str(), words.data());
  std::vector<char> names(static_cast<size_t>(n) * 3 + 1);
  strUtil_unpackName(count, words.data(), names.data());
  return 0;
}
