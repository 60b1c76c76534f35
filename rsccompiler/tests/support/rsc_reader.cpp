// The tests' raw resource-file reader.
#include "rsc_reader.h"

namespace quarctest {

uint32_t RawFile::word(size_t offset) const {
  if (offset + 4 > bytes.size()) return 0;
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[offset + i]);
  return v;
}

const RawType* RawFile::type(uint32_t typeId) const {
  for (const RawType& t : types)
    if (t.entry.typeId == typeId) return &t;
  return nullptr;
}

std::string RawFile::data(uint32_t typeId, int32_t id) const {
  const RawType* t = type(typeId);
  if (!t) return "";
  for (const RscDirEntry& e : t->directory)
    if (e.id == id && e.offset + e.size <= bytes.size()) return bytes.substr(e.offset, e.size);
  return "";
}

RawFile readRaw(const std::string& bytes) {
  RawFile f;
  f.bytes = bytes;
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  if (rscFile_decodeHeader(&f.header, b, bytes.size()) != 0) return f;
  const int aliasForm = f.header.signature == RSCFILE_SIG_RFL5 ? 1 : 0;
  const size_t table = f.header.typeTableOffset;
  if (table + size_t(f.header.typeCount) * RSCFILE_TYPE_ENTRY_SIZE > bytes.size()) return f;
  for (uint32_t i = 0; i < f.header.typeCount; ++i) {
    RawType t;
    rscFile_decodeTypeEntry(&t.entry, b + table + i * RSCFILE_TYPE_ENTRY_SIZE);
    if (t.entry.dirOffset + size_t(t.entry.count) * RSCFILE_DIR_ENTRY_SIZE > bytes.size()) return f;
    for (uint32_t k = 0; k < t.entry.count; ++k) {
      RscDirEntry e;
      rscFile_decodeDirEntry(&e, b + t.entry.dirOffset + k * RSCFILE_DIR_ENTRY_SIZE, aliasForm);
      t.directory.push_back(e);
    }
    f.types.push_back(t);
  }
  f.ok = true;
  return f;
}

CompiledFile compileSource(const std::string& source, const std::vector<std::string>& options) {
  ScratchDir dir;
  dir.write("src.r", source);
  std::vector<std::string> words = options;
  words.push_back("src.r");
  CompiledFile c;
  c.run = runQuarc(words, dir.path());
  c.exists = dir.exists("src.rsc");
  if (c.exists) c.file = readRaw(dir.read("src.rsc"));
  return c;
}

}  // namespace quarctest
