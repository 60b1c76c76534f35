// The block formats of the three memo file kinds, behind MemoFile: reading
// one memo at a block and laying out a new memo as whole blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/disk_file.h"

namespace xbase {

// dBase III: text ended by 0x1A in 512-byte blocks.
int dbt3ReadBlock(const DiskFile& f, int64_t fileSize, uint32_t block, std::string& out);
// dBase IV: FF FF 08 00, little-endian length including those 8 bytes, text.
int dbt4ReadBlock(const DiskFile& f, int64_t fileSize, uint32_t blockSize, uint32_t block,
                  std::string& out);
// FoxPro: big-endian type and length, then the bytes.
int fptReadBlock(const DiskFile& f, int64_t fileSize, uint32_t blockSize, uint32_t block,
                 std::string& out);

// bytes grown with zeros to a whole number of blocks.
std::vector<uint8_t> padToBlocks(std::vector<uint8_t> bytes, uint32_t blockSize);

// The bytes of a new memo, padded to whole blocks.
std::vector<uint8_t> dbt3Layout(std::string_view text, uint32_t blockSize);
std::vector<uint8_t> dbt4Layout(std::string_view text, uint32_t blockSize);
std::vector<uint8_t> fptLayout(std::string_view text, uint32_t blockSize);

}  // namespace xbase
