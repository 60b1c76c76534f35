// The row converters of image transfers, files and textures.
#include "pixel_convert.h"

void convert_rgbToWords(const uint8_t* src, uint32_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i, src += 3) dst[i] = pixelWord(src[0], src[1], src[2]);
}

void convert_wordsToRgb(const uint32_t* src, uint8_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i, dst += 3) {
        dst[0] = static_cast<uint8_t>(src[i]);
        dst[1] = static_cast<uint8_t>(src[i] >> 8);
        dst[2] = static_cast<uint8_t>(src[i] >> 16);
    }
}

void convert_bgrToWords(const uint8_t* src, uint32_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i, src += 3) dst[i] = pixelWord(src[2], src[1], src[0]);
}

void convert_wordsToBgr(const uint32_t* src, uint8_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i, dst += 3) {
        dst[0] = static_cast<uint8_t>(src[i] >> 16);
        dst[1] = static_cast<uint8_t>(src[i] >> 8);
        dst[2] = static_cast<uint8_t>(src[i]);
    }
}

void convert_rgbaToWords(const uint8_t* src, uint32_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i, src += 4) dst[i] = pixelWord(src[0], src[1], src[2], src[3]);
}

void convert_bgraToWords(const uint8_t* src, uint32_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i, src += 4) dst[i] = pixelWord(src[2], src[1], src[0], src[3]);
}

void convert_greyToWords(const uint8_t* src, uint32_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = pixelWord(src[i], src[i], src[i]);
}

void convert_555ToWords(const uint8_t* src, uint32_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i, src += 2) {
        const uint32_t v = src[0] | (static_cast<uint32_t>(src[1]) << 8);
        dst[i] = pixelWord((src[1] & 0x7Cu) << 1, (v >> 2) & 0xF8u, (src[0] << 3) & 0xF8u);
    }
}

void convert_wordsTo555(const uint32_t* src, uint8_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i, dst += 2) {
        const uint32_t r = (src[i] & 0xFFu) >> 3, g = ((src[i] >> 8) & 0xFFu) >> 3, b = ((src[i] >> 16) & 0xFFu) >> 3;
        const uint32_t v = (r << 10) | (g << 5) | b;
        dst[0] = static_cast<uint8_t>(v);
        dst[1] = static_cast<uint8_t>(v >> 8);
    }
}

void convert_paletteToWords(const uint8_t* src, const uint8_t* palette, uint32_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* rgb = palette + src[i] * 3;
        dst[i] = pixelWord(rgb[0], rgb[1], rgb[2]);
    }
}
