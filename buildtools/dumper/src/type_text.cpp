// A four-character type id written as its four bytes, most significant first.
#include "type_text.h"

void dumpPutType(FILE* out, uint32_t type) {
  const char chars[4] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type)};
  std::fwrite(chars, 1, sizeof chars, out);
}
