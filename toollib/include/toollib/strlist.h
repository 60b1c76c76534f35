// String lists: ordered texts, each with a fixed number of 32-bit
// information words, kept in memory, sorted and searched in groups, stored
// as resources in their compact form ('strL' by default) and read back whole,
// member by member from a block, or by key straight from the file.
//
// The resource form, little-endian words: information words per member (n),
// member count, then per member: its information count, the words, the text
// length (text plus NUL; 1 for a member without text), the text and its NUL,
// NUL bytes up to the next multiple of 4.
#pragma once
#include <cstddef>
#include <cstdint>

#include "toollib/errors.h"

constexpr uint32_t STRLIST_TAG = 0x7374724C;  // 'strL'

constexpr int RMERR_NOMATCH = -123;     // a search found nothing
constexpr int RMERR_BADINDEX = -134;    // a member index (or key position) out of range
constexpr int RMERR_BADSTRLIST = -725;  // not a string list, or a block whose lengths do not fit

struct StringListMember {
  int32_t* info;  // infoCount words, zeroed at creation
  char* text;     // a heap copy, or null
};

struct StringList {
  uint32_t tag;  // STRLIST_TAG
  int32_t count;
  int32_t infoCount;
  StringListMember* members;
};

// A list of count empty members; null for a negative count or no memory. A
// negative word count counts as 0.
StringList* strList_create(int32_t count, int32_t infoCount);
void strList_free(StringList* list);
// -1 when not a list.
int32_t strList_count(const StringList* list);
int32_t strList_infoCount(const StringList* list);

// A non-null text replaces the member's text (an empty one leaves it without
// text); non-null info supplies infoCount words.
int strList_setMember(StringList* list, int32_t index, const char* text, const int32_t* info);
// Both results are cleared first; they point into the list.
int strList_getMember(const char** text, const int32_t** info, const StringList* list, int32_t index);
int strList_setInfo(StringList* list, int32_t index, int32_t word, int32_t value);
int strList_getInfo(int32_t* result, const StringList* list, int32_t index, int32_t word);

// Inserts count empty members before index (below 0 or beyond the count:
// at the end); *resultIndex is where they went, -1 on error.
int strList_insert(int32_t* resultIndex, StringList* list, int32_t index, int32_t count);
// Deletes count members from index (negative or too many: to the end).
int strList_delete(StringList* list, int32_t index, int32_t count);
// Moves the texts and words of count members from `from` to `to`; the
// destination's old texts are freed and the members left behind are empty.
int strList_move(StringList* list, int32_t to, int32_t from, int32_t count);
// Empties destination and gives it copies of the source's members (as many
// information words as both lists have; the rest zero).
int strList_copy(StringList* destination, const StringList* source);

// A caller's comparison: <0, 0, >0 for the key against the other. Sorting
// with the standard sort calls it with null texts and words and, as owner, a
// StrListIndexPair holding the caller's owner and the indexes of the two
// groups' first members.
using StrListCompare = int (*)(const char* keyText, const int32_t* keyInfo, const char* otherText,
                               const int32_t* otherInfo, void* owner);
struct StrListIndexPair {
  void* owner;
  int32_t first;
  int32_t second;
};

// Sorts groupCount groups (0 or less, or too many: to the end) of groupSize
// members (0 or less: 1) from firstGroup on by the text of member keyPos of
// each group; descending when ascending is 0. Without a comparison texts
// compare byte by byte and a member without text goes after every text
// (before, descending).
int strList_sort(StringList* list, int32_t groupCount, int ascending, StrListCompare compare, void* owner,
                 int32_t groupSize, int32_t keyPos, int useStandardSort, int32_t firstGroup);
// Linear search from firstGroup: the first group whose key member equals
// text (members without text never do) or for which compare gives 0.
// RMERR_NOMATCH with *resultIndex the number of groups when none does.
int strList_find(int32_t* resultIndex, const StringList* list, const char* text, const int32_t* info,
                 int32_t firstGroup, StrListCompare compare, void* owner, int32_t groupSize, int32_t keyPos);
// Binary search over a list sorted ascending by the key member; without a
// match *resultIndex is the insertion point and the result RMERR_NOMATCH.
int strList_search(int32_t* resultIndex, const StringList* list, const char* text, const int32_t* info,
                   StrListCompare compare, void* owner, int32_t groupSize, int32_t keyPos);

// Stores the list's resource form as (type, id); type 0 means 'strL'.
int strList_save(int32_t handle, uint32_t type, int32_t id, const StringList* list);
// Deletes (type, id) first (RMERR_INUSE from the delete is returned, other
// results are ignored), then saves.
int strList_replace(const StringList* list, int32_t handle, uint32_t type, int32_t id);
// Loads (type, id) for the owner (an RscOwner; null: the current owner) and
// builds a list; null with zelErrno on failure (RMERR_BADSTRLIST for a block
// whose lengths do not fit).
StringList* strList_load(int32_t handle, uint32_t type, int32_t id, void* owner);

// Blocks in the resource form (size bytes).
using StrListRawVisitor = int (*)(const char* text, const int32_t* info, int32_t infoCount, void* user);
// Calls function for each member; a non-zero result stops the walk and is
// returned; RMERR_BADSTRLIST when the block's lengths do not fit.
int strList_forEachRaw(const void* block, size_t size, StrListRawVisitor function, void* user);
// The index-th member (pointers into the block); TOOL_EMPTY beyond the last.
int strList_getRawMember(const char** text, const int32_t** info, int32_t* infoCount, const void* block,
                         size_t size, int32_t index);
// The two header words; *zero receives 0.
int strList_rawHeader(int32_t* wordsPerMember, int32_t* count, int32_t* zero, const void* block, size_t size);
// Appends a member (text may be null) to a heap block built in memory
// (*block null on the first call, which writes the header with count words
// per member); the header's member count goes up. TOOL_EMPTY when memory runs
// out. Release the block with std::free.
int strList_appendRaw(void** block, int32_t* blockSize, const char* text, const int32_t* info, int32_t count);

// For lists ordered by their members' first information word: the bytes of
// the whole members around the member whose first word is key, read from
// the file in parts of about 2048 bytes. The index of parts lives with the
// open file; the bytes stay valid until the next call for (type, id) or the
// file's close. Null (zelErrno set) when no part covers the key.
const void* strList_readKeyed(int32_t* resultSize, int32_t handle, uint32_t type, int32_t id, int32_t key);
