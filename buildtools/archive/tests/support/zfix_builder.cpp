// The in-memory builder of object files and object libraries.
#include "zfix_builder.h"

#include <algorithm>
#include <cstring>

#include "archive/archive_format.h"
#include "archive/le_words.h"

namespace {
void appendWord(Bytes& out, uint32_t v) {
  size_t at = out.size();
  out.resize(at + 4);
  leWord_putU32(out.data() + at, v);
}
bool readBytes(void* context, void* buffer, size_t count, uint64_t offset) {
  const Bytes& data = *static_cast<const Bytes*>(context);
  if (offset + count > data.size()) return false;
  std::memcpy(buffer, data.data() + offset, count);
  return true;
}
void putWord(Bytes& segment, int32_t site, int32_t value) {
  leWord_putS32(segment.data() + site, value);
}
}  // namespace

Bytes fixBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes fixBuild_object(const FixObject& o) {
  Bytes code = o.code, data = o.data, names, symbols, chain;
  for (const FixSymbol& s : o.symbols) {
    ObjSymbolRecord r{};
    r.nameOffset = static_cast<uint32_t>(names.size());
    names.insert(names.end(), s.name.begin(), s.name.end());
    names.push_back(0);
    r.flags = (s.kind & OBJSYM_KIND_MASK) | ((s.visibility & 3) << OBJSYM_VISIBILITY_SHIFT) |
              (s.isPublic ? OBJSYM_PUBLIC : 0) | (s.command ? OBJSYM_COMMAND : 0);
    r.codeChain = s.codeSites.empty() ? OBJ_NONE : s.codeSites.front();
    for (size_t i = 0; i < s.codeSites.size(); ++i)
      putWord(code, s.codeSites[i], i + 1 < s.codeSites.size() ? s.codeSites[i + 1] : OBJ_NONE);
    r.dataChain = OBJ_NONE;
    for (size_t i = 0; i < s.dataSites.size(); ++i) {
      auto [site, addend] = s.dataSites[i];
      bool last = i + 1 == s.dataSites.size();
      if (o.extended) {
        if (i == 0) r.dataChain = static_cast<int32_t>(chain.size());
        putWord(data, site, addend);
        appendWord(chain, static_cast<uint32_t>(site));
        appendWord(chain, last ? static_cast<uint32_t>(OBJ_NONE) : static_cast<uint32_t>(chain.size() + 4));
      } else {
        if (i == 0) r.dataChain = site;
        putWord(data, site, last ? OBJ_NONE : s.dataSites[i + 1].first);
      }
    }
    r.offset = s.offset;
    r.size = s.size;
    r.reserved = s.extra;
    size_t at = symbols.size();
    symbols.resize(at + OBJ_SYMBOL_RECORD_SIZE);
    objSymbol_encode(r, symbols.data() + at);
  }
  Bytes commands(o.commands.size() * OBJ_COMMAND_ENTRY_SIZE);
  for (size_t i = 0; i < o.commands.size(); ++i) objCommand_encode(o.commands[i], commands.data() + 8 * i);

  ObjFileHeader h{};
  h.tag = OBJ_TAG;
  h.resourceId = o.resourceId;
  h.majorVersion = o.major;
  h.revision = o.revision;
  h.format = o.format;
  h.flags = static_cast<uint8_t>((o.flags & 0xFE) | (o.extended ? OBJ_FLAG_EXTENDED : 0));
  h.stampMajor = o.stamp[0];
  h.stampMinor = o.stamp[1];
  h.stampSub = o.stampSub;
  h.dataSpaceSize = static_cast<uint32_t>(o.dataSpace < 0 ? static_cast<int64_t>(data.size()) : o.dataSpace);
  h.stackSize = o.stack;
  h.entryPoint = o.entry;
  Bytes body;
  uint32_t pos = static_cast<uint32_t>(objHeader_size(h));
  auto place = [&](ObjSection& section, const Bytes& blob) {
    section = {pos, static_cast<uint32_t>(blob.size())};
    body.insert(body.end(), blob.begin(), blob.end());
    pos += static_cast<uint32_t>(blob.size());
  };
  place(h.code, code);
  place(h.data, data);
  place(h.commands, commands);
  place(h.symbols, symbols);
  place(h.names, names);
  place(h.debug, o.debug);
  if (o.extended) {
    place(h.chains, chain);
    if (!o.hasInitializers) {
      h.initializers = {pos, 0};
    } else {
      Bytes block;
      appendWord(block, 3);
      uint32_t listPos = pos + static_cast<uint32_t>(OBJ_INITIALIZER_BLOCK_SIZE);
      Bytes lists;
      for (const auto& list : o.initializers) {
        appendWord(block, listPos + static_cast<uint32_t>(lists.size()));
        appendWord(block, static_cast<uint32_t>(4 * list.size()));
        for (int32_t w : list) appendWord(lists, static_cast<uint32_t>(w));
      }
      block.insert(block.end(), lists.begin(), lists.end());
      place(h.initializers, block);
    }
  }
  Bytes out(objHeader_size(h));
  objHeader_encode(h, out.data());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes fixBuild_library(const std::vector<FixMember>& members, const uint8_t* rest) {
  Bytes names, table, directory, area;
  for (size_t pos = 0; pos < members.size(); ++pos) {
    const FixMember& m = members[pos];
    ArchiveMember e{};
    e.dataOffset = static_cast<uint32_t>(area.size());
    e.dataSize = static_cast<uint32_t>(m.data.size());
    e.nameOffset = static_cast<uint32_t>(names.size());
    e.nameLength = static_cast<uint32_t>(m.name.size() + 1);
    e.flags = m.flags >= 0 ? static_cast<uint32_t>(m.flags)
                           : archiveMember_kindOf(m.data.data(), m.data.size(), m.data.size());
    names.insert(names.end(), m.name.begin(), m.name.end());
    names.push_back(0);
    size_t at = table.size();
    table.resize(at + ARCHIVE_MEMBER_SIZE);
    archiveMember_encode(e, table.data() + at);
    uint32_t kind = 0;
    if (archiveMember_isObject(e))
      archiveDirectory_memberBlock(directory, static_cast<int32_t>(pos), m.data.size(), readBytes,
                                   const_cast<Bytes*>(&m.data), &kind);
    area.insert(area.end(), m.data.begin(), m.data.end());
  }
  ArchiveHeader h{};
  archiveHeader_layout(&h, names.size(), table.size(), directory.size());
  if (rest) std::memcpy(h.rest, rest, sizeof h.rest);
  Bytes out(ARCHIVE_HEADER_SIZE);
  archiveHeader_encode(h, out.data());
  for (const Bytes* part : {&names, &table, &directory, &area}) out.insert(out.end(), part->begin(), part->end());
  return out;
}
