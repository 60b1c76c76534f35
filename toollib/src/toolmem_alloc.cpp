// The tool allocation: heap blocks that are never null, because a failure
// stops the program through the program's fatal-error hook.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "toollib/hooks.h"
#include "toollib/mem.h"

namespace {
[[noreturn]] void outOfMemory() { toolHook_fatalError("Insufficient memory"); }
}  // namespace

void* toolMem_calloc(size_t size) {
  void* p = std::calloc(1, size ? size : 1);
  if (!p) outOfMemory();
  return p;
}

void* toolMem_malloc(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) outOfMemory();
  return p;
}

void toolMem_free(void* block) { std::free(block); }

char* toolMem_strdup(const char* text) {
  const size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(toolMem_calloc(length + 1));
  std::memcpy(copy, text, length);
  return copy;
}

void* toolMem_grow(void* oldArray, size_t oldCount, size_t newCount, size_t elementSize) {
  if (elementSize && newCount > SIZE_MAX / elementSize) outOfMemory();
  void* fresh = toolMem_calloc(newCount * elementSize);
  if (oldArray) {
    const size_t kept = oldCount < newCount ? oldCount : newCount;
    std::memcpy(fresh, oldArray, kept * elementSize);
    std::free(oldArray);
  }
  return fresh;
}
