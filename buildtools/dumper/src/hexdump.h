// The hex dump of -v: 16 bytes a line, "%.6x  " offset, "%.2x " per byte,
// "| " and the printable characters ('.' for the others).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// best: byte shuffles where the processor has them; portable: tables only
// (the same text, for checking one against the other).
enum class HexDumpPath { best, portable };

void dumpHex(FILE* out, const uint8_t* data, size_t size, HexDumpPath path = HexDumpPath::best);
