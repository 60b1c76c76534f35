// Fuzz target of the converter: the first byte is the number of definition
// items (at most 64), then the items (four little-endian words each), then
// the data. The definition is compiled and run over the data in both
// directions, sizes first, then into exact-sized buffers.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toollib/dataconv.h"

namespace {

void convert(const DataConverter* c, int direction, const uint8_t* data, size_t size) {
  // A heap copy of exactly the data, so a read beyond it is caught.
  auto* src = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(src, data, size);
  bool toNative = direction == DATACONV_TO_NATIVE;
  size_t need = 0;
  if (dataConv_run(c, direction, false, toNative ? nullptr : src, toNative ? 0 : size, toNative ? src : nullptr,
                   toNative ? size : 0, &need) == 0 &&
      need < (size_t(1) << 24)) {
    auto* dst = static_cast<uint8_t*>(std::malloc(need ? need : 1));
    size_t got = 0;
    int rc = dataConv_run(c, direction, true, toNative ? dst : src, toNative ? need : size, toNative ? src : dst,
                          toNative ? size : need, &got);
    if (rc == 0 && got != need) std::abort();
    std::free(dst);
  }
  if (c->inPlace && size) dataConv_run(c, direction, true, src, size, src, size, &need);
  std::free(src);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t items = data[0] % 65;
  size_t defBytes = 4 + 16 * items;
  if (size - 1 < 16 * items) return 0;
  std::vector<int32_t> def(1 + 4 * items);
  def[0] = int32_t(items);
  for (size_t i = 0; i < 4 * items; ++i) {
    const uint8_t* p = data + 1 + 4 * i;
    def[1 + i] = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
  }
  DataConverter* c = nullptr;
  if (dataConv_buildConverter(&c, def.data(), defBytes) != 0) return 0;
  const uint8_t* rest = data + 1 + 16 * items;
  size_t restSize = size - 1 - 16 * items;
  convert(c, DATACONV_TO_NATIVE, rest, restSize);
  convert(c, DATACONV_TO_PLATFORM, rest, restSize);
  dataConv_freeConverter(c);
  return 0;
}
