// Fuzz target of the 'dint' reader (module interfaces and export
// specifications): any bytes are checked, and a checked file has every
// record's names read back.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dint_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DintImage image;
  if (!dintRead_header(&image, data, size)) return 0;
  bool withName = size % 2 == 0;
  if (!dintRead_check(image, withName)) return 0;
  size_t total = withName ? std::strlen(dintRead_name(image, image.header.moduleName)) : 0;
  for (size_t i = 0; i < dintRead_count(image); ++i) {
    DintRecord r;
    dintRead_record(image, i, &r);
    total += std::strlen(dintRead_name(image, r.firstName)) + std::strlen(dintRead_name(image, r.secondName));
  }
  return total == SIZE_MAX ? -1 : 0;
}
