// Little-endian 16- and 32-bit words in byte buffers: the one place where the
// application-language formats turn bytes into numbers and back.
#pragma once
#include <cstddef>
#include <cstdint>

inline uint32_t leWord_getU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t leWord_getS32(const uint8_t* p) { return static_cast<int32_t>(leWord_getU32(p)); }
inline uint16_t leWord_getU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline void leWord_putU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void leWord_putS32(uint8_t* p, int32_t v) { leWord_putU32(p, static_cast<uint32_t>(v)); }
inline void leWord_putU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// A four-character constant: the first character in the most significant
// byte, so the file holds the characters in reverse order.
constexpr uint32_t fourCharTag(const char (&text)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}
