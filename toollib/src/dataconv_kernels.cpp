// The element kernels of the converter: plain copies, 16-bit, 32-bit and
// 64-bit byte exchanges, the middle-endian half exchange and VAX D doubles,
// each over a whole run of elements.
#include "dataconv_kernels.h"

#include <emmintrin.h>

#include <cstring>

#include "toollib/dataconv.h"

namespace {

inline uint16_t load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// One element kind each: its width and how one element is moved.
// 16 bytes at a time (SSE2, part of every x86-64): the bytes inside each
// 16-bit lane exchanged, and the 16-bit lanes of each 32-bit or 64-bit
// group reordered.
inline __m128i swapBytesIn16(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }
template <int Order>
inline __m128i shuffle16(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, Order), Order);
}
constexpr size_t kStreamBytes = size_t(4) << 20;
constexpr int kExchangePairs = 0xB1;  // lanes 1 0 3 2
constexpr int kReverseFour = 0x1B;    // lanes 3 2 1 0

struct Swap16 {
  static constexpr size_t W = 2;
  static void apply(uint8_t* d, const uint8_t* s) { store16(d, __builtin_bswap16(load16(s))); }
  static __m128i vector(__m128i v) { return swapBytesIn16(v); }
};
struct Swap32 {
  static constexpr size_t W = 4;
  static void apply(uint8_t* d, const uint8_t* s) { store32(d, __builtin_bswap32(load32(s))); }
  static __m128i vector(__m128i v) { return shuffle16<kExchangePairs>(swapBytesIn16(v)); }
};
struct Halves32 {
  static constexpr size_t W = 4;
  static void apply(uint8_t* d, const uint8_t* s) {
    uint32_t v = load32(s);
    store32(d, (v << 16) | (v >> 16));
  }
  static __m128i vector(__m128i v) { return shuffle16<kExchangePairs>(v); }
};
struct BytesInHalves32 {
  static constexpr size_t W = 4;
  static void apply(uint8_t* d, const uint8_t* s) {
    uint32_t v = load32(s);
    store32(d, ((v & 0x00FF00FFu) << 8) | ((v >> 8) & 0x00FF00FFu));
  }
  static __m128i vector(__m128i v) { return swapBytesIn16(v); }
};
struct Swap64 {
  static constexpr size_t W = 8;
  static void apply(uint8_t* d, const uint8_t* s) { store64(d, __builtin_bswap64(load64(s))); }
  static __m128i vector(__m128i v) { return shuffle16<kReverseFour>(swapBytesIn16(v)); }
};
struct VaxToIeee {
  static constexpr size_t W = 8;
  static void apply(uint8_t* d, const uint8_t* s) { dataConv_vaxDToIeee(d, s); }
};
struct IeeeToVax {
  static constexpr size_t W = 8;
  static void apply(uint8_t* d, const uint8_t* s) { dataConv_ieeeToVaxD(d, s); }
};

template <class E>
concept Vectorised = requires(__m128i v) { E::vector(v); };

// In place d equals s: every element (and every 16-byte group) is read
// before it is written, and no two overlap.
template <class E>
void run(uint8_t* d, const uint8_t* s, size_t count) {
  size_t i = 0;
  if constexpr (Vectorised<E>) {
    constexpr size_t perVector = 16 / E::W;
    // Runs far larger than the caches bypass them on the way out, as a
    // large memcpy does, once the destination reaches a 16-byte boundary.
    if (count * E::W >= kStreamBytes && d != s && uintptr_t(d) % E::W == 0) {
      for (; i < count && uintptr_t(d + i * E::W) % 16; ++i) E::apply(d + i * E::W, s + i * E::W);
      for (; i + perVector <= count; i += perVector) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * E::W));
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i * E::W), E::vector(v));
      }
      _mm_sfence();
    }
    for (; i + perVector <= count; i += perVector) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * E::W));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * E::W), E::vector(v));
    }
  }
  for (; i < count; ++i) E::apply(d + i * E::W, s + i * E::W);
}
template <class E>
void strided(uint8_t* d, size_t ds, const uint8_t* s, size_t ss, size_t iterations, size_t count) {
  if (count == 1) {
    for (size_t i = 0; i < iterations; ++i) E::apply(d + i * ds, s + i * ss);
    return;
  }
  for (size_t i = 0; i < iterations; ++i) run<E>(d + i * ds, s + i * ss, count);
}

void copyStrided(uint8_t* d, size_t ds, const uint8_t* s, size_t ss, size_t iterations, size_t bytes) {
  if (d == s && ds == ss) return;
  for (size_t i = 0; i < iterations; ++i) std::memcpy(d + i * ds, s + i * ss, bytes);
}

}  // namespace

int dataConv_elementSize(int32_t code) {
  switch (code) {
    case 1:
      return 1;
    case 2: case 3: case 4:
      return 2;
    case 5: case 6: case 7: case 8: case 9: case 10: case 11:
      return 4;
    case 12: case 13: case 14: case 15: case 16: case 17: case 18:
      return 8;
    default:
      return 0;
  }
}

bool dataConv_isKnownCode(int32_t code) { return code >= 1 && code <= 22; }

void dataConv_convertRun(int32_t code, int direction, uint8_t* dst, const uint8_t* src, size_t count) {
  switch (code) {
    case 1: case 2: case 5: case 12: case 15: case 17:
      if (dst != src && count) std::memcpy(dst, src, count * size_t(dataConv_elementSize(code)));
      return;
    case 3: case 4:
      return run<Swap16>(dst, src, count);
    case 6: case 7:
      return run<Halves32>(dst, src, count);
    case 8: case 9:
      return run<Swap32>(dst, src, count);
    case 10: case 11:
      return run<BytesInHalves32>(dst, src, count);
    case 13: case 14:
      return run<Swap64>(dst, src, count);
    case 16: case 18:
      if (direction == DATACONV_TO_NATIVE) return run<VaxToIeee>(dst, src, count);
      return run<IeeeToVax>(dst, src, count);
    default:
      return;
  }
}

void dataConv_convertStrided(int32_t code, int direction, uint8_t* d, size_t ds, const uint8_t* s, size_t ss,
                             size_t iterations, size_t count) {
  switch (code) {
    case 1: case 2: case 5: case 12: case 15: case 17:
      return copyStrided(d, ds, s, ss, iterations, count * size_t(dataConv_elementSize(code)));
    case 3: case 4:
      return strided<Swap16>(d, ds, s, ss, iterations, count);
    case 6: case 7:
      return strided<Halves32>(d, ds, s, ss, iterations, count);
    case 8: case 9:
      return strided<Swap32>(d, ds, s, ss, iterations, count);
    case 10: case 11:
      return strided<BytesInHalves32>(d, ds, s, ss, iterations, count);
    case 13: case 14:
      return strided<Swap64>(d, ds, s, ss, iterations, count);
    case 16: case 18:
      if (direction == DATACONV_TO_NATIVE) return strided<VaxToIeee>(d, ds, s, ss, iterations, count);
      return strided<IeeeToVax>(d, ds, s, ss, iterations, count);
    default:
      return;
  }
}

uint32_t dataConv_countFromNative(int32_t code, const uint8_t* bytes) {
  switch (dataConv_elementSize(code)) {
    case 1:
      return bytes[0];
    case 2:
      return load16(bytes);
    default: {
      int32_t v = int32_t(load32(bytes));
      return v < 0 ? 0 : uint32_t(v);
    }
  }
}

uint32_t dataConv_countFromPlatform(int32_t code, const uint8_t* bytes) {
  uint8_t native[4];
  dataConv_convertRun(code, DATACONV_TO_NATIVE, native, bytes, 1);
  return dataConv_countFromNative(code, native);
}
