// Fuzz target of the GIF image data decoder: the first two bytes give the
// width and height (1-64), the next the colour count, the rest is the
// image data from the minimum code size byte on.
#include "gif_decode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint32_t w = data[0] % 64 + 1, h = data[1] % 64 + 1;
    const int entries = data[2] + 1;
    std::vector<uint8_t> table(static_cast<size_t>(entries) * 3, 0x55);
    std::vector<uint8_t> bytes(data + 3, data + size);
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    gif_decode(bytes.data(), bytes.size(), table.data(), entries, out.data(), w, h);
    return 0;
}
