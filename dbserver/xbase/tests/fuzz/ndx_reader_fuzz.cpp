// Fuzz target: the .ndx reader and writer. The input is a whole .ndx file,
// opened against a small table whose field fits its key type (character
// keys on "v1", numeric ones on "field1"): walked both ways, sought, then
// rebuilt, written and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_dir.h"
#include "xbase/index_ndx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace {

// Makes the two tables once per process.
const std::string& tablePath(bool numeric) {
  static const std::string dir = [] {
    xbase::Kit kit;
    for (int numericTable = 0; numericTable < 2; ++numericTable) {
      std::unique_ptr<xbase::Table> t;
      std::string path = xbase_fuzz::scratchDir() + (numericTable ? "/nums.dbf" : "/chars.dbf");
      xbase::FieldSpec f = numericTable ? xbase::FieldSpec{"FIELD1", 'N', 10, 2} : xbase::FieldSpec{"V1", 'C', 78, 0};
      if (xbase::Table::create(kit, path, {f}, {}, t) != xbase::kOk) std::abort();
      for (int i = 0; i < 40; ++i) {
        t->appendStart();
        t->field(1)->assign(std::to_string((i * 37) % 23));
        t->append();
      }
      t->close();
    }
    return xbase_fuzz::scratchDir();
  }();
  static const std::string chars = dir + "/chars.dbf", nums = dir + "/nums.dbf";
  return numeric ? nums : chars;
}

void walk(xbase::Table& t) {
  using namespace xbase;
  t.select(t.tagFirst());
  if (!t.selected()) return;
  int steps = 0;
  for (int rc = t.top(); rc == kOk && steps < 100000; rc = t.skip(), ++steps) (void)t.selected()->key();
  steps = 0;
  for (int rc = t.bottom(); rc == kOk && steps < 100000; rc = t.skip(-1), ++steps) (void)t.selected()->key();
  for (const char* k : {"1", "22", "", "5.5", "19970910"}) t.seek(k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace xbase;
  bool numeric = size > 16 && data[16] != 0;
  const std::string& table = tablePath(numeric);
  std::string ndx = xbase_fuzz::scratchDir() + "/in.ndx";
  xbase_fuzz::writeFile(ndx, data, size);
  NdxIndexDriver driver;
  Kit kit;
  kit.setIndexDriver(&driver);
  std::unique_ptr<Table> t;
  if (Table::open(kit, table, t) != kOk) return 0;
  if (t->openIndex(ndx) != kOk) return 0;
  walk(*t);
  IndexFile* f = t->indexFile(0);
  if (f->rebuild() == kOk && f->flush() == kOk) {
    t->close();
    t.reset();
    if (Table::open(kit, table, t) != kOk) return 0;
    if (t->openIndex(ndx) != kOk) std::abort();  // our own file must read back
    walk(*t);
  }
  return 0;
}
