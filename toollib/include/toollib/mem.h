// Memory of the tool library: tracked blocks (rscMem_), the tool allocation
// that stops the program on failure (toolMem_), the arena for many small
// blocks freed together, and fixed-size record pools (fixedmem_).
#pragma once
#include <cstddef>
#include <cstdint>

// Tool allocation: never returns null; a failure calls toolHook_fatalError("Insufficient memory").
void* toolMem_calloc(size_t size);
void* toolMem_malloc(size_t size);
