// Tracked blocks: heap blocks with an {owner, size} header in front of 8-byte
// aligned user bytes, and the running total of their sizes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "toollib/mem.h"

size_t rscMem_total = 0;

namespace {

constexpr size_t kFieldSize = 8;          // owner and size fields
constexpr int32_t kPadWord = -1;
// Header, pad word and slack for a heap address that is 4 mod 8.
constexpr size_t kOverhead = RSCMEM_HEADER_PADDED + 4;

void* standardAllocate(size_t size) { return std::malloc(size); }
void standardRelease(void* block) { std::free(block); }

RscMemHeap heap{standardAllocate, standardRelease};

// Header of a tracked block from its user address.
unsigned char* headerOf(const void* block) {
  auto* user = static_cast<unsigned char*>(const_cast<void*>(block));
  int32_t before;
  std::memcpy(&before, user - sizeof before, sizeof before);
  return user - (before == kPadWord ? RSCMEM_HEADER_PADDED : RSCMEM_HEADER_PLAIN);
}

uint64_t readField(const unsigned char* at) {
  uint64_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

void writeField(unsigned char* at, uint64_t v) { std::memcpy(at, &v, sizeof v); }

// Makes a tracked block of size bytes (contents undefined) or returns null.
void* makeBlock(size_t size) {
  if (size > SIZE_MAX - kOverhead) return nullptr;
  auto* raw = static_cast<unsigned char*>(heap.allocate(size + kOverhead));
  if (!raw) return nullptr;
  const auto addr = reinterpret_cast<uintptr_t>(raw);
  unsigned char* user;
  if (addr % 8 == 0) {
    user = raw + RSCMEM_HEADER_PLAIN;
  } else if (addr % 8 == 4) {
    std::memcpy(raw + RSCMEM_HEADER_PLAIN, &kPadWord, sizeof kPadWord);
    user = raw + RSCMEM_HEADER_PADDED;
  } else {
    // The header rule cannot find a header behind such an address.
    heap.release(raw);
    return nullptr;
  }
  writeField(raw, 0);
  writeField(raw + kFieldSize, size);
  rscMem_total += size;
  return user;
}

}  // namespace

RscMemHeap rscMem_setHeap(RscMemHeap newHeap) {
  RscMemHeap old = heap;
  if (newHeap.allocate && newHeap.release)
    heap = newHeap;
  else
    heap = {standardAllocate, standardRelease};
  return old;
}

void* rscMem_malloc(size_t size) { return makeBlock(size); }

void* rscMem_calloc(size_t size, uint32_t /*tag*/) {
  void* block = makeBlock(size);
  if (block) std::memset(block, 0, size);
  return block;
}

void* rscMem_realloc(void* block, size_t size) {
  if (!block) return rscMem_calloc(size, 0);
  void* fresh = makeBlock(size);
  if (!fresh) return nullptr;
  const size_t oldSize = rscMem_getSize(block);
  const size_t kept = oldSize < size ? oldSize : size;
  std::memcpy(fresh, block, kept);
  if (size > kept) std::memset(static_cast<unsigned char*>(fresh) + kept, 0, size - kept);
  rscMem_setOwner(fresh, rscMem_getOwner(block));
  rscMem_free(block, 1);
  return fresh;
}

void rscMem_free(void* address, int flag) {
  if (!address) return;
  if (flag == 0) {
    std::free(address);
    return;
  }
  unsigned char* header = headerOf(address);
  rscMem_total -= readField(header + kFieldSize);
  writeField(header, 0);
  heap.release(header);
}

void* rscMem_getOwner(const void* block) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(readField(headerOf(block))));
}

void rscMem_setOwner(void* block, void* owner) {
  writeField(headerOf(block), reinterpret_cast<uintptr_t>(owner));
}

size_t rscMem_getSize(const void* block) { return readField(headerOf(block) + kFieldSize); }
