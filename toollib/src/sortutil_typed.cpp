// Typed front ends of the quicksort: 32-bit integers, doubles, text
// pointers, an index ordered by doubles, and two comparison helpers.
#include <cmath>
#include <cstring>

#include "toollib/containers.h"
#include "toollib/errors.h"

namespace {

template <typename T>
int ascending(const void* a, const void* b, void*) {
  T x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return (x > y) - (x < y);
}

template <typename T>
int descending(const void* a, const void* b, void* userArg) {
  return ascending<T>(b, a, userArg);
}

int textsAscending(const void* a, const void* b, void*) {
  const char* x = *static_cast<const char* const*>(a);
  const char* y = *static_cast<const char* const*>(b);
  return std::strcmp(x, y);
}

int textsDescending(const void* a, const void* b, void* userArg) { return textsAscending(b, a, userArg); }

int indexByValue(const void* a, const void* b, void* userArg) {
  const double* values = static_cast<const double*>(userArg);
  int32_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return (values[x] > values[y]) - (values[x] < values[y]);
}

template <typename T>
void sortArray(T* array, int count, SortCompareFunc compare, void* userArg) {
  if (!array || count < 2) return;
  sortUtil_quickSort(array, array + (count - 1), sizeof(T), compare, userArg);
}

}  // namespace

void sortUtil_sortInts(int32_t* array, int count, int flag) {
  sortArray(array, count, flag == 1 ? ascending<int32_t> : descending<int32_t>, nullptr);
}

void sortUtil_sortDoubles(double* array, int count, int flag) {
  sortArray(array, count, flag == 1 ? ascending<double> : descending<double>, nullptr);
}

void sortUtil_sortStrings(char** array, int count, int flag) {
  sortArray(array, count, flag == 1 ? textsDescending : textsAscending, nullptr);
}

int sortUtil_sortIndexByDouble(int32_t* index, const double* values, int count) {
  if (!index || !values || count <= 0) return TOOL_EMPTY;
  for (int i = 0; i < count; ++i) index[i] = i;
  sortArray(index, count, indexByValue, const_cast<double*>(values));
  return 0;
}

int sortUtil_compareIntsDown(const void* a, const void* b, void*) {
  int32_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  if (x == y) return 0;
  return x < y ? 1 : -1;
}

int sortUtil_compareDouble(double value, double x) {
  if (std::isnan(value) || std::isnan(x) || x == value) return 0;
  return x > value ? 1 : -1;
}
