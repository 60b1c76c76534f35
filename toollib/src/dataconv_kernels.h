// The element kernels of the converter: each moves a run of scalar elements
// from one buffer to the other with the byte exchange its operation names,
// contiguous or strided (one element run per loop iteration).
#pragma once
#include <cstddef>
#include <cstdint>

// Bytes per element of an operation code (0 for void, structure and loop
// codes and for unknown codes).
int dataConv_elementSize(int32_t code);
// True for the codes a converter may hold.
bool dataConv_isKnownCode(int32_t code);

// Converts count elements of the code from src to dst (dst may equal src,
// never overlap it otherwise). direction matters only for VAX D doubles.
void dataConv_convertRun(int32_t code, int direction, uint8_t* dst, const uint8_t* src, size_t count);
// The same for iterations runs of count elements, the i-th run at
// dst + i * dstStride and src + i * srcStride.
void dataConv_convertStrided(int32_t code, int direction, uint8_t* dst, size_t dstStride, const uint8_t* src,
                             size_t srcStride, size_t iterations, size_t count);

// The value of one element as a count: from native bytes (little-endian), or
// from platform bytes in the order the code names. Chars and shorts are
// unsigned; a negative long counts as 0.
uint32_t dataConv_countFromNative(int32_t code, const uint8_t* bytes);
uint32_t dataConv_countFromPlatform(int32_t code, const uint8_t* bytes);
