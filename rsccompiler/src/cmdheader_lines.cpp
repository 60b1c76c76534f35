// The lines of the header: macro names built from the command word path and
// the #define line of one entry.
#include <cstdio>

#include "cmdheader.h"

std::string cmdHdr_macroName(const std::string& prefix, const std::string& entryName) {
  std::string name = prefix + "_";
  name.reserve(name.size() + entryName.size());
  // Only ASCII letters change: bytes of multi-byte text stay as they are.
  for (char c : entryName) name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  return name;
}

std::string cmdHdr_defineLine(const std::string& name, uint32_t value, const std::string& classText) {
  std::string line = "#define " + name;
  if (name.size() < 39) line.append(39 - name.size(), ' ');
  char number[16];
  std::snprintf(number, sizeof number, " 0x%08x", value);
  return line + number + "  /* " + classText + " */ \n";
}
