// The 'dDef' printer of -v: a data definition as the initialiser text of a
// DataDefBlock.
#pragma once
#include <cstdint>
#include <cstdio>

// Prints the definition (size bytes of loaded data) of the type described.
void dumpDataDefinition(FILE* out, uint32_t describedType, const void* data, int32_t size);
