// Fuzz target of the string-pool view: any bytes opened as a pool image and
// looked up, the names taken from the image itself and a few fixed ones.
#include <cstddef>
#include <cstdint>
#include <string>

#include "linker/strpool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StringPool* view = pistOpenImage(data, size);
  if (!view) return 0;
  size_t found = 0;
  for (const char* name : {"", "main", "alpha", "a"})
    if (pistFind(view, name)) ++found;
  // Texts cut from the string area.
  const char* area = reinterpret_cast<const char*>(data + view->stringOffset);
  std::string text;
  for (uint32_t i = 0; i < view->stringSize && i < 4096; ++i) {
    if (area[i] == '\0') {
      if (pistFind(view, text.c_str())) ++found;
      text.clear();
    } else {
      text += area[i];
    }
  }
  pistFree(view);
  return found == SIZE_MAX ? -1 : 0;
}
