// Renderer memory: blocks from the host's tagged allocator (memutilFuncsP)
// under the renderer's tag "Drux".
#pragma once

#include <cstddef>

inline constexpr char kDruxTag[] = "Drux";

void* druxAlloc(size_t size);
// count x size bytes, zeroed.
void* druxCalloc(size_t count, size_t size);
void druxFree(void* block);
