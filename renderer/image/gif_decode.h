// GIF image data: the unblocking of the sub-blocks and the LZW decoder
// that turns the codes into pixel words through a colour table.
#pragma once

#include <cstddef>
#include <cstdint>

// Concatenates the sub-blocks of data (length byte, bytes) in place up to
// the zero-length block: the byte count, or -1 when a block runs past the
// data or no terminator arrives.
long gif_unblock(uint8_t* data, size_t size);

// Decodes GIF image data that starts at the minimum code size byte (the
// sub-blocks still in place; they are unblocked in place) into width x
// height words (red, green, blue, 0) through a table of tableEntries
// red-green-blue triplets.  Pixels the data does not reach stay as they
// are.  0, or -1 with the reason passed to the node print routine.
int gif_decode(uint8_t* data, size_t size, const uint8_t* table, int tableEntries, uint32_t* out, uint32_t width,
               uint32_t height);
