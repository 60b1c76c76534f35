// Fuzz target: any bytes as an 'Alia' alias table; decoding either fails
// with RMERR_BADFILE or yields records whose encoding decodes to the same.
#include <cstdint>
#include <cstdlib>

#include "rscmgr_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<RscAliasRecord> records;
  int rc = rscFile_decodeAliasTable(data, size, &records);
  if (rc != 0) {
    if (rc != RMERR_BADFILE) std::abort();
    return 0;
  }
  std::vector<const RscAliasRecord*> pointers;
  for (const RscAliasRecord& r : records) pointers.push_back(&r);
  std::vector<uint8_t> bytes = rscFile_encodeAliasTable(pointers);
  std::vector<RscAliasRecord> again;
  if (rscFile_decodeAliasTable(bytes.data(), bytes.size(), &again) != 0 || again.size() != records.size()) std::abort();
  for (size_t i = 0; i < again.size(); ++i)
    if (again[i].text != records[i].text || again[i].hash != records[i].hash || again[i].id != records[i].id ||
        again[i].extra != records[i].extra)
      std::abort();
  return 0;
}
