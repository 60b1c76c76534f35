// The chained hash table keyed by text: bucket choice, look-up with optional
// creation, walking, unlinking and releasing of records.
#include "toollib/containers.h"

#include <cstring>

namespace {

int foldByte(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool keysEqual(const char* a, const char* b, int foldCase) {
  if (!foldCase) return std::strcmp(a, b) == 0;
  for (;; ++a, ++b) {
    int ca = foldByte(static_cast<unsigned char>(*a));
    int cb = foldByte(static_cast<unsigned char>(*b));
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

void linkAtHead(HashEntry** head, HashEntry* record) {
  record->next = *head;
  record->link = head;
  if (*head) (*head)->link = &record->next;
  *head = record;
}

void unlinkRecord(HashEntry* record) {
  if (record->link) *record->link = record->next;
  if (record->next) record->next->link = record->link;
  record->next = nullptr;
  record->link = nullptr;
}

HashEntry* findIn(HashTable* table, const char* key, int create, void* userArg, int foldCase) {
  if (!table || !key) return nullptr;
  HashEntry** head = &table->buckets[hashTable_bucket(key, table->bucketCount, foldCase)];
  for (HashEntry* r = *head; r; r = r->next)
    if (r->key && keysEqual(r->key, key, foldCase)) return r;
  if (!create || !table->constructor) return nullptr;
  HashEntry* record = table->constructor(key, userArg);
  if (!record) return nullptr;
  if (!record->key) record->key = key;
  linkAtHead(head, record);
  return record;
}

}  // namespace

uint32_t hashTable_bucket(const char* key, uint32_t bucketCount, int foldCase) {
  if (bucketCount == 0) return 0;
  int32_t sum = 0;
  for (const char* p = key; *p; ++p) {
    int c = static_cast<unsigned char>(*p);
    if (foldCase) c = foldByte(c);
    // Each byte counts as a signed 8-bit value; the sum wraps like a 32-bit word.
    sum = static_cast<int32_t>(static_cast<uint32_t>(sum) + static_cast<uint32_t>(static_cast<int8_t>(c)));
  }
  return static_cast<uint32_t>(sum) % bucketCount;
}

HashTable* hashTable_create(uint32_t bucketCount, HashConstructor constructor, HashAllocator allocate) {
  if (bucketCount == 0 || !allocate) return nullptr;
  // A 32-bit bucket count times a pointer cannot overflow a 64-bit size.
  static_assert(sizeof(size_t) >= 8);
  void* block = allocate(sizeof(HashTable) + bucketCount * sizeof(HashEntry*));
  if (!block) return nullptr;
  auto* table = static_cast<HashTable*>(block);
  table->bucketCount = bucketCount;
  table->constructor = constructor;
  table->buckets = reinterpret_cast<HashEntry**>(table + 1);
  for (uint32_t i = 0; i < bucketCount; ++i) table->buckets[i] = nullptr;
  return table;
}

HashEntry* hashTable_find(HashTable* table, const char* key, int create, void* userArg) {
  return findIn(table, key, create, userArg, 0);
}

HashEntry* hashTable_findNoCase(HashTable* table, const char* key, int create, void* userArg) {
  return findIn(table, key, create, userArg, 1);
}

int hashTable_walk(HashTable* table, HashWalkFunc function, void* userArg) {
  if (!table || !function) return 0;
  for (uint32_t i = 0; i < table->bucketCount; ++i) {
    for (HashEntry* r = table->buckets[i]; r;) {
      HashEntry* next = r->next;
      int result = function(r, userArg);
      if (result != 0) return result;
      r = next;
    }
  }
  return 0;
}

HashEntry* hashTable_unlink(HashTable* table, const char* key, HashEntry* record) {
  if (!record) record = hashTable_find(table, key, 0, nullptr);
  if (!record) return nullptr;
  unlinkRecord(record);
  return record;
}

void hashTable_freeAll(HashTable* table, HashFreeFunc function, void* userArg) {
  if (!table) return;
  for (uint32_t i = 0; i < table->bucketCount; ++i) {
    while (HashEntry* r = table->buckets[i]) {
      unlinkRecord(r);
      if (function) function(r, userArg);
    }
  }
}
