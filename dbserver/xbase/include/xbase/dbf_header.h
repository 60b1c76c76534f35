// The table file header: the 32-byte prologue and the field descriptors,
// read from the bytes at the start of a .dbf file with every count and
// offset checked, and written for a new table or a changed record count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xbase {

struct FieldDesc {
  std::string name;   // as stored, without the NUL padding
  char type = 'C';
  int length = 0;
  int decimals = 0;
  int offset = 0;     // from the start of the record (the deletion mark is byte 0)
  uint8_t flags = 0;  // FoxPro field flags (byte 18)
};

struct DbfHeader {
  uint8_t version = 0x03;
  int year = 0;             // full year of the last update
  int month = 1;
  int day = 1;
  uint32_t recordCount = 0;
  uint16_t headerLength = 0;
  uint16_t recordLength = 0;
  uint8_t tableFlags = 0;   // byte 28: 0x01 production index
  uint8_t codePage = 0;     // byte 29
  std::vector<FieldDesc> fields;
};

inline constexpr size_t kDbfPrologue = 32;
inline constexpr size_t kFieldDescSize = 32;
inline constexpr size_t kFoxBacklinkSize = 263;  // 0x30 tables: after the descriptors
inline constexpr int kMaxNumericWidth = 20;

bool isKnownVersion(uint8_t version);
bool versionHasMemo(uint8_t version);
// Memo pointers are 4-byte binary numbers in 0x30 tables, 10 digits elsewhere.
bool versionBinaryMemo(uint8_t version);

// Parses the header at the start of a file of fileSize bytes, bytes holding
// at least min(fileSize, headerLength) bytes from offset 0. Answers 0 or
// kErrFormat with why in error.
int parseDbfHeader(const uint8_t* bytes, size_t have, int64_t fileSize, DbfHeader& out,
                   std::string& error);
// Bytes needed to parse the header (0 when the prologue itself is short).
size_t dbfHeaderLengthNeeded(const uint8_t* prologue, size_t have);

// Sets the last update of h to today (local time).
void stampToday(DbfHeader& h);

// The 32-byte prologue for h (last update, count, lengths, flags).
void encodeDbfPrologue(const DbfHeader& h, uint8_t out[kDbfPrologue]);
// The whole header of a new table: prologue, descriptors, 0x0D, and for
// 0x30 tables the 263-byte area; h.headerLength and recordLength are set.
std::vector<uint8_t> encodeDbfHeader(DbfHeader& h);

}  // namespace xbase
