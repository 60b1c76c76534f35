// Fuzz target of the directory side of a member: any bytes as a member's
// data, its kind and, for an object, its directory block from the header,
// symbol table and name space.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "archive/archive_format.h"

namespace {
struct Data {
  const uint8_t* bytes;
  size_t size;
};
bool readData(void* context, void* buffer, size_t count, uint64_t offset) {
  auto* d = static_cast<Data*>(context);
  if (offset > d->size || count > d->size - offset) return false;
  if (count) std::memcpy(buffer, d->bytes + offset, count);
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Data d{data, size};
  std::vector<uint8_t> directory;
  uint32_t kind = 0;
  int result = archiveDirectory_memberBlock(directory, 0, size, readData, &d, &kind);
  if (result == ARCHIVE_OK && !directory.empty() && directory.size() < 8) __builtin_trap();
  return 0;
}
