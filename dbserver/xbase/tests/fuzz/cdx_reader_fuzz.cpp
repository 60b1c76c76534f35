// Fuzz target: the compound index reader. The input is a whole .cdx file,
// opened beside a small table with the fields its seeds' tags use; every
// tag is walked both ways and sought, and one write runs its upkeep.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_dir.h"
#include "xbase/index_cdx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace {

// The table, made once per process: ROOMNAME and FACILITY as in the real
// sample, a numeric and a date field, 300 records (enough for interior nodes).
const std::string& tablePath() {
  static const std::string path = [] {
    using namespace xbase;
    std::string p = xbase_fuzz::scratchDir() + "/rooms.dbf";
    Kit kit;
    std::unique_ptr<Table> t;
    if (Table::create(kit, p,
                      {{"ROOMNAME", 'C', 10, 0}, {"FACILITY", 'C', 10, 0}, {"QTY", 'N', 6, 0}, {"BORN", 'D', 8, 0}},
                      {}, t) != kOk)
      return p;
    static const char* const kinds[] = {"Audio", "Film", "Main", ""};
    for (int i = 1; i <= 300; ++i) {
      t->appendStart();
      t->field("ROOMNAME")->assign("Room " + std::to_string(i * 7 % 300));
      t->field("FACILITY")->assign(kinds[i % 4]);
      t->field("QTY")->assignLong(i * 37 % 101 - 50);
      t->field("BORN")->assign("2000" + std::string(i % 9 < 1 ? "01" : "02") + "1" + std::to_string(i % 10));
      t->append();
    }
    t->close();
    return p;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace xbase;
  const std::string& dbf = tablePath();
  std::string cdx = xbase_fuzz::scratchDir() + "/rooms.cdx";
  xbase_fuzz::writeFile(cdx, data, size);
  CdxIndexDriver driver;
  Kit kit;
  kit.setIndexDriver(&driver);
  kit.setAutoOpenIndexes(false);
  std::unique_ptr<Table> t;
  if (Table::open(kit, dbf, t) != kOk) return 0;
  if (t->openIndex(cdx) != kOk) return 0;
  for (IndexTag* g = t->tagFirst(); g; g = t->tagNext(g)) {
    t->select(g);
    int32_t seen = 0;
    for (int rc = t->top(); rc == kOk && seen < 1000; rc = t->skip(), ++seen) (void)g->key();
    seen = 0;
    for (int rc = t->bottom(); rc == kOk && seen < 1000; rc = t->skip(-1), ++seen) (void)g->key();
    for (const char* k : {"", "Room 3", "M", "5", "20000215", "zz"}) t->seek(k);
    t->skip(-2);
  }
  t->select(nullptr);
  if (t->go(1) == kOk) {
    t->field("ROOMNAME")->assign("Fuzzed");
    t->field("QTY")->assignLong(7);
    t->write();
  }
  t->close();
  return 0;
}
