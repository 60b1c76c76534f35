// The exports of the application: the value table of the exported symbols
// and the string pool of their names (97 buckets), each name's caller value
// the index of its record.
#include "exports_write.h"

#include "linker/linker.h"
#include "linker/strpool.h"
#include "output_stream.h"

namespace {
constexpr uint32_t kExportBuckets = 97;
const LinkOutFailure kWriteFailure{"error writing symbol table to output file.\n"};
const LinkOutFailure kIoFailure{"File IO error on output file"};
}  // namespace

void linkWriteExports(LinkState& s, AppSection* values, AppSection* pool) {
  values->offset = linkOut_tell(s, kIoFailure);
  values->size = 0;
  *pool = AppSection{0, 0};
  StringPool* names = pistCreate(0, kExportBuckets, 0, 0);
  if (!names) linkFatalError("error allocating memory for symbol table");
  uint32_t index = 0;
  for (ListNode* n = s.defined.head; n; n = n->next) {
    LinkSymbol* sym = linkSymbol_of(n);
    if (!(sym->outputFlags & 2)) continue;
    s.appFlags |= APPFLAG_EXPORTS;
    StringPoolEntry* entry = pistUtil_addEntry(nullptr, names, sym->name->c_str());
    if (!entry) linkFatalError("error trying to create external symbol table");
    entry->value = index++;
    std::vector<uint8_t> record;
    linkOut_word(record, sym->exportKind);
    linkOut_word(record, static_cast<uint32_t>(
                             linkAdd(sym->value, linkSymbol_kind(*sym) == OBJKIND_BSS ? s.dataSize : 0)));
    linkOut_write(s, record, kWriteFailure);
  }
  if (index) {
    values->size = 8 * index;
    pool->offset = linkOut_tell(s, kIoFailure);
    if (pistWrite(names, s.stream) != 0) linkFatalError("error writing symbol table to file");
    pool->size = static_cast<uint32_t>(pistWrittenSize(names));
  }
  pistFree(names);
}
