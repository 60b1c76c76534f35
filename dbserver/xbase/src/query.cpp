// Queries over a master table and its related slave tables, with a filter
// expression evaluated on each combined row.
#include "xbase/query.h"

#include "xbase/expr.h"
#include "xbase/status.h"
#include "xbase/table.h"

namespace xbase {

struct Query::Relation {
  Table* slave = nullptr;
  IndexTag* tag = nullptr;
  std::unique_ptr<Expression> expr;
};

Query::Query(Table& master) : master_(master) {}
Query::~Query() = default;

int Query::relate(Table& slave, std::string_view masterExpression, IndexTag* slaveTag) {
  auto r = std::make_unique<Relation>();
  r->slave = &slave;
  r->tag = slaveTag;
  int rc = Expression::parse(master_, masterExpression, r->expr);
  if (rc != kOk) return rc;
  if (!slaveTag && r->expr->type() != ValueType::Number)
    return master_.kit().fail(kErrExprType, "a relation by record number needs a number");
  relations_.push_back(std::move(r));
  prepared_ = false;
  return kOk;
}

int Query::setFilter(std::string_view expression) {
  filterText_ = std::string(expression);
  prepared_ = false;
  return kOk;
}

int Query::prepare() {
  filter_.reset();
  if (filterText_.find_first_not_of(' ') != std::string::npos) {
    std::vector<const Table*> related;
    for (auto& r : relations_) related.push_back(r->slave);
    int rc = Expression::parse(master_, related, filterText_, filter_);
    if (rc != kOk) return rc;
    if (filter_->type() != ValueType::Logical) {
      filter_.reset();
      return master_.kit().fail(kErrExprType, "a filter must be logical: " + filterText_);
    }
  }
  prepared_ = true;
  return kOk;
}

int Query::positionSlaves() {
  for (auto& r : relations_) {
    Value v;
    int rc = r->expr->evaluate(v);
    if (rc != kOk) return rc;
    if (r->tag) {
      r->slave->select(r->tag);
      std::string key = v.type == ValueType::Number ? std::to_string(v.number) : v.text;
      rc = r->slave->seek(key);
      if (rc == kAfter) {
        r->slave->go(r->slave->recordCount() + 1);
        rc = kOk;
      }
    } else {
      int32_t n = static_cast<int32_t>(v.number);
      rc = n >= 1 ? r->slave->go(n) : r->slave->go(r->slave->recordCount() + 1);
    }
    if (rc < 0) return rc;
  }
  return kOk;
}

int Query::settle(int status) {
  for (;;) {
    if (status < 0) return status;
    if (status != kOk || master_.eof()) return kEof;
    int rc = positionSlaves();
    if (rc != kOk) return rc;
    if (!filter_) return kOk;
    rc = filter_->logical();
    if (rc < 0) return rc;
    if (rc == 1) return kOk;
    status = master_.skip(1);
  }
}

int Query::first() {
  if (!prepared_) {
    int rc = prepare();
    if (rc != kOk) return rc;
  }
  return settle(master_.top());
}

int Query::next() {
  if (!prepared_) return first();
  return settle(master_.skip(1));
}

}  // namespace xbase
