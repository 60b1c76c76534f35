// The compiler's memory: the block pool `memctl` for texts, the fixed-size
// record pools of its many small records, and the text copy helpers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "toollib/mem.h"

// ---------------------------------------------------------------------------
// Block pool: 8-byte-granular chunks cut from the top of 8192-byte blocks
// downwards; freed chunks are only recorded on per-size free lists.
// ---------------------------------------------------------------------------
constexpr size_t MEMCTL_BLOCK_SIZE = 8192;
constexpr size_t MEMCTL_BLOCK_HEADER = 2 * sizeof(void*);  // {previous, next}
// Largest chunk one block can serve.
constexpr size_t MEMCTL_MAX_CHUNK = MEMCTL_BLOCK_SIZE - MEMCTL_BLOCK_HEADER;
constexpr uint32_t MEMCTL_TAG = 0x4D454D42u;  // 'BMEM'

struct MemctlSizeClass {
  MemctlSizeClass* next;
  void* freeList;   // freed chunks linked through their first word
  size_t units;     // chunk size in 8-byte units
};

struct MemctlBlock {
  MemctlBlock* previous;
  MemctlBlock* next;
};

struct MemctlPool {
  MemctlSizeClass* sizeClasses;
  MemctlBlock* blocks;   // the most recent block first
  char* lower;           // start of the current block's data area
  char* top;             // chunks are cut below this
  size_t blockSize;
  uint32_t tag;
  uintptr_t owner;
};

MemctlPool* memctl_create(uintptr_t owner);
// A zeroed chunk of size bytes rounded up to a multiple of 8. Null for a
// request above MEMCTL_MAX_CHUNK. When the heap has no block left it prints
// "**** rtree: OUT OF MEMORY ****" and stops the program (fatal).
void* memctl_alloc(MemctlPool* pool, size_t size);
// Records a chunk on the free list of its size class; null is ignored.
void memctl_free(MemctlPool* pool, size_t size, void* chunk);
void memctl_destroy(MemctlPool* pool);

// ---------------------------------------------------------------------------
// Record pools. The owners of the records check with static_assert that
// their records fit the sizes below.
// ---------------------------------------------------------------------------
constexpr uint32_t RSCPOOL_SYMBOL_SIZE = 64;
constexpr uint32_t RSCPOOL_DECLARATION_SIZE = 72;
constexpr uint32_t RSCPOOL_EXPRESSION_SIZE = 64;
constexpr uint32_t RSCPOOL_MEMBER_SIZE = 40;
constexpr uint32_t RSCPOOL_TYPE_SIZE = 72;
constexpr uint32_t RSCPOOL_PROTOTYPE_SIZE = 24;
constexpr uint32_t RSCPOOL_PARAMETER_SIZE = 24;
constexpr uint32_t RSCPOOL_FRAME_SIZE = 64;
constexpr uint32_t RSCPOOL_MACRO_SIZE = 56;

struct RecordPools {
  FixedPool* symbols;
  FixedPool* declarations;
  FixedPool* expressions;
  FixedPool* members;
  FixedPool* types;
  FixedPool* prototypes;
  FixedPool* parameters;
  FixedPool* frames;   // made by the preprocessor's initialisation
  FixedPool* macros;   // likewise
};
extern RecordPools rscComp_pools;
// The compiler's one block pool.
extern MemctlPool* rscComp_textPool;

// Creates the block pool and the record pools of the compiler proper (not
// the two preprocessor pools); fatal when one cannot be made.
void rscPools_create();
// Destroys every pool (also the preprocessor's); safe to call twice.
void rscPools_destroy();
// A record of a pool, zeroed; fatal when no block can be made.
void* rscPools_record(FixedPool* pool);

// Copies of texts in the block pool: the only allocators of token, file-name
// and macro texts. A text longer than MEMCTL_MAX_CHUNK - 1 bytes is the
// error "text too long (%d bytes, at most 8175)" and is cut to fit.
char* rscComp_copyText(const char* text);
char* rscComp_copyTextN(const char* text, size_t length);
char* rscComp_joinTexts(const char* const* texts, int count);
// Returns a text copied by the helpers above to its free list.
void rscComp_freeText(char* text);
