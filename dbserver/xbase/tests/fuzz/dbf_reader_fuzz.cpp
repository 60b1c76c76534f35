// Fuzz target: the table header and record reader. The input is a whole
// .dbf file; every record and field is read, and one write and one append
// run on the copy.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_dir.h"
#include "xbase/dbf_header.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace xbase;
  DbfHeader h;
  std::string why;
  parseDbfHeader(data, size, static_cast<int64_t>(size), h, why);

  std::string path = xbase_fuzz::scratchDir() + "/in.dbf";
  xbase_fuzz::writeFile(path, data, size);
  Kit kit;
  std::unique_ptr<Table> t;
  if (Table::open(kit, path, t) != kOk) return 0;
  int32_t seen = 0;
  for (int rc = t->top(); rc == kOk && seen < 100000; rc = t->skip(), ++seen) {
    for (int i = 1; i <= t->fieldCount(); ++i) {
      Field* f = t->field(i);
      (void)f->text();
      (void)f->asLong();
      (void)f->asLogical();
    }
    (void)t->deleted();
  }
  if (t->go(1) == kOk) {
    t->field(1)->assign("fuzz");
    t->write();
  }
  t->appendStart();
  t->append();
  t->skip(-3);
  t->bottom();
  return 0;
}
