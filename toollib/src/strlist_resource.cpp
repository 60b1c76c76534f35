// String lists as resources: saving a list in its resource form, replacing
// a stored list, and loading one back.
#include <algorithm>
#include <cstring>
#include <vector>

#include "strlist_form.h"
#include "toollib/rscfile.h"
#include "toollib/strlist.h"

namespace {

// Builds a list from a block; RMERR_BADSTRLIST for lengths that do not fit.
int fromBlock(StringList** result, const uint8_t* block, size_t size) {
  int32_t words = 0, count = 0;
  if (int rc = strList_parseHeader(&words, &count, block, size)) return rc;
  // Every member takes at least its two count words.
  if (size_t(count) > (size - STRLIST_HEADER) / 8) return RMERR_BADSTRLIST;
  StringList* list = strList_create(count, words);
  if (!list) return ZELERR_INSFMEMORY;
  size_t at = STRLIST_HEADER;
  for (int32_t i = 0; i < count; ++i) {
    StrListRawMember m;
    int rc = strList_parseMember(&m, block, size, at);
    StringListMember& out = list->members[i];
    if (rc == 0) {
      // The text as stored, with its NUL; a length of 0 gives an empty text.
      size_t length = m.textLength > 0 ? size_t(m.textLength) : 1;
      out.text = static_cast<char*>(std::malloc(length));
      if (!out.text) rc = ZELERR_INSFMEMORY;
    }
    if (rc) {
      strList_free(list);
      return rc;
    }
    if (m.textLength > 0)
      std::memcpy(out.text, m.text, size_t(m.textLength));
    else
      out.text[0] = 0;
    int32_t keep = std::min(m.infoCount, list->infoCount);
    for (int32_t w = 0; w < keep; ++w) out.info[w] = int32_t(strList_word(reinterpret_cast<const uint8_t*>(m.info + w)));
    at = m.end;
  }
  *result = list;
  return 0;
}

}  // namespace

int strList_save(int32_t handle, uint32_t type, int32_t id, const StringList* list) {
  if (!strList_isList(list)) return RMERR_BADSTRLIST;
  std::vector<uint8_t> bytes(STRLIST_HEADER);
  strList_putWord(bytes.data(), uint32_t(list->infoCount));
  strList_putWord(bytes.data() + 4, uint32_t(list->count));
  for (int32_t i = 0; i < list->count; ++i)
    strList_appendMember(&bytes, list->members[i].text, list->members[i].info, list->infoCount);
  return rscMgr_add(handle, type ? type : RSCTYPE_STRL, id, bytes.data(), int32_t(bytes.size()), nullptr);
}

int strList_replace(const StringList* list, int32_t handle, uint32_t type, int32_t id) {
  if (!strList_isList(list)) return RMERR_BADSTRLIST;
  if (rscMgr_delete(handle, type ? type : RSCTYPE_STRL, id, nullptr) == RMERR_INUSE) return RMERR_INUSE;
  return strList_save(handle, type, id, list);
}

StringList* strList_load(int32_t handle, uint32_t type, int32_t id, void* owner) {
  void* data = rscMgr_loadForOwner(handle, type ? type : RSCTYPE_STRL, id, nullptr, static_cast<RscOwner*>(owner));
  if (!data) return nullptr;
  int32_t size = 0;
  StringList* list = nullptr;
  int rc = rscMgr_queryResource(&size, data, RSCQ_SIZE);
  if (rc == 0) rc = fromBlock(&list, static_cast<const uint8_t*>(data), size_t(size));
  rscMgr_free(data);
  zelErrno = rc;
  return rc ? nullptr : list;
}
