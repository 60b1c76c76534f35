// Writing the application resource: positions relative to the resource's
// start, writes and seeks that end the link with their own failure text,
// and little-endian word buffers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link_state.h"

// How a failed write or seek is reported: the fatal routine with the text,
// or (errnoForm) the text printed with errno and then the fatal routine
// without a text.
struct LinkOutFailure {
  const char* text;
  bool errnoForm = false;
};

[[noreturn]] void linkOut_fail(const LinkOutFailure& failure);
// The stream position relative to the resource start.
uint32_t linkOut_tell(LinkState& s, const LinkOutFailure& failure);
void linkOut_seek(LinkState& s, int64_t offset, const LinkOutFailure& failure);
void linkOut_seekEnd(LinkState& s, const LinkOutFailure& failure);
void linkOut_write(LinkState& s, const void* data, size_t size, const LinkOutFailure& failure);
inline void linkOut_write(LinkState& s, const std::vector<uint8_t>& bytes, const LinkOutFailure& failure) {
  linkOut_write(s, bytes.data(), bytes.size(), failure);
}

// Appends one little-endian 32-bit word.
void linkOut_word(std::vector<uint8_t>& out, uint32_t value);
inline void linkOut_words(std::vector<uint8_t>& out, const std::vector<int32_t>& words) {
  for (int32_t w : words) linkOut_word(out, static_cast<uint32_t>(w));
}
