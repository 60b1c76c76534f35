// TGA run-length data: packets of a header byte and pixels decoded into
// pixel words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes pixelCount pixels of bytesPerPixel bytes each (1 grey, 2 5-5-5,
// 3 blue-green-red, 4 blue-green-red-alpha) into words (red in byte 0).
// Pixels of 1 to 3 bytes keep the alpha of the pixel before them.  A
// packet reaching past pixelCount is cut there.  The bytes used, or -1
// when the data ends first.
long tga_decodeRle(const uint8_t* data, size_t size, int bytesPerPixel, uint32_t* out, size_t pixelCount);

// Encodes one row of pixel words as TGA run-length packets of 3-byte
// blue-green-red pixels: runs of 2 or more equal pixels become run
// packets, the others raw packets, at most 128 pixels a packet.  Appends
// to out.
void tga_encodeRleRow(const uint32_t* row, size_t n, std::vector<uint8_t>& out);
