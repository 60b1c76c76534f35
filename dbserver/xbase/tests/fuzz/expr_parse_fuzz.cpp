// Fuzz target: the expression parser and evaluator. The input is an
// expression over a small table of every field type; it is parsed and, when
// it parses, evaluated as a value and as logical.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_dir.h"
#include "xbase/expr.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace {

struct Fixture {
  xbase::Kit kit;
  std::unique_ptr<xbase::Table> table;
  Fixture() {
    using namespace xbase;
    std::string path = xbase_fuzz::scratchDir() + "/expr.dbf";
    Table::create(kit, path,
                  {{"NAME", 'C', 10, 0}, {"QTY", 'N', 5, 0}, {"PRICE", 'N', 8, 2}, {"BORN", 'D', 8, 0},
                   {"OK", 'L', 1, 0}, {"RATE", 'F', 10, 4}},
                  {}, table);
    if (!table) return;
    table->appendStart();
    table->field("NAME")->assign("Smith");
    table->field("QTY")->assign("12");
    table->field("PRICE")->assign("3.50");
    table->field("BORN")->assign("19991231");
    table->field("OK")->assignLogical('T');
    table->append();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fx;
  if (!fx.table) return 0;
  std::unique_ptr<xbase::Expression> e;
  std::string text(reinterpret_cast<const char*>(data), size);
  if (xbase::Expression::parse(*fx.table, text, e) != xbase::kOk) return 0;
  xbase::Value v;
  e->evaluate(v);
  e->logical();
  return 0;
}
