// The entries of a command table: decoded from the loaded bytes, each field
// checked against the size of the resource before it is read.
#include <cstring>

#include "cmdheader.h"

namespace {

// A 32-bit little-endian word.
uint32_t wordAt(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::string overrun(size_t index, const char* what) {
  return "entry " + std::to_string(index + 1) + " overruns the table (" + what + ")";
}

}  // namespace

std::string cmdHdr_decodeEntries(const CmdTableBytes& table, bool extended, std::vector<CmdEntry>* entries) {
  entries->clear();
  if (table.size < 4) return "the table has no entry count";
  const uint32_t count = wordAt(table.loaded);
  // Fixed words of an entry: number, flags and name length, and the
  // sub-table id of an extended entry.
  const size_t fixedWords = extended ? 4 : 3;
  const size_t fixedBytes = fixedWords * 4;
  if (count > (table.size - 4) / fixedBytes) return "the entry count " + std::to_string(count) + " is too large";
  size_t pos = 4;
  for (size_t i = 0; i < count; ++i) {
    if (table.size - pos < fixedBytes) return overrun(i, "fixed words");
    CmdEntry e{};
    e.number = wordAt(table.loaded + pos);
    size_t flagsAt = pos + 4;
    if (extended) {
      e.subTable = static_cast<int32_t>(wordAt(table.loaded + pos + 4));
      flagsAt = pos + 8;
    }
    // The flag word as stored (see CmdTableBytes).
    const uint32_t flags = wordAt(table.written + flagsAt);
    if (extended) {
      e.cmdClass = flags & 0x3F;
      e.req = (flags >> 8) & 1;
    } else {
      e.subTable = static_cast<int32_t>(flags & 0xFF);
      e.cmdClass = (flags >> 8) & 0x3F;
      e.req = (flags >> 16) & 1;
    }
    const uint32_t nameLength = wordAt(table.loaded + pos + fixedBytes - 4);
    const size_t nameAt = pos + fixedBytes;
    if (nameLength > table.size - nameAt) return overrun(i, "name");
    // Where the stored bytes are apart from the loaded ones, they must hold
    // the same name at the same place, or the flag words cannot be found.
    if (table.written != table.loaded && std::memcmp(table.written + nameAt, table.loaded + nameAt, nameLength) != 0)
      return "entry " + std::to_string(i + 1) + " is not where the stored bytes have it";
    const char* name = reinterpret_cast<const char*>(table.loaded + nameAt);
    const void* end = std::memchr(name, 0, nameLength);
    e.name.assign(name, end ? static_cast<size_t>(static_cast<const char*>(end) - name) : nameLength);
    entries->push_back(std::move(e));
    // The next entry starts on a multiple of 4 (the last one may end without
    // its padding).
    const size_t next = nameAt + nameLength;
    pos = next + (4 - next % 4) % 4;
    if (pos > table.size) pos = table.size;
  }
  return "";
}
