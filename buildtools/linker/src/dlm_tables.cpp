// The module table: the word 1, the number of modules, then per module
// interface that the application uses its entry, use records, site lists
// and names.
#include "dlm_tables.h"

#include <cstring>
#include <unordered_set>

#include "module_interface.h"
#include "output_stream.h"

namespace {

const LinkOutFailure kFailure{"Error on writing to output file, errno = %d.\n", true};

uint32_t moduleType(uint16_t kind) {
  if (kind == DINT_KIND_MACHINE) return 0;
  return kind == DINT_KIND_EXPORTS ? 2 : 1;
}

void writeModule(LinkState& s, LinkInput& input) {
  const std::vector<uint8_t> bytes = linkReadWork(s, input);
  DintImage image = linkOpenModuleInterface(bytes);
  std::vector<uint8_t> records, names;
  std::vector<int32_t> sites;
  linkAppendName(names, dintRead_name(image, image.header.moduleName));
  std::unordered_set<const LinkSymbol*> taken;
  uint32_t count = 0;
  for (size_t i = 0; i < dintRead_count(image); ++i) {
    DintRecord r;
    dintRead_record(image, i, &r);
    const char* first = dintRead_name(image, r.firstName);
    const LinkSymbol* sym = linkLookUp(s, first);
    if (!sym || !linkSymbol_defined(*sym) || sym->input != &input || !taken.insert(sym).second) continue;
    const char* second = dintRead_name(image, r.secondName);
    uint32_t entryName = linkAppendName(names, second);
    uint32_t firstName = std::strcmp(first, second) ? linkAppendName(names, first) : entryName;
    int32_t codeIndex, dataIndex;
    linkAppendSiteLists(*sym, sites, &codeIndex, &dataIndex);
    linkAppendUseRecord(records, entryName, firstName, dataIndex, codeIndex);
    ++count;
  }
  while (names.size() % 4) names.push_back(0);
  uint32_t entryOffset = linkOut_tell(s, kFailure);
  uint8_t zeros[DLM_ENTRY_SIZE] = {};
  linkOut_write(s, zeros, sizeof zeros, kFailure);
  uint32_t recordsOffset = linkOut_tell(s, kFailure);
  std::vector<uint8_t> siteBytes;
  linkOut_words(siteBytes, sites);
  linkOut_write(s, records, kFailure);
  linkOut_write(s, siteBytes, kFailure);
  linkOut_write(s, names, kFailure);
  std::vector<uint8_t> entry;
  for (uint32_t w : {image.header.userVersion, moduleType(image.header.kind), 0u, count, recordsOffset,
                     static_cast<uint32_t>(records.size() + siteBytes.size() + names.size()), 0u,
                     static_cast<uint32_t>(records.size()), static_cast<uint32_t>(records.size() + siteBytes.size())})
    linkOut_word(entry, w);
  linkOut_seek(s, entryOffset, kFailure);
  linkOut_write(s, entry, kFailure);
  linkOut_seekEnd(s, kFailure);
}

}  // namespace

void linkAppendSiteLists(const LinkSymbol& sym, std::vector<int32_t>& sites, int32_t* codeIndex,
                         int32_t* dataIndex) {
  *codeIndex = *dataIndex = -1;
  if (!sym.codeSites.empty()) {
    *codeIndex = static_cast<int32_t>(sites.size());
    sites.insert(sites.end(), sym.codeSites.begin(), sym.codeSites.end());
    sites.push_back(-1);
  }
  if (!sym.dataSites.empty()) {
    *dataIndex = static_cast<int32_t>(sites.size());
    sites.insert(sites.end(), sym.dataSites.begin(), sym.dataSites.end());
    sites.push_back(-1);
  }
}

void linkAppendUseRecord(std::vector<uint8_t>& out, uint32_t entryName, uint32_t firstName, int32_t dataIndex,
                         int32_t codeIndex) {
  linkOut_word(out, entryName);
  linkOut_word(out, firstName);
  linkOut_word(out, static_cast<uint32_t>(dataIndex));
  linkOut_word(out, static_cast<uint32_t>(codeIndex));
}

uint32_t linkAppendName(std::vector<uint8_t>& names, const char* name) {
  uint32_t offset = static_cast<uint32_t>(names.size());
  names.insert(names.end(), name, name + std::strlen(name) + 1);
  return offset;
}

void linkWriteDlmTables(LinkState& s) {
  uint32_t start = linkOut_tell(s, kFailure);
  std::vector<uint8_t> head;
  linkOut_word(head, 0);
  linkOut_word(head, 0);
  linkOut_write(s, head, kFailure);
  uint32_t modules = 0;
  for (LinkInput& input : s.inputs) {
    if (input.tag != DINT_TAG) continue;
    ++modules;
    writeModule(s, input);
  }
  uint32_t end = linkOut_tell(s, kFailure);
  head.clear();
  linkOut_word(head, 1);
  linkOut_word(head, modules);
  linkOut_seek(s, start, kFailure);
  linkOut_write(s, head, kFailure);
  linkOut_seekEnd(s, kFailure);
  s.moduleTableOffset = start;
  s.moduleTableSize = end - start;
}
