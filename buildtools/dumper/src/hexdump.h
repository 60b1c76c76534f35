// The hex dump of -v: 16 bytes a line, "%.6x  " offset, "%.2x " per byte,
// "| " and the printable characters ('.' for the others).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

void dumpHex(FILE* out, const uint8_t* data, size_t size);
