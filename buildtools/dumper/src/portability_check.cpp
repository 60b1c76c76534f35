// The casual portability check: each type of the raw type list (but the
// manager's own 'Alia' and 'dDef') must have a 'dDef' resource, and no item
// of it may claim an alignment above 8.
#include "portability_check.h"

#include "ddef_items.h"
#include "toollib/rscfile.h"
#include "type_text.h"

namespace {

constexpr uint32_t kMaxAlignment = 8;

struct ProblemPrinter {
  FILE* out;
  int count = 0;

  // "failed." stands before the first problem.
  void problem() {
    if (count++ == 0) std::fputs("failed.\n", out);
  }
};

bool hasBadAlignment(const void* data, int32_t size) {
  const DataDefView def = dumpDataDefView(data, size);
  for (int32_t i = 0; i < def.itemCount; ++i)
    if (uint32_t(def.item(i).alignment) > kMaxAlignment) return true;
  return false;
}

}  // namespace

int dumpPortabilityCheck(const std::string& name, const RawView& view, FILE* out) {
  rfHandle handle = 0;
  if (rscMgr_openFile(&handle, name.c_str(), 0) != 0) {
    std::fputs("failed.\n Cannot open file.", out);
    return 1;
  }
  ProblemPrinter p{out};
  for (const RawType& t : view.types) {
    if (t.typeId == RSCTYPE_ALIA || t.typeId == RSCTYPE_DDEF) continue;
    void* def = rscMgr_load(handle, RSCTYPE_DDEF, int32_t(t.typeId));
    if (!def) {
      p.problem();
      std::fputs("\tWARNING: Data Definition not found for resourceclass (", out);
      dumpPutType(out, t.typeId);
      std::fputs(").\n", out);
      continue;
    }
    int32_t size = 0;
    if (rscMgr_queryResource(&size, def, RSCQ_SIZE) == 0 && hasBadAlignment(def, size)) {
      p.problem();
      std::fputs("\tCORRUPTION: Data definition resource for type (", out);
      dumpPutType(out, t.typeId);
      std::fputs(")\n\t\tcontains invalid alignment information.\n", out);
    }
    rscMgr_free(def);
  }
  rscMgr_closeFile(handle);
  return p.count;
}
