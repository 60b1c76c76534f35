// The dBase III .ndx file: a 512-byte header page (root page, page count,
// key length, keys per page, key type, entry size, unique flag, key
// expression) followed by 512-byte B-tree pages of entries {child page,
// record number, key}. Character keys are stored as they are; numeric and
// date keys (type 1) as little-endian doubles, dates as Julian day numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "btree_entries.h"

namespace xbase {

inline constexpr size_t kNdxPage = 512;
inline constexpr int kNdxMaxKey = 100;          // longest character key
inline constexpr size_t kNdxExprOffset = 24;    // key expression text
inline constexpr size_t kNdxMaxDepth = 64;      // deeper trees are damaged

struct NdxHeader {
  uint32_t root = 1;
  uint32_t pages = 2;        // pages in the file, header included
  uint16_t keyLength = 0;
  uint16_t keysPerPage = 0;
  uint16_t keyType = 0;      // 0 character, 1 numeric or date
  uint16_t entrySize = 0;    // child, record number and key, padded to 4
  bool unique = false;
  std::string expression;    // as stored, trailing blanks removed
};

// Entry size and keys per page for a key length.
NdxHeader ndxLayout(int keyLength, bool numeric);

// Reads the header page; kErrIndex when a value does not fit a page.
int ndxParseHeader(const uint8_t* page, NdxHeader& out);
void ndxWriteHeader(const NdxHeader& h, uint8_t* page);

// Stored key bytes to the sortable form and back.
std::string ndxSortableKey(const uint8_t* stored, const NdxHeader& h);
void ndxStoredKey(std::string_view sortable, const NdxHeader& h, uint8_t* out);

// Reads every leaf entry of a whole .ndx image in tree order; kErrIndex for a
// damaged tree (truncated, child out of range, loop, count not fitting).
int ndxReadImage(const uint8_t* data, size_t size, NdxHeader& header, std::vector<TagEntry>& out);

// Writes the image of a tree holding the entries (sorted): header first,
// then packed leaves, then the levels above; sets header.root and pages.
void ndxBuildImage(NdxHeader& header, const std::vector<TagEntry>& entries, std::vector<uint8_t>& out);

}  // namespace xbase
