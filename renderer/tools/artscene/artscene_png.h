// Writing a canvas of pixel words (byte 0 red, 1 green, 2 blue) as an 8-bit
// RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace artscene {

// Writes under a temporary name beside path and renames it at the end; on
// failure the temporary file is removed.  False with a reason.
bool writePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height, std::string& reason);

}  // namespace artscene
