// Fuzz target: the .mdx reader and writer. The input is a whole .mdx file,
// put beside a small table flagged for a production index (fields NAME,
// QTY and BORN) and opened with it: every tag walked both ways and sought,
// then the tags rebuilt, written and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_dir.h"
#include "xbase/index_mdx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace {

// Makes the table once per process (with an index of its own, which every
// input then replaces).
const std::string& tablePath() {
  static const std::string path = [] {
    xbase::MdxIndexDriver driver;
    xbase::Kit kit;
    kit.setIndexDriver(&driver);
    std::unique_ptr<xbase::Table> t;
    std::string p = xbase_fuzz::scratchDir() + "/fz.dbf";
    if (xbase::Table::create(kit, p, {{"NAME", 'C', 20, 0}, {"QTY", 'N', 8, 2}, {"BORN", 'D', 8, 0}},
                             {{"NAMES", "NAME", "", false, false}}, t) != xbase::kOk)
      std::abort();
    for (int i = 0; i < 40; ++i) {
      t->appendStart();
      t->field("NAME")->assign("n" + std::to_string((i * 37) % 23));
      t->field("QTY")->assign(std::to_string(i % 7 - 3) + ".25");
      t->field("BORN")->assign("19" + std::to_string(50 + i) + "0612");
      t->append();
    }
    t->close();
    return p;
  }();
  return path;
}

void walk(xbase::Table& t) {
  using namespace xbase;
  for (IndexTag* tag = t.tagFirst(); tag; tag = t.tagNext(tag)) {
    t.select(tag);
    int steps = 0;
    for (int rc = t.top(); rc == kOk && steps < 100000; rc = t.skip(), ++steps) (void)tag->key();
    steps = 0;
    for (int rc = t.bottom(); rc == kOk && steps < 100000; rc = t.skip(-1), ++steps) (void)tag->key();
    for (const char* k : {"n1", "n22", "", "1.25", "-3", "19970910"}) t.seek(k);
  }
  t.select(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace xbase;
  const std::string& table = tablePath();
  xbase_fuzz::writeFile(xbase_fuzz::scratchDir() + "/fz.mdx", data, size);
  MdxIndexDriver driver;
  Kit kit;
  kit.setIndexDriver(&driver);
  std::unique_ptr<Table> t;
  if (Table::open(kit, table, t) != kOk || t->indexCount() != 1) return 0;
  walk(*t);
  IndexFile* f = t->indexFile(0);
  if (f->rebuild() == kOk && f->flush() == kOk) {
    t->close();
    t.reset();
    if (Table::open(kit, table, t) != kOk) std::abort();  // our own file must read back
    walk(*t);
  }
  return 0;
}
