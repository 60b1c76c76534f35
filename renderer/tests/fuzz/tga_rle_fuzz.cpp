// Fuzz target of the TGA run-length decoder: the first byte gives the
// pixel size (1-4), the second the pixel count, the rest are packets.
#include "tga_rle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int bytes = data[0] % 4 + 1;
    std::vector<uint32_t> out(static_cast<size_t>(data[1]) * 4 + 1);
    std::vector<uint8_t> packets(data + 2, data + size);
    tga_decodeRle(packets.data(), packets.size(), bytes, out.data(), out.size());
    return 0;
}
