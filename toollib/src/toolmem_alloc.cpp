// The tool allocation: heap blocks that are never null, because a failure
// stops the program through the program's fatal-error hook.
#include <cstdlib>

#include "toollib/hooks.h"
#include "toollib/mem.h"

void* toolMem_calloc(size_t size) {
  void* p = std::calloc(1, size ? size : 1);
  if (!p) toolHook_fatalError("Insufficient memory");
  return p;
}

void* toolMem_malloc(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) toolHook_fatalError("Insufficient memory");
  return p;
}
