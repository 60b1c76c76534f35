// In-memory builder of object files and object libraries for the tests: the
// same bytes as tools/zfix.py makes from the same description (a test keeps
// the two in step), without running Python.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "archive/object_file.h"

using Bytes = std::vector<uint8_t>;

struct FixSymbol {
  std::string name;
  uint32_t kind = OBJKIND_FUNCTION;
  uint32_t visibility = OBJVIS_GLOBAL;
  bool isPublic = false;
  bool command = false;
  int32_t offset = 0;
  int32_t size = 0;
  uint32_t extra = 0;
  std::vector<int32_t> codeSites;
  // {site, addend}; addends only in extended objects.
  std::vector<std::pair<int32_t, int32_t>> dataSites;
};

struct FixObject {
  bool extended = false;
  int32_t resourceId = -1;
  uint16_t major = OBJ_MAJOR_VERSION;
  uint16_t revision = 0;
  uint8_t format = 5;
  uint8_t flags = 0;  // bits beyond the extended bit
  uint8_t stamp[3] = {0, 0, 0};
  uint16_t stampSub = 0;
  Bytes code;
  Bytes data;
  int64_t dataSpace = -1;  // -1: the size of data
  std::vector<CommandTableEntry> commands;
  uint32_t stack = 0;
  int32_t entry = -1;
  Bytes debug;
  std::vector<FixSymbol> symbols;
  bool hasInitializers = false;
  std::array<std::vector<int32_t>, 3> initializers;
};

struct FixMember {
  std::string name;
  Bytes data;
  int64_t flags = -1;  // -1: from the data (object or other)
};

// The object's bytes; sites are threaded into chains as zfix.py does.
Bytes fixBuild_object(const FixObject& object);
// The library's bytes with its symbol directory; rest (may be null) gives the
// 120 header bytes from offset 36.
Bytes fixBuild_library(const std::vector<FixMember>& members, const uint8_t* rest = nullptr);
// Text as bytes.
Bytes fixBytes(const std::string& text);
