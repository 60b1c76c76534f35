// Row converters between the transfer and file layouts of pixels and the
// 32-bit pixel word (byte 0 red, 1 green, 2 blue, 3 alpha).
#pragma once

#include <cstddef>
#include <cstdint>

// 3 bytes red, green, blue to words (alpha 0) and back.
void convert_rgbToWords(const uint8_t* src, uint32_t* dst, size_t n);
void convert_wordsToRgb(const uint32_t* src, uint8_t* dst, size_t n);
// 3 bytes blue, green, red to words (alpha 0) and back.
void convert_bgrToWords(const uint8_t* src, uint32_t* dst, size_t n);
void convert_wordsToBgr(const uint32_t* src, uint8_t* dst, size_t n);
// 4 bytes red, green, blue, alpha to words.
void convert_rgbaToWords(const uint8_t* src, uint32_t* dst, size_t n);
// 4 bytes blue, green, red, alpha to words.
void convert_bgraToWords(const uint8_t* src, uint32_t* dst, size_t n);
// Grey bytes to words with red = green = blue (alpha 0).
void convert_greyToWords(const uint8_t* src, uint32_t* dst, size_t n);
// 16-bit little-endian 5-5-5 (red highest) to words (alpha 0) and back.
void convert_555ToWords(const uint8_t* src, uint32_t* dst, size_t n);
void convert_wordsTo555(const uint32_t* src, uint8_t* dst, size_t n);
// Index bytes through a 768-byte red-green-blue palette.
void convert_paletteToWords(const uint8_t* src, const uint8_t* palette, uint32_t* dst, size_t n);

inline uint32_t pixelWord(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 0) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
