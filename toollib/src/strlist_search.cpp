// String lists taken in groups of members: sorting the groups by the text
// of a key member, and finding a group by linear or binary search.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "toollib/containers.h"
#include "strlist_form.h"
#include "toollib/strlist.h"

namespace {

// The checks every group call makes; *groups receives the number of groups.
int checkGroups(const StringList* list, int32_t* groupSize, int32_t keyPos, int32_t* groups) {
  if (!strList_isList(list)) return RMERR_BADSTRLIST;
  if (*groupSize <= 0) *groupSize = 1;
  if (keyPos < 0 || keyPos >= *groupSize) return RMERR_BADINDEX;
  if (list->count % *groupSize) return RMERR_BADARG;
  *groups = list->count / *groupSize;
  return 0;
}

// Byte order of texts, a missing text after every text.
int compareTexts(const char* a, const char* b) {
  if (!a || !b) return a ? -1 : (b ? 1 : 0);
  return std::strcmp(a, b);
}

struct SortContext {
  const StringList* list;
  int32_t groupSize, keyPos;
  int ascending;
  StrListCompare compare;
  void* owner;
};

int compareGroups(const SortContext& c, int32_t a, int32_t b) {
  const StringListMember& ma = c.list->members[a * c.groupSize + c.keyPos];
  const StringListMember& mb = c.list->members[b * c.groupSize + c.keyPos];
  int r = c.compare ? c.compare(ma.text, ma.info, mb.text, mb.info, c.owner) : compareTexts(ma.text, mb.text);
  return c.ascending ? r : -r;
}

int quickSortCompare(const void* a, const void* b, void* user) {
  return compareGroups(*static_cast<const SortContext*>(user), *static_cast<const int32_t*>(a),
                       *static_cast<const int32_t*>(b));
}

}  // namespace

int strList_sort(StringList* list, int32_t groupCount, int ascending, StrListCompare compare, void* owner,
                 int32_t groupSize, int32_t keyPos, int useStandardSort, int32_t firstGroup) {
  int32_t groups = 0;
  if (int rc = checkGroups(list, &groupSize, keyPos, &groups)) return rc;
  if (firstGroup < 0 || (firstGroup >= groups && groups > 0)) return RMERR_BADARG;
  if (useStandardSort && !compare) return RMERR_BADARG;
  if (groupCount <= 0 || groupCount > groups - firstGroup) groupCount = groups - firstGroup;
  if (groupCount <= 1) return 0;
  std::vector<int32_t> order(static_cast<size_t>(groupCount));
  for (int32_t i = 0; i < groupCount; ++i) order[size_t(i)] = firstGroup + i;
  SortContext context{list, groupSize, keyPos, ascending, compare, owner};
  if (useStandardSort) {
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      StrListIndexPair pair{owner, a * groupSize, b * groupSize};
      int r = compare(nullptr, nullptr, nullptr, nullptr, &pair);
      return ascending ? r < 0 : r > 0;
    });
  } else {
    sortUtil_quickSort(order.data(), order.data() + order.size() - 1, sizeof(int32_t), quickSortCompare, &context);
  }
  std::vector<StringListMember> sorted;
  sorted.reserve(size_t(groupCount) * size_t(groupSize));
  for (int32_t g : order)
    for (int32_t k = 0; k < groupSize; ++k) sorted.push_back(list->members[g * groupSize + k]);
  std::copy(sorted.begin(), sorted.end(), list->members + firstGroup * groupSize);
  return 0;
}

int strList_find(int32_t* resultIndex, const StringList* list, const char* text, const int32_t* info,
                 int32_t firstGroup, StrListCompare compare, void* owner, int32_t groupSize, int32_t keyPos) {
  int32_t groups = 0;
  if (int rc = checkGroups(list, &groupSize, keyPos, &groups)) return rc;
  if (firstGroup < 0 || (firstGroup >= groups && groups > 0)) return RMERR_BADINDEX;
  for (int32_t g = firstGroup; g < groups; ++g) {
    const StringListMember& m = list->members[g * groupSize + keyPos];
    bool match = compare ? compare(text, info, m.text, m.info, owner) == 0
                         : (m.text && text && std::strcmp(m.text, text) == 0);
    if (match) {
      if (resultIndex) *resultIndex = g;
      return 0;
    }
  }
  if (resultIndex) *resultIndex = groups;
  return RMERR_NOMATCH;
}

int strList_search(int32_t* resultIndex, const StringList* list, const char* text, const int32_t* info,
                   StrListCompare compare, void* owner, int32_t groupSize, int32_t keyPos) {
  int32_t groups = 0;
  if (int rc = checkGroups(list, &groupSize, keyPos, &groups)) return rc;
  int32_t low = 0, high = groups;
  while (low < high) {
    int32_t mid = low + (high - low) / 2;
    const StringListMember& m = list->members[mid * groupSize + keyPos];
    int r = compare ? compare(text, info, m.text, m.info, owner) : compareTexts(text, m.text);
    if (r == 0) {
      if (resultIndex) *resultIndex = mid;
      return 0;
    }
    if (r < 0)
      high = mid;
    else
      low = mid + 1;
  }
  if (resultIndex) *resultIndex = low;
  return RMERR_NOMATCH;
}
