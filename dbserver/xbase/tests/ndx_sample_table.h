// For the .ndx tests: a copy of one real sample table and its index in a
// temporary folder, the table opened through a kit with the .ndx kind.
#pragma once

#include <memory>
#include <string>

#include "test_support.h"
#include "xbase/index_ndx.h"
#include "xbase/kit.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase_test {

struct NdxSampleTable {
  // base: "ndx-char", "ndx-date" or "ndx-num". The index is copied, not opened.
  explicit NdxSampleTable(const std::string& base)
      : dbf(dir.copyShared(base + ".dbf")), ndx(dir.copyShared(base + ".ndx")) {
    kit.setIndexDriver(&driver);
    opened = xbase::Table::open(kit, dbf, t);
  }
  // Opens the index and selects its tag.
  int openIndex() {
    int rc = t->openIndex(ndx);
    if (rc == xbase::kOk) t->select(t->tagFirst());
    return rc;
  }

  TempDir dir;
  std::string dbf, ndx;
  xbase::NdxIndexDriver driver;
  xbase::Kit kit;
  std::unique_ptr<xbase::Table> t;
  int opened = xbase::kErrOpen;
};

}  // namespace xbase_test
