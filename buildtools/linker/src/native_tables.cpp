// The native-code tables: for every defined native-code symbol (kind 5)
// that the program refers to, its site lists, its name and one use record.
#include "dlm_tables.h"
#include "output_stream.h"

namespace {
const LinkOutFailure kFailure{"Error on writing to output file, errno = %d.\n", true};
}

void linkWriteNativeTables(LinkState& s) {
  std::vector<int32_t> sites;
  std::vector<uint8_t> names, records;
  for (ListNode* n = s.defined.head; n; n = n->next) {
    const LinkSymbol* sym = linkSymbol_of(n);
    if (linkSymbol_kind(*sym) != OBJKIND_NATIVE || (sym->codeSites.empty() && sym->dataSites.empty())) continue;
    int32_t codeIndex, dataIndex;
    linkAppendSiteLists(*sym, sites, &codeIndex, &dataIndex);
    uint32_t name = linkAppendName(names, sym->name->c_str());
    linkAppendUseRecord(records, name, name, dataIndex, codeIndex);
  }
  if (records.empty()) return;
  std::vector<uint8_t> siteBytes;
  linkOut_words(siteBytes, sites);
  uint32_t at = linkOut_tell(s, kFailure);
  s.nativeSites[0] = at;
  s.nativeSites[1] = static_cast<uint32_t>(siteBytes.size());
  s.nativeNames[0] = at + s.nativeSites[1];
  s.nativeNames[1] = static_cast<uint32_t>(names.size());
  s.nativeRecords[0] = s.nativeNames[0] + s.nativeNames[1];
  s.nativeRecords[1] = static_cast<uint32_t>(records.size());
  linkOut_write(s, siteBytes, kFailure);
  linkOut_write(s, names, kFailure);
  linkOut_write(s, records, kFailure);
  s.appFlags |= APPFLAG_NATIVE;
}
