// Reading a stored string list by key, for lists whose members are ordered
// by their first information word: the resource is cut once into parts of
// whole members read about 2048 bytes at a time, the parts are indexed with
// the open file, and only the part that covers the key is read and kept.
#include <algorithm>
#include <memory>
#include <vector>

#include "rscmgr_state.h"
#include "strlist_form.h"
#include "toollib/strlist.h"

namespace {

constexpr size_t kPartBytes = 2048;

struct KeyedPart {
  uint32_t offset;  // in the file
  uint32_t size;
  bool keyed;  // some member has a first word
  int32_t firstKey, lastKey;
};

struct KeyedResource {
  uint32_t type;
  int32_t id;
  uint32_t dataOffset, dataSize;  // the resource as it was cut
  std::vector<KeyedPart> parts;
  int loaded = -1;
  std::vector<uint8_t> bytes;
};

struct KeyedIndex {
  std::vector<KeyedResource> resources;
};

// Cuts the data behind the list's header into parts.
int cut(KeyedResource* r, rfHandle handle) {
  uint8_t header[STRLIST_HEADER];
  if (r->dataSize < STRLIST_HEADER || rscMgr_readRaw(header, int32_t(STRLIST_HEADER), handle, r->dataOffset))
    return RMERR_BADSTRLIST;
  int32_t words = 0, remaining = 0;
  if (int rc = strList_parseHeader(&words, &remaining, header, STRLIST_HEADER)) return rc;
  size_t pos = STRLIST_HEADER, end = r->dataSize;
  std::vector<uint8_t> window;
  size_t want = kPartBytes;
  while (pos < end && remaining > 0) {
    size_t take = std::min(want, end - pos);
    bool last = pos + take == end;
    window.resize(take);
    if (rscMgr_readRaw(window.data(), int32_t(take), handle, r->dataOffset + pos)) return FILEERR_READ;
    KeyedPart part{uint32_t(r->dataOffset + pos), 0, false, 0, 0};
    size_t at = 0;
    while (remaining > 0) {
      StrListRawMember m;
      if (strList_parseMember(&m, window.data(), take, at) || (m.end > take && !last)) break;
      if (m.infoCount > 0) {
        int32_t k = int32_t(strList_word(window.data() + at + 4));
        if (!part.keyed) part.firstKey = k;
        part.lastKey = k;
        part.keyed = true;
      }
      at = std::min(m.end, take);
      --remaining;
    }
    if (at == 0) {
      // Not one whole member in the window: a larger one, or broken data.
      if (last) return RMERR_BADSTRLIST;
      want *= 2;
      continue;
    }
    part.size = uint32_t(at);
    r->parts.push_back(part);
    pos += at;
    want = kPartBytes;
  }
  return 0;
}

}  // namespace

const void* strList_readKeyed(int32_t* resultSize, int32_t handle, uint32_t type, int32_t id, int32_t key) {
  if (resultSize) *resultSize = 0;
  zelErrno = 0;
  RscFileSlot* slot = rscMgr_slot(handle);
  if (!slot) {
    zelErrno = RMERR_BADHANDLE;
    return nullptr;
  }
  RscEntryInfo info{};
  if (int rc = rscMgr_getEntryInfo(handle, type, id, &info)) {
    zelErrno = rc;
    return nullptr;
  }
  RscFileRecord* file = slot->file;
  if (!file->stringListParts) file->stringListParts = std::make_shared<KeyedIndex>();
  auto* index = static_cast<KeyedIndex*>(file->stringListParts.get());
  auto it = std::find_if(index->resources.begin(), index->resources.end(),
                         [&](const KeyedResource& r) { return r.type == type && r.id == id; });
  if (it != index->resources.end() && (it->dataOffset != info.offset || it->dataSize != info.size)) {
    index->resources.erase(it);  // rewritten since it was cut
    it = index->resources.end();
  }
  if (it == index->resources.end()) {
    KeyedResource r{type, id, info.offset, info.size, {}, -1, {}};
    if (int rc = cut(&r, handle)) {
      zelErrno = rc;
      return nullptr;
    }
    index->resources.push_back(std::move(r));
    it = index->resources.end() - 1;
  }
  for (size_t p = 0; p < it->parts.size(); ++p) {
    const KeyedPart& part = it->parts[p];
    if (!part.keyed || key < part.firstKey || key > part.lastKey) continue;
    if (it->loaded != int(p)) {
      it->bytes.clear();
      it->loaded = -1;
      std::vector<uint8_t> bytes(part.size);
      if (rscMgr_readRaw(bytes.data(), int32_t(part.size), handle, part.offset)) {
        zelErrno = FILEERR_READ;
        return nullptr;
      }
      it->bytes = std::move(bytes);
      it->loaded = int(p);
    }
    if (resultSize) *resultSize = int32_t(part.size);
    return it->bytes.data();
  }
  zelErrno = RMERR_NOMATCH;
  return nullptr;
}
