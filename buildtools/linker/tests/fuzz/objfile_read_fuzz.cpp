// Fuzz target of the object-file reader: any bytes are checked, and a
// checked object has every record, name and command read back and every
// reference chain walked the way the second pass walks it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "chains.h"
#include "objfile_read.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ObjImage image;
  if (objRead_open(&image, data, size) != OBJREAD_OK) return 0;
  const ObjFileHeader& h = image.header;
  std::vector<uint8_t> code(data + h.code.offset, data + h.code.offset + h.code.size);
  std::vector<uint8_t> initialised(data + h.data.offset, data + h.data.offset + h.data.size);
  size_t total = 0;
  auto visitCode = [&](int32_t site) { leWord_putS32(code.data() + site, 0); };
  auto visitData = [&](int32_t site) { leWord_putS32(initialised.data() + site, 0); };
  for (size_t i = 0; i < objRead_symbolCount(image); ++i) {
    ObjSymbolRecord r;
    objRead_symbol(image, i, &r);
    total += std::strlen(objRead_name(image, r));
    chain_walkSegment(code.data(), code.size(), r.codeChain, visitCode);
    if (objHeader_isExtended(h))
      chain_walkBlock(objRead_at(image, h.chains), h.chains.size, initialised.size(), r.dataChain, visitData);
    else
      chain_walkSegment(initialised.data(), initialised.size(), r.dataChain, visitData);
  }
  for (size_t i = 0; i < objRead_commandCount(image); ++i) {
    CommandTableEntry e;
    objRead_command(image, i, &e);
    total += static_cast<size_t>(e.handler);
  }
  for (int k = 0; k < OBJ_DEBUG_SECTIONS; ++k) total += objRead_debugSection(image, k).size;
  if (objRead_initializerCount(image) == 3)
    for (int k = 0; k < 3; ++k) {
      ObjSection list = objRead_initializerList(image, k);
      for (uint32_t j = 0; j + 4 <= list.size; j += 4) total += leWord_getU32(data + list.offset + j);
    }
  return total == SIZE_MAX ? -1 : 0;
}
