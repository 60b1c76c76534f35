// Image fixtures of the image and texture tests: the files Pillow makes
// (once per run, into a directory of their own), and small writers of
// board images and CEL files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace renderertest {

// The directory of the Pillow-made files (made on first use).
const std::string& pillowImages();
std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// A board image of mode 1 (4 bytes a pixel) or 2 (3 bytes) with the
// given pixel bytes, no optional header.
std::string boardImage(uint32_t mode, uint32_t width, uint32_t height, const std::string& pixels);
// A CEL file: 8 bits a pixel, palette of 6-bit components, index bytes.
std::string celImage(uint16_t width, uint16_t height, const std::vector<uint8_t>& palette6,
                     const std::vector<uint8_t>& indices);

}  // namespace renderertest
