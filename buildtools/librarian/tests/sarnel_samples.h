// Sample members for the librarian tests: small objects with public,
// external and local symbols, made with the in-memory builder.
#pragma once
#include <string>
#include <vector>

#include "zfix_builder.h"

// An object whose public global symbols are publicNames (in that order), with
// an external reference and a local definition that the directory leaves out.
inline Bytes sampleObject(const std::vector<std::string>& publicNames, uint8_t fill = 0) {
  FixObject o;
  o.code.assign(16, fill);
  o.data.assign(8, fill);
  for (const std::string& n : publicNames) {
    FixSymbol s;
    s.name = n;
    s.kind = OBJKIND_FUNCTION;
    s.isPublic = true;
    o.symbols.push_back(s);
  }
  FixSymbol ext;
  ext.name = "external_ref";
  ext.codeSites = {0};
  FixSymbol local;
  local.name = "local_def";
  local.isPublic = true;
  local.visibility = OBJVIS_LOCAL;
  o.symbols.push_back(ext);
  o.symbols.push_back(local);
  return fixBuild_object(o);
}
