// A raw reader of resource files for the tests: header, type table and
// directories decoded with the tool library's record decoders, and the data
// bytes of each resource.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "compiler_fixture.h"
#include "toollib/rscfile.h"

namespace quarctest {

struct RawType {
  RscTypeEntry entry;
  std::vector<RscDirEntry> directory;
};

struct RawFile {
  bool ok = false;
  std::string bytes;
  RscFileHeader header{};
  std::vector<RawType> types;
  const RawType* type(uint32_t typeId) const;
  // The data of a resource, or an empty text when there is none.
  std::string data(uint32_t typeId, int32_t id) const;
  uint32_t word(size_t offset) const;
};

RawFile readRaw(const std::string& bytes);

// quarc run on source (as src.r in a scratch folder) with the options, and
// the file it wrote.
struct CompiledFile {
  RunResult run;
  RawFile file;
  bool exists = false;
};
CompiledFile compileSource(const std::string& source, const std::vector<std::string>& options = {});

constexpr uint32_t fourChar(const char (&t)[5]) { return rscMgr_fourChar(t); }

}  // namespace quarctest
