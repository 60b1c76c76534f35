// Queries with relations: a master table, slave tables positioned for each
// master record (by seeking an expression of the master on a slave tag, or
// by record number), and a filter expression over all of them. Rows come in
// the master's order (its selected tag, or record order); deleted master
// records are passed over only when the filter says so (DELETED()).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

class Table;
class IndexTag;
class Expression;

class Query {
 public:
  explicit Query(Table& master);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Relates slave to the master: for each master record the expression
  // (parsed against the master) is evaluated; with a tag its key text is
  // sought on that tag of the slave, without one its number is the slave's
  // record number. A slave without a match has a blank record (at its end).
  int relate(Table& slave, std::string_view masterExpression, IndexTag* slaveTag);
  // Filter in xBase syntax over the master and its slaves; empty = none.
  int setFilter(std::string_view expression);

  // First row: 0, kEof (3) when there is none, negative on an error.
  int first();
  // Next row: 0, kEof at the end, negative on an error.
  int next();

 private:
  struct Relation;
  int prepare();
  int positionSlaves();
  int settle(int status);
  Table& master_;
  std::vector<std::unique_ptr<Relation>> relations_;
  std::string filterText_;
  std::unique_ptr<Expression> filter_;
  bool prepared_ = false;
};

}  // namespace xbase
