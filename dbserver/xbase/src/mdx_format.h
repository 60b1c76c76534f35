// The dBase IV .mdx file: a 2048-byte file header (version, dates, table
// name, block size in 512-byte pages, tag count) with its tag table at byte
// 544 (32 bytes a tag: tag header page, name, key type), then for every tag
// a header block (root page, key type and length, keys per block, item
// length, flags, key and FOR expressions) and B-tree blocks of items
// {record number or child page, key}. Character keys are stored as they
// are, numeric keys as 12-byte BCD numbers, date keys as little-endian
// doubles holding the Julian day number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "btree_entries.h"

namespace xbase {

inline constexpr size_t kMdxPage = 512;
inline constexpr uint16_t kMdxBlockPages = 2;      // blocks of 1024 bytes, as dBase IV writes them
inline constexpr uint16_t kMdxMaxBlockPages = 32;  // larger blocks are taken as damage
inline constexpr size_t kMdxHeaderBytes = 2048;    // file header and tag table
inline constexpr uint32_t kMdxFirstPage = kMdxHeaderBytes / kMdxPage;
inline constexpr size_t kMdxTagTable = 544;
inline constexpr size_t kMdxTagEntry = 32;
inline constexpr size_t kMdxMaxTags = (kMdxHeaderBytes - kMdxTagTable) / kMdxTagEntry;  // 47
inline constexpr size_t kMdxTagName = 10;          // characters of a tag name
inline constexpr int kMdxMaxKey = 100;             // longest character key
inline constexpr size_t kMdxNumericKey = 12;       // BCD number
inline constexpr size_t kMdxDateKey = 8;           // double
inline constexpr size_t kMdxExprOffset = 24;       // key expression in the tag header
inline constexpr size_t kMdxFilterOffset = 244;    // FOR expression in the tag header
inline constexpr size_t kMdxExprBytes = 220;       // room for each, NUL included
inline constexpr size_t kMdxTagHeaderBytes = kMdxFilterOffset + kMdxExprBytes;
inline constexpr size_t kMdxNodeHead = 8;          // item count and a reserved word
inline constexpr size_t kMdxMaxDepth = 64;         // deeper trees are damaged
inline constexpr uint8_t kMdxDescending = 0x08;    // tag header key format bits
inline constexpr uint8_t kMdxUnique = 0x40;

// One tag's header as the file holds it.
struct MdxTagHeader {
  std::string name;        // upper case, as stored
  uint32_t headerPage = 0; // page of the tag header block
  uint32_t root = 0;       // page of the root block
  char keyType = 'C';      // 'C', 'N' or 'D'
  uint16_t keyLength = 0;
  uint16_t keysPerBlock = 0;
  uint16_t itemLength = 0; // pointer and key, padded to 4
  bool unique = false;
  bool descending = false;
  std::string expression;  // as stored, trailing blanks removed
  std::string filter;      // empty = every record
};

// A tag header with the layout for a key type and length filled in.
MdxTagHeader mdxLayout(char keyType, int keyLength, size_t blockBytes);

// Stored key bytes to the sortable form and back.
std::string mdxSortableKey(const uint8_t* stored, const MdxTagHeader& h);
void mdxStoredKey(std::string_view sortable, const MdxTagHeader& h, uint8_t* out);

// A number as the 12-byte BCD key and back.
void mdxEncodeNumber(double v, uint8_t* out);
double mdxDecodeNumber(const uint8_t* in);

// One tag of a whole image: its header and entries in sortable form.
struct MdxTagImage {
  MdxTagHeader header;
  std::vector<TagEntry> entries;
};

// The file header's words that are not derived from the tags.
struct MdxFileInfo {
  std::string tableName;    // without folder and extension
  uint8_t created[3] = {0, 0, 0};  // YY (since 1900), MM, DD
  uint16_t blockPages = kMdxBlockPages;
};

// Reads the file header, tag table and tag headers of a whole image;
// kErrIndex when a value does not fit the bytes at hand.
int mdxParseHeaders(const uint8_t* data, size_t size, MdxFileInfo& info, std::vector<MdxTagHeader>& tags);

// Reads every tag of a whole image, entries in tree order; kErrIndex for a
// damaged file (truncated, child out of range, loop, count not fitting).
// used (optional) receives, page by page, whether a header or a tree holds it.
int mdxReadImage(const uint8_t* data, size_t size, MdxFileInfo& info, std::vector<MdxTagImage>& out,
                 std::vector<bool>* used = nullptr);

// Writes the image of the tags (entries sorted ascending; a descending tag
// is written greatest key first). Sets each header's pages and root.
void mdxBuildImage(const MdxFileInfo& info, const std::vector<MdxTagHeader*>& headers,
                   const std::vector<const std::vector<TagEntry>*>& entries, std::vector<uint8_t>& out);

}  // namespace xbase
