// The items of a loaded data definition, bounded by the resource's size:
// the count word is trusted only as far as the bytes reach.
#pragma once
#include <cstdint>

#include "toollib/datadef.h"

struct DataDefView {
  const uint8_t* bytes;
  int32_t itemCount;  // items present in full, at most the count word

  DataDefItem item(int32_t i) const;
};

DataDefView dumpDataDefView(const void* data, int32_t size);
