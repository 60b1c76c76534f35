// The quicksort of fixed-size elements: insertion sort for ranges of up to
// 15 elements, otherwise a middle pivot, partition from both ends, and the
// two sides sorted the same way (the smaller one first, the larger one in
// the loop, so the depth stays logarithmic).
#include "toollib/containers.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t INSERTION_LIMIT = 15;
constexpr size_t STATIC_ELEMENT_LIMIT = 100;

struct Sorter {
  size_t size;
  SortCompareFunc compare;
  void* userArg;
  unsigned char* hold;  // one element-sized work buffer

  unsigned char* at(unsigned char* base, size_t index) const { return base + index * size; }

  void swap(unsigned char* a, unsigned char* b) const {
    if (a == b) return;
    size_t n = size;
    while (n >= 8) {
      uint64_t x, y;
      std::memcpy(&x, a, 8);
      std::memcpy(&y, b, 8);
      std::memcpy(a, &y, 8);
      std::memcpy(b, &x, 8);
      a += 8;
      b += 8;
      n -= 8;
    }
    while (n--) {
      unsigned char t = *a;
      *a++ = *b;
      *b++ = t;
    }
  }

  // Each element moves down while it compares below its predecessor.
  void insertionSort(unsigned char* base, size_t count) const {
    for (size_t i = 1; i < count; ++i) {
      unsigned char* element = at(base, i);
      size_t j = i;
      while (j > 0 && compare(element, at(base, j - 1), userArg) < 0) --j;
      if (j == i) continue;
      std::memcpy(hold, element, size);
      std::memmove(at(base, j + 1), at(base, j), (i - j) * size);
      std::memcpy(at(base, j), hold, size);
    }
  }

  void sort(unsigned char* base, size_t count) const {
    while (count > INSERTION_LIMIT) {
      size_t last = count - 1;
      unsigned char* pivot = at(base, last);
      swap(at(base, last / 2), pivot);
      size_t i = 0;
      size_t j = last - 1;
      for (;;) {
        while (i <= j && compare(at(base, i), pivot, userArg) < 0) ++i;
        while (j > i && compare(at(base, j), pivot, userArg) > 0) --j;
        if (i >= j) break;
        swap(at(base, i), at(base, j));
        ++i;
        --j;
      }
      // Every element before i is at most the pivot, every one from i on at least.
      swap(at(base, i), pivot);
      size_t leftCount = i;
      size_t rightCount = last - i;
      unsigned char* right = at(base, i + 1);
      if (leftCount < rightCount) {
        sort(base, leftCount);
        base = right;
        count = rightCount;
      } else {
        sort(right, rightCount);
        count = leftCount;
      }
    }
    insertionSort(base, count);
  }
};

}  // namespace

void sortUtil_quickSort(void* first, void* last, size_t elementSize, SortCompareFunc compare, void* userArg) {
  if (!first || !last || !compare || elementSize == 0) return;
  auto* base = static_cast<unsigned char*>(first);
  auto* end = static_cast<unsigned char*>(last);
  if (end <= base) return;
  size_t count = static_cast<size_t>(end - base) / elementSize + 1;
  alignas(16) unsigned char local[STATIC_ELEMENT_LIMIT];
  unsigned char* hold = local;
  if (elementSize > STATIC_ELEMENT_LIMIT) {
    hold = static_cast<unsigned char*>(std::malloc(elementSize));
    if (!hold) return;  // the array stays unsorted
  }
  Sorter sorter{elementSize, compare, userArg, hold};
  sorter.sort(base, count);
  if (hold != local) std::free(hold);
}
