// SHA-256 of a byte run, as lower-case hexadecimal (olecvt names raster
// contents by it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bramhold {

std::string sha256Hex(const uint8_t* data, size_t size);

}  // namespace bramhold
