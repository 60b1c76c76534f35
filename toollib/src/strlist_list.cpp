// String lists in memory: creating and freeing, the counts, members and
// their information words, inserting, deleting, moving and copying members.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "strlist_form.h"
#include "toollib/strlist.h"

namespace {

bool validIndex(const StringList* list, int32_t index) { return index >= 0 && index < list->count; }

// Fresh members with zeroed words and no text; false when memory runs out
// (what was made is released).
bool makeMembers(StringListMember* members, int32_t count, int32_t words) {
  for (int32_t i = 0; i < count; ++i) {
    members[i].text = nullptr;
    members[i].info = static_cast<int32_t*>(std::calloc(size_t(std::max(words, 1)), sizeof(int32_t)));
    if (!members[i].info) {
      for (int32_t j = 0; j < i; ++j) std::free(members[j].info);
      return false;
    }
  }
  return true;
}

void releaseMember(StringListMember& m) {
  std::free(m.text);
  std::free(m.info);
  m.text = nullptr;
  m.info = nullptr;
}

char* copyText(const char* text) {
  size_t n = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

StringList* strList_create(int32_t count, int32_t infoCount) {
  if (count < 0) return nullptr;
  auto* list = static_cast<StringList*>(std::calloc(1, sizeof(StringList)));
  if (!list) return nullptr;
  list->tag = STRLIST_TAG;
  list->infoCount = std::max(infoCount, 0);
  list->members = static_cast<StringListMember*>(std::calloc(size_t(std::max(count, 1)), sizeof(StringListMember)));
  if (!list->members || !makeMembers(list->members, count, list->infoCount)) {
    std::free(list->members);
    std::free(list);
    return nullptr;
  }
  list->count = count;
  return list;
}

void strList_free(StringList* list) {
  if (!strList_isList(list)) return;
  for (int32_t i = 0; i < list->count; ++i) releaseMember(list->members[i]);
  std::free(list->members);
  list->tag = 0;
  std::free(list);
}

int32_t strList_count(const StringList* list) { return strList_isList(list) ? list->count : -1; }
int32_t strList_infoCount(const StringList* list) { return strList_isList(list) ? list->infoCount : -1; }

int strList_setMember(StringList* list, int32_t index, const char* text, const int32_t* info) {
  if (!strList_isList(list)) return RMERR_BADSTRLIST;
  if (!validIndex(list, index)) return RMERR_BADINDEX;
  StringListMember& m = list->members[index];
  if (text) {
    char* copy = nullptr;
    if (*text && !(copy = copyText(text))) return ZELERR_INSFMEMORY;
    std::free(m.text);
    m.text = copy;
  }
  if (info && list->infoCount) std::memcpy(m.info, info, size_t(list->infoCount) * sizeof(int32_t));
  return 0;
}

int strList_getMember(const char** text, const int32_t** info, const StringList* list, int32_t index) {
  if (text) *text = nullptr;
  if (info) *info = nullptr;
  if (!strList_isList(list)) return RMERR_BADSTRLIST;
  if (!validIndex(list, index)) return RMERR_BADINDEX;
  if (text) *text = list->members[index].text;
  if (info) *info = list->members[index].info;
  return 0;
}

int strList_setInfo(StringList* list, int32_t index, int32_t word, int32_t value) {
  if (!strList_isList(list)) return RMERR_BADSTRLIST;
  if (!validIndex(list, index) || word < 0 || word >= list->infoCount) return RMERR_BADINDEX;
  list->members[index].info[word] = value;
  return 0;
}

int strList_getInfo(int32_t* result, const StringList* list, int32_t index, int32_t word) {
  if (!strList_isList(list)) return RMERR_BADSTRLIST;
  if (!validIndex(list, index) || word < 0 || word >= list->infoCount) return RMERR_BADINDEX;
  if (!result) return RMERR_BADARG;
  *result = list->members[index].info[word];
  return 0;
}

int strList_insert(int32_t* resultIndex, StringList* list, int32_t index, int32_t count) {
  if (resultIndex) *resultIndex = -1;
  if (!strList_isList(list)) return RMERR_BADSTRLIST;
  if (count <= 0 || count > INT32_MAX - list->count) return RMERR_BADARG;
  if (index < 0 || index > list->count) index = list->count;
  size_t total = size_t(list->count) + size_t(count);
  auto* grown = static_cast<StringListMember*>(std::realloc(list->members, total * sizeof(StringListMember)));
  if (!grown) return ZELERR_INSFMEMORY;
  list->members = grown;
  std::memmove(grown + index + count, grown + index, size_t(list->count - index) * sizeof(StringListMember));
  if (!makeMembers(grown + index, count, list->infoCount)) {
    std::memmove(grown + index, grown + index + count, size_t(list->count - index) * sizeof(StringListMember));
    return ZELERR_INSFMEMORY;
  }
  list->count += count;
  if (resultIndex) *resultIndex = index;
  return 0;
}

int strList_delete(StringList* list, int32_t index, int32_t count) {
  if (!strList_isList(list)) return RMERR_BADSTRLIST;
  if (list->count == 0 || count == 0) return 0;
  if (!validIndex(list, index)) return RMERR_BADINDEX;
  if (count < 0 || count > list->count - index) count = list->count - index;
  for (int32_t i = index; i < index + count; ++i) releaseMember(list->members[i]);
  std::memmove(list->members + index, list->members + index + count,
               size_t(list->count - index - count) * sizeof(StringListMember));
  list->count -= count;
  return 0;
}

int strList_move(StringList* list, int32_t to, int32_t from, int32_t count) {
  if (!strList_isList(list)) return RMERR_BADSTRLIST;
  if (!validIndex(list, to) || !validIndex(list, from)) return RMERR_BADINDEX;
  if (count < 0 || count >= list->count || count > list->count - from || count > list->count - to)
    return RMERR_BADARG;
  if (count == 0 || to == from) return 0;
  size_t words = size_t(list->infoCount) * sizeof(int32_t);
  std::vector<char*> texts(static_cast<size_t>(count));
  std::vector<int32_t> info(size_t(count) * size_t(list->infoCount));
  for (int32_t i = 0; i < count; ++i) {
    StringListMember& m = list->members[from + i];
    texts[size_t(i)] = m.text;
    m.text = nullptr;
    if (words) std::memcpy(info.data() + size_t(i) * size_t(list->infoCount), m.info, words);
    if (words) std::memset(m.info, 0, words);
  }
  for (int32_t i = 0; i < count; ++i) {
    StringListMember& m = list->members[to + i];
    std::free(m.text);
    m.text = texts[size_t(i)];
    if (words) std::memcpy(m.info, info.data() + size_t(i) * size_t(list->infoCount), words);
  }
  return 0;
}

int strList_copy(StringList* destination, const StringList* source) {
  if (!strList_isList(destination) || !strList_isList(source)) return RMERR_BADSTRLIST;
  StringList* copy = strList_create(source->count, destination->infoCount);
  if (!copy) return ZELERR_INSFMEMORY;
  int32_t words = std::min(source->infoCount, destination->infoCount);
  for (int32_t i = 0; i < source->count; ++i) {
    const StringListMember& s = source->members[i];
    if (s.text && !(copy->members[i].text = copyText(s.text))) {
      strList_free(copy);
      return ZELERR_INSFMEMORY;
    }
    if (words) std::memcpy(copy->members[i].info, s.info, size_t(words) * sizeof(int32_t));
  }
  for (int32_t i = 0; i < destination->count; ++i) releaseMember(destination->members[i]);
  std::free(destination->members);
  destination->members = copy->members;
  destination->count = copy->count;
  copy->members = nullptr;
  copy->count = 0;
  strList_free(copy);
  return 0;
}
