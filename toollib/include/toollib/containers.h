// Generic containers of the tool library: the chained hash table keyed by
// text, the AVL tree with pluggable comparison and optional duplicates, the
// quicksort of fixed-size elements with its typed front ends, and the doubly
// linked list helpers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "toollib/errors.h"

// ---------------------------------------------------------------------------
// Hash table.
//
// Every record starts with a HashEntry; the program's own fields follow. The
// table calls the constructor when a missing key is to be added; the
// constructor makes the whole record and sets its key (usually to a copy of
// the key it is given). A constructor that leaves key null gets the caller's
// key pointer stored. Records are linked at the head of their bucket.
// ---------------------------------------------------------------------------
struct HashEntry {
  HashEntry* next;   // next record of the chain
  HashEntry** link;  // the link that points at this record
  const char* key;
};

using HashConstructor = HashEntry* (*)(const char* key, void* userArg);
// Allocation of the table's single block (e.g. toolMem_calloc); the block is
// released by the caller with the matching release.
using HashAllocator = void* (*)(size_t size);
// Walk function: a non-zero result ends the walk.
using HashWalkFunc = int (*)(HashEntry* record, void* userArg);
// Release function of hashTable_freeAll.
using HashFreeFunc = void (*)(HashEntry* record, void* userArg);

struct HashTable {
  uint32_t bucketCount;
  HashConstructor constructor;
  HashEntry** buckets;  // bucketCount heads, in the same block behind the table
};

// The bucket of a key: the sum of its bytes taken as signed 8-bit values, as
// an unsigned 32-bit number, modulo bucketCount. foldCase sums the
// lower-cased bytes ('A'..'Z' only).
uint32_t hashTable_bucket(const char* key, uint32_t bucketCount, int foldCase);

// A table of bucketCount (> 0) empty buckets in one block from allocate;
// null when the allocation fails or an argument is missing.
HashTable* hashTable_create(uint32_t bucketCount, HashConstructor constructor, HashAllocator allocate);
// The record with exactly this key. When absent and create is non-zero, the
// constructor's record linked at the head of its bucket; null when absent
// (create 0) or when the constructor returns null.
HashEntry* hashTable_find(HashTable* table, const char* key, int create, void* userArg);
// The same with case folded ('A'..'Z').
HashEntry* hashTable_findNoCase(HashTable* table, const char* key, int create, void* userArg);
// Calls function for every record, bucket by bucket and along each chain; the
// next record is taken before the call, so the function may unlink the
// record. The first non-zero result ends the walk and is returned, else 0.
int hashTable_walk(HashTable* table, HashWalkFunc function, void* userArg);
// Takes record (or, when null, the record found by key) out of its chain and
// returns it; null when there is none.
HashEntry* hashTable_unlink(HashTable* table, const char* key, HashEntry* record);
// Unlinks every record and calls function (may be null) for it.
void hashTable_freeAll(HashTable* table, HashFreeFunc function, void* userArg);

// ---------------------------------------------------------------------------
// AVL tree.
// ---------------------------------------------------------------------------
// Comparison kinds (low 8 bits of the kind passed to avlTree_init).
constexpr int AVL_TEXT = 1;             // items are texts, byte by byte
constexpr int AVL_TEXT_NOCASE = 2;      // texts, 'A'..'Z' folded
constexpr int AVL_TEXTPTR = 3;          // items start with a text pointer
constexpr int AVL_TEXTPTR_NOCASE = 4;   // as 3, case folded
constexpr int AVL_INT32 = 5;            // items start with an int32_t
constexpr int AVL_UINT32 = 6;           // items start with a uint32_t
constexpr int AVL_FUNCTION = 7;         // the caller's function
constexpr int AVL_DUPLICATES = 0x100;   // equal items allowed

// Balance byte of a node.
constexpr uint8_t AVL_BALANCED = 0;
constexpr uint8_t AVL_LEFT_HIGH = 1;
constexpr uint8_t AVL_RIGHT_HIGH = 2;

// Longest private copy an insertion makes.
constexpr int AVL_MAX_COPY = 65535;

// Compares a key with a node's item: negative, 0 or positive.
using AvlCompareFunc = int (*)(const void* key, const void* item);

struct AvlNode {
  AvlNode* left;
  AvlNode* right;
  void* item;
  uint16_t length;  // non-zero: item is the node's private copy of this many bytes
  uint8_t balance;  // AVL_BALANCED, AVL_LEFT_HIGH or AVL_RIGHT_HIGH
};

struct AvlTree {
  AvlNode* root;
  AvlCompareFunc compare;
  int duplicates;  // non-zero: equal items allowed
};

// Handed to a walk function when the walk's flag bit 0 is set.
struct AvlWalkInfo {
  int visited;  // nodes visited so far, this one included
  int depth;    // depth of this node (root 0)
};
constexpr int AVL_WALK_INFO = 1;

// Walk function: info is null unless asked for; a non-zero result ends the
// walk and is returned.
using AvlWalkFunc = int (*)(void* item, void* userArg, const AvlWalkInfo* info);
// Release function of avlTree_freeAll.
using AvlFreeFunc = void (*)(void* item, void* userArg);

// Sets up an empty tree. kind: 1..7 in the low 8 bits, optionally
// AVL_DUPLICATES; function is used for kind 7. 0, or TOOL_EMPTY for a null
// tree, an unknown kind or kind 7 without a function.
int avlTree_init(AvlTree* tree, int kind, AvlCompareFunc function);
// 0; -2 when an equal item exists and duplicates are not allowed; -1 out of
// memory; TOOL_EMPTY for a null tree or item, a negative length or a length
// above AVL_MAX_COPY. length > 0 stores a private copy of that many bytes.
int avlTree_insert(AvlTree* tree, void* item, int length);
// The same; *stored (may be null) receives the stored item (the copy), or
// null when the insertion failed.
int avlTree_insertGet(AvlTree* tree, void* item, int length, void** stored);
// The first item met on the way down that compares equal to key, or null.
void* avlTree_find(const AvlTree* tree, const void* key);
// Removes one item equal to key and returns it (null when none was found or
// when it was a private copy, which is released).
void* avlTree_delete(AvlTree* tree, const void* key);
// In-order walk; flags bit 0 (AVL_WALK_INFO) hands the function an
// AvlWalkInfo. The first non-zero result ends the walk and is returned.
int avlTree_walk(AvlTree* tree, int flags, AvlWalkFunc function, void* userArg);
// Calls function (info null) for every item equal to key, in order, until it
// returns non-zero; returns that result, else 0.
int avlTree_walkEqual(AvlTree* tree, const void* key, AvlWalkFunc function, void* userArg);
// Smallest and largest item, or null.
void* avlTree_first(const AvlTree* tree);
void* avlTree_last(const AvlTree* tree);
// In order, calls function (may be null) for each item, then releases private
// copies and nodes; the tree is empty afterwards.
void avlTree_freeAll(AvlTree* tree, AvlFreeFunc function, void* userArg);

// ---------------------------------------------------------------------------
// Sort.
// ---------------------------------------------------------------------------
using SortCompareFunc = int (*)(const void* a, const void* b, void* userArg);

// Sorts the elements from first to last inclusive (last may equal first; a
// last before first sorts nothing). Ranges of at most 15 elements are sorted
// by insertion. The order of equal elements is not defined.
void sortUtil_quickSort(void* first, void* last, size_t elementSize, SortCompareFunc compare, void* userArg);

// 32-bit integers by value: ascending for flag 1, descending for 0.
void sortUtil_sortInts(int32_t* array, int count, int flag);
// Doubles: ascending for flag 1, descending for 0.
void sortUtil_sortDoubles(double* array, int count, int flag);
// Text pointers, byte-wise: descending for flag 1, ascending for 0.
void sortUtil_sortStrings(char** array, int count, int flag);
// Fills index with 0..count-1 ordered by ascending values[index[i]]; 0, or
// TOOL_EMPTY for count 0 (or below) or a missing array.
int sortUtil_sortIndexByDouble(int32_t* index, const double* values, int count);
// Comparison of two int32_t (a and b point at them) for a descending sort:
// 0 when equal, 1 when *a < *b, else -1.
int sortUtil_compareIntsDown(const void* a, const void* b, void* userArg);
// 0 when x equals value or either is not a number, 1 when x is greater, else -1.
int sortUtil_compareDouble(double value, double x);

// ---------------------------------------------------------------------------
// Doubly linked lists: each node starts with a ListNode.
// ---------------------------------------------------------------------------
struct ListNode {
  ListNode* next;
  ListNode* previous;
};
struct ListHead {
  ListNode* head;
  ListNode* tail;
};

void listUtil_pushFront(ListHead* list, ListNode* node);
void listUtil_pushBack(ListHead* list, ListNode* node);
// Takes node out of list (its links are cleared).
void listUtil_remove(ListHead* list, ListNode* node);
// The node's next, or the list's head for a null node.
ListNode* listUtil_next(const ListHead* list, const ListNode* node);
