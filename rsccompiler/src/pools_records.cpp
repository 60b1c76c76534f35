// The compiler's record pools and its one block pool, made at start-up and
// destroyed at exit, and the copies of texts in the block pool.
#include <cstdlib>
#include <cstring>
#include <string>

#include "rsccompiler/diagnostics.h"
#include "rsccompiler/pools.h"
#include "toollib/hooks.h"

RecordPools rscComp_pools;
MemctlPool* rscComp_textPool = nullptr;

namespace {

void* heapAllocate(size_t size) { return std::malloc(size); }
void heapRelease(void* block) { std::free(block); }

FixedPool* makePool(uint32_t recordSize, uint32_t perBlock) {
  FixedPool* pool = fixedmem_create(recordSize, perBlock);
  if (!pool) toolHook_fatalError("Insufficient memory");
  return pool;
}

FixedPool** allPools[] = {
    &rscComp_pools.symbols,    &rscComp_pools.declarations, &rscComp_pools.expressions,
    &rscComp_pools.members,    &rscComp_pools.types,        &rscComp_pools.prototypes,
    &rscComp_pools.parameters, &rscComp_pools.frames,       &rscComp_pools.macros,
};

}  // namespace

void rscPools_create() {
  fixedmem_allocHook = heapAllocate;
  fixedmem_freeHook = heapRelease;
  if (!rscComp_textPool) rscComp_textPool = memctl_create(0);
  if (!rscComp_textPool) toolHook_fatalError("Insufficient memory");
  rscComp_pools.symbols = makePool(RSCPOOL_SYMBOL_SIZE, 100);
  rscComp_pools.declarations = makePool(RSCPOOL_DECLARATION_SIZE, 100);
  rscComp_pools.expressions = makePool(RSCPOOL_EXPRESSION_SIZE, 20);
  rscComp_pools.members = makePool(RSCPOOL_MEMBER_SIZE, 50);
  rscComp_pools.types = makePool(RSCPOOL_TYPE_SIZE, 20);
  rscComp_pools.prototypes = makePool(RSCPOOL_PROTOTYPE_SIZE, 20);
  rscComp_pools.parameters = makePool(RSCPOOL_PARAMETER_SIZE, 20);
}

void rscPools_destroy() {
  for (FixedPool** p : allPools) {
    fixedmem_destroy(*p);
    *p = nullptr;
  }
  memctl_destroy(rscComp_textPool);
  rscComp_textPool = nullptr;
}

void* rscPools_record(FixedPool* pool) {
  void* record = fixedmem_calloc(pool);
  if (!record) toolHook_fatalError("Insufficient memory");
  return record;
}

char* rscComp_copyTextN(const char* text, size_t length) {
  if (length + 1 > MEMCTL_MAX_CHUNK) {
    rscComp_errorSeveref("text too long (%zu bytes, at most %zu)", length, MEMCTL_MAX_CHUNK - 1);
    length = MEMCTL_MAX_CHUNK - 1;
  }
  auto* copy = static_cast<char*>(memctl_alloc(rscComp_textPool, length + 1));
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

char* rscComp_copyText(const char* text) { return rscComp_copyTextN(text, std::strlen(text)); }

char* rscComp_joinTexts(const char* const* texts, int count) {
  std::string joined;
  for (int i = 0; i < count; ++i)
    if (texts[i]) joined += texts[i];
  return rscComp_copyTextN(joined.data(), joined.size());
}

void rscComp_freeText(char* text) {
  if (text) memctl_free(rscComp_textPool, std::strlen(text) + 1, text);
}
