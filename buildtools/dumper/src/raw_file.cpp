// The raw reader of the integrity check: header, type table and directories
// decoded word by word from the bytes of the stream.
#include "raw_file.h"

#include <sys/types.h>

#include <limits>

uint32_t rawWord(const uint8_t* bytes) {
  return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

bool rawFileSize(FILE* stream, uint64_t* size) {
  if (fseeko(stream, 0, SEEK_END) != 0) return false;
  off_t end = ftello(stream);
  if (end < 0) return false;
  *size = uint64_t(end);
  return true;
}

bool rawReadAt(FILE* stream, uint64_t offset, void* buffer, size_t count) {
  if (offset > uint64_t(std::numeric_limits<off_t>::max())) return false;
  if (fseeko(stream, off_t(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, count, stream) == count;
}

bool rawReadHeader(FILE* stream, RawHeader* header) {
  uint8_t bytes[kHeaderSize];
  if (!rawReadAt(stream, 0, bytes, sizeof bytes)) return false;
  header->signature = rawWord(bytes + 72);
  header->typeTableOffset = rawWord(bytes + 76);
  header->typeCount = rawWord(bytes + 80);
  header->platformId = int32_t(rawWord(bytes + 84));
  header->layoutFlag = rawWord(bytes + 88);
  return true;
}

namespace {

// count records of recordSize bytes at offset, handed one by one to decode.
template <typename Record, typename Decode>
bool readRecords(FILE* stream, uint64_t offset, uint32_t count, uint64_t recordSize, std::vector<Record>* out,
                 Decode decode) {
  out->clear();
  if (count == 0) return true;
  std::vector<uint8_t> bytes(size_t(count * recordSize));
  if (!rawReadAt(stream, offset, bytes.data(), bytes.size())) return false;
  out->reserve(count);
  for (uint32_t i = 0; i < count; ++i) out->push_back(decode(bytes.data() + i * recordSize));
  return true;
}

}  // namespace

bool rawReadTypeTable(FILE* stream, uint64_t offset, uint32_t count, std::vector<RawType>* types) {
  return readRecords(stream, offset, count, kTypeEntrySize, types, [](const uint8_t* b) {
    return RawType{rawWord(b), rawWord(b + 4), rawWord(b + 8), rawWord(b + 12)};
  });
}

bool rawReadDirectory(FILE* stream, uint64_t offset, uint32_t count, std::vector<RawEntry>* entries) {
  return readRecords(stream, offset, count, kDirEntrySize, entries, [](const uint8_t* b) {
    return RawEntry{rawWord(b), int32_t(rawWord(b + 4)), rawWord(b + 8), rawWord(b + 12)};
  });
}
