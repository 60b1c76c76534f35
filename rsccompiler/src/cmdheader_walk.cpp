// The walk over a command table and its sub-tables: loading each table, the
// command value built level by level, and the lines of its entries.
#include <array>
#include <vector>

#include "cmdheader.h"

namespace {

// The shift of a command number at levels 1 to 5.
constexpr std::array<uint32_t, CMDHDR_MAX_LEVEL> kShifts = {24, 16, 8, 4, 0};

std::string tableName(const CmdHdrWalk& walk, int32_t id) {
  const uint32_t t = walk.type;
  return std::string("command table ") + std::to_string(id) + " of type '" + char(t >> 24) + char(t >> 16) +
         char(t >> 8) + char(t) + "'";
}

// A table loaded through the manager and, where the manager converts this
// file's data, the bytes as stored in the file.
class LoadedTable {
 public:
  LoadedTable() = default;
  LoadedTable(const LoadedTable&) = delete;
  LoadedTable& operator=(const LoadedTable&) = delete;
  ~LoadedTable() {
    if (data_) rscMgr_free(data_);
  }
  // "" when loaded, else the reason.
  std::string load(const CmdHdrWalk& walk, int32_t id) {
    data_ = rscMgr_load(walk.handle, walk.type, id);
    if (!data_) {
      const int error = zelErrno;
      if (rscMgr_isFreeId(walk.handle, walk.type, id) == 1) return tableName(walk, id) + " not found in resource file";
      return tableName(walk, id) + " cannot be loaded (error " + std::to_string(error) + ")";
    }
    int32_t size = 0;
    if (rscMgr_queryResource(&size, data_, RSCQ_SIZE) != 0 || size < 0)
      return tableName(walk, id) + " cannot be read";
    size_ = static_cast<size_t>(size);
    // Bit-field flag words are stored least significant byte first whatever
    // the file's long order, so a converted load may have reversed them.
    if (!walk.bitFieldFlags || rscMgr_needsConversion(walk.handle, walk.type) != 1) return "";
    RscEntryInfo info{};
    if (rscMgr_getEntryInfo(walk.handle, walk.type, id, &info) != 0 || info.size < size_)
      return tableName(walk, id) + " has a layout that cannot be read back";
    written_.resize(size_);
    if (size_ && rscMgr_readRaw(written_.data(), size, walk.handle, info.offset) != 0)
      return tableName(walk, id) + " cannot be read";
    return "";
  }
  CmdTableBytes bytes() const {
    const auto* loaded = static_cast<const uint8_t*>(data_);
    return {loaded, written_.empty() ? loaded : written_.data(), size_};
  }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
  std::vector<uint8_t> written_;
};

// Raises the nesting level for the life of one walk.
struct LevelGuard {
  explicit LevelGuard(CmdHdrWalk& w) : walk(w) { ++walk.level; }
  ~LevelGuard() { --walk.level; }
  CmdHdrWalk& walk;
};

}  // namespace

int cmdHdr_walkTable(CmdHdrWalk& walk, int32_t id, uint32_t inheritedClass, const std::string& prefix) {
  LevelGuard guard(walk);
  if (walk.level > CMDHDR_MAX_LEVEL) {
    walk.message = "sub commands exceeded maximum nest level";
    return -1;
  }
  LoadedTable table;
  walk.message = table.load(walk, id);
  if (!walk.message.empty()) return -1;
  std::vector<CmdEntry> entries;
  const std::string damage = cmdHdr_decodeEntries(table.bytes(), walk.type == CMDHDR_EXTENDED_TYPE, &entries);
  if (!damage.empty()) {
    walk.message = tableName(walk, id) + " is damaged: " + damage;
    return -1;
  }
  const size_t level = static_cast<size_t>(walk.level);
  // Bits kept after each entry: those of the levels above this one.
  const uint32_t keep = level == 1 ? 0 : ~uint32_t(0) << kShifts[level - 2];
  for (const CmdEntry& e : entries) {
    walk.value |= e.number << kShifts[level - 1];
    const std::string name = cmdHdr_macroName(prefix, e.name);
    const uint32_t cmdClass = e.cmdClass ? e.cmdClass : inheritedClass;
    if (walk.emitReq || !e.req) walk.text += cmdHdr_defineLine(name, walk.value, cmdHdr_classText(cmdClass));
    if (e.subTable != 0 && cmdHdr_walkTable(walk, e.subTable, cmdClass, name) != 0) return -1;
    walk.value &= keep;
  }
  return 0;
}
