// The row converters of image transfers, files and textures.
#include "pixel_convert.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Little-endian hosts move 3-byte pixels with one 4-byte load or store
// each; the byte of the next pixel that comes along is masked off or
// overwritten.  The last pixel goes byte by byte.
constexpr bool kWide = std::endian::native == std::endian::little;

inline uint32_t load4(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store4(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Red and blue exchanged, byte 3 cleared.
inline uint32_t swapRedBlue(uint32_t w) { return __builtin_bswap32(w) >> 8; }

// Four 3-byte pixels as three words.
inline void store4Pixels(uint8_t* dst, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    a &= 0x00FFFFFFu;
    b &= 0x00FFFFFFu;
    c &= 0x00FFFFFFu;
    store4(dst, a | b << 24);
    store4(dst + 4, b >> 8 | c << 16);
    store4(dst + 8, c >> 16 | d << 8);
}

#if defined(__x86_64__) || defined(__i386__)
// Four 3-byte pixels to words per byte shuffle; each 16-byte load takes
// the next pixel's bytes along, so the loop stops while 6 pixels remain.
// Returns the pixels converted.
__attribute__((target("ssse3"))) size_t rgbToWordsShuffled(const uint8_t* src, uint32_t* dst, size_t n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_shuffle_epi8(bytes, spread));
    }
    return i;
}

// Four words to 3-byte pixels per byte shuffle, in the order the three
// byte indices give; each 16-byte store reaches into the next pixels'
// bytes, so the loop stops while 6 pixels remain.  Returns the pixels
// converted.
__attribute__((target("ssse3"))) size_t wordsToThreeShuffled(const uint32_t* src, uint8_t* dst, size_t n, int first,
                                                             int second, int third) {
    alignas(16) int8_t order[16];
    for (int p = 0; p < 4; ++p) {
        order[3 * p] = static_cast<int8_t>(4 * p + first);
        order[3 * p + 1] = static_cast<int8_t>(4 * p + second);
        order[3 * p + 2] = static_cast<int8_t>(4 * p + third);
    }
    for (int b = 12; b < 16; ++b) order[b] = -1;
    const __m128i pack = _mm_load_si128(reinterpret_cast<const __m128i*>(order));
    size_t i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * i), _mm_shuffle_epi8(words, pack));
    }
    return i;
}

// Eight 3-byte pixels to words a step: the two groups of 12 bytes moved
// into the two 16-byte lanes, then spread in each; each 32-byte load
// takes bytes of the pixels after, so the loop stops while 11 remain.
__attribute__((target("avx2"))) size_t rgbToWordsShuffledWide(const uint8_t* src, uint32_t* dst, size_t n) {
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0);
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0, 1, 2, -1, 3, 4, 5,
                                            -1, 6, 7, 8, -1, 9, 10, 11, -1);
    size_t i = 0;
    for (; i + 11 <= n; i += 8) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + 3 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(bytes, lanes), spread));
    }
    return i;
}

bool canShuffle() {
    static const bool yes = __builtin_cpu_supports("ssse3");
    return yes;
}

bool canShuffleWide() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#else
size_t rgbToWordsShuffledWide(const uint8_t*, uint32_t*, size_t) { return 0; }
bool canShuffleWide() { return false; }
size_t rgbToWordsShuffled(const uint8_t*, uint32_t*, size_t) { return 0; }
size_t wordsToThreeShuffled(const uint32_t*, uint8_t*, size_t, int, int, int) { return 0; }
bool canShuffle() { return false; }
#endif

}  // namespace

void convert_rgbToWords(const uint8_t* src, uint32_t* dst, size_t n) {
    size_t i = 0;
    if (canShuffleWide()) {
        i = rgbToWordsShuffledWide(src, dst, n);
    }
    if (canShuffle()) {
        i += rgbToWordsShuffled(src + 3 * i, dst + i, n - i);
    }
    src += 3 * i;
    if constexpr (kWide) {
        // Four pixels from three words.
        for (; i + 4 <= n; i += 4, src += 12) {
            const uint32_t a = load4(src), b = load4(src + 4), c = load4(src + 8);
            dst[i] = a & 0x00FFFFFFu;
            dst[i + 1] = (a >> 24 | b << 8) & 0x00FFFFFFu;
            dst[i + 2] = (b >> 16 | c << 16) & 0x00FFFFFFu;
            dst[i + 3] = c >> 8;
        }
    }
    for (; i < n; ++i, src += 3) dst[i] = pixelWord(src[0], src[1], src[2]);
}

void convert_wordsToRgb(const uint32_t* src, uint8_t* dst, size_t n) {
    size_t i = 0;
    if (canShuffle()) {
        i = wordsToThreeShuffled(src, dst, n, 0, 1, 2);
        dst += 3 * i;
    }
    if constexpr (kWide) {
        for (; i + 4 <= n; i += 4, dst += 12) store4Pixels(dst, src[i], src[i + 1], src[i + 2], src[i + 3]);
        for (; i + 1 < n; ++i, dst += 3) store4(dst, src[i]);
    }
    for (; i < n; ++i, dst += 3) {
        dst[0] = static_cast<uint8_t>(src[i]);
        dst[1] = static_cast<uint8_t>(src[i] >> 8);
        dst[2] = static_cast<uint8_t>(src[i] >> 16);
    }
}

void convert_bgrToWords(const uint8_t* src, uint32_t* dst, size_t n) {
    size_t i = 0;
    if constexpr (kWide) {
        for (; i + 1 < n; ++i, src += 3) dst[i] = swapRedBlue(load4(src) & 0x00FFFFFFu);
    }
    for (; i < n; ++i, src += 3) dst[i] = pixelWord(src[2], src[1], src[0]);
}

void convert_wordsToBgr(const uint32_t* src, uint8_t* dst, size_t n) {
    size_t i = 0;
    if (canShuffle()) {
        i = wordsToThreeShuffled(src, dst, n, 2, 1, 0);
        dst += 3 * i;
    }
    if constexpr (kWide) {
        for (; i + 4 <= n; i += 4, dst += 12) {
            store4Pixels(dst, swapRedBlue(src[i]), swapRedBlue(src[i + 1]), swapRedBlue(src[i + 2]),
                         swapRedBlue(src[i + 3]));
        }
        for (; i + 1 < n; ++i, dst += 3) store4(dst, swapRedBlue(src[i]));
    }
    for (; i < n; ++i, dst += 3) {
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
