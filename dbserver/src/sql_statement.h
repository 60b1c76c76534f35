// What statement validation, expression values, conditions, execution and
// cursors share: values of expressions, the evaluation context of a scan
// table, the checks against the catalog, the runs of statements and the
// cursor state.
#pragma once

#include "db_module.h"
#include "row_block.h"
#include "sql_tree.h"
#include "table_state.h"
#include "xbtable.h"

#include "xbase/navigator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dbserver {

// Operator token codes of the statement trees.
inline constexpr int32_t kOpAnd = 322;
inline constexpr int32_t kOpOr = 323;
inline constexpr int32_t kOpPlus = 325;
inline constexpr int32_t kOpMinus = 326;
inline constexpr int32_t kOpTimes = 327;
inline constexpr int32_t kOpDivide = 328;
inline constexpr int32_t kOpEq = 331;
inline constexpr int32_t kOpNe = 332;
inline constexpr int32_t kOpGt = 333;
inline constexpr int32_t kOpLt = 334;
inline constexpr int32_t kOpGe = 335;
inline constexpr int32_t kOpLe = 336;

// A value of an expression: kind is a value type code (text, date as
// CCYYMMDD text, decimal as text, integer, logical in integer). null: a
// numeric field that holds no number (asterisks); it compares false and
// prints as an empty text.
struct SqlValue {
    int kind = 0;
    bool null = false;
    std::string text;
    int64_t integer = 0;
};

// The record a statement looks at: the scan table, with the fields its
// column references named (found once per scan).
class SqlEval {
public:
    SqlEval(TableState& s, xbase::Table& table) : s_(s), table_(table) {}
    TableState& state() const { return s_; }
    xbase::Table& table() const { return table_; }

    // The value of e on the current record, for the expected type (0 for
    // none); false when it cannot be evaluated.
    bool value(const SqlExpression* e, int expected, SqlValue& out);
    // The Condition on the current record (a failure counts as false).
    bool condition(const SqlCondition* c);
    // The match test of the navigation: kKeep or kSkip.
    int match(const SqlCondition* c);
    // The value of an insert value atom (literal, date or NULL).
    bool atom(const SqlAtom* a, SqlValue& out);
    // One comparison on the current record (a failure counts as false).
    bool comparison(const SqlComparison* c);

private:
    bool primary(const SqlPrimary* p, int expected, SqlValue& out);
    bool column(const SqlColumnRef* c, SqlValue& out);
    xbase::Field* fieldOf(const SqlColumnRef* c);

    TableState& s_;
    xbase::Table& table_;
    std::vector<std::pair<const SqlColumnRef*, xbase::Field*>> fields_;
};

// The value of a field of the current record: "C" without trailing blanks,
// "D" as CCYYMMDD, numbers as decimal text or integer, "L" logical, "M" an
// empty text. A numeric field of asterisks or blanks holds no number (null).
bool sqlField_value(const xbase::Field& f, SqlValue& out);
bool sqlField_holdsNoNumber(std::string_view raw);

// The type an expression has once validated (the arithmetic result table
// over its operands); 0 for none.
int sqlType_arithmetic(int32_t op, int left, int right);
// The column type accepts the value type (the assignment table).
bool sqlType_accepts(int columnType, int valueType);
// A date text as CCYYMMDD: 8 characters by the kit's date picture, else a
// year; false for any other text and for dates that do not exist.
bool sqlDate_read(const TableState& s, const std::string& text, std::string& ccyymmdd);
// A value as the text of a row: dates in the kit's date picture, integers
// "%ld", logicals "%d", nulls empty.
std::string sqlValue_rowText(const TableState& s, const SqlValue& v);
// A value as a field value for xbField_store.
FieldValue sqlValue_field(const SqlValue& v);
// The expression rendered as xBase text.
std::string sqlRender_expression(const SqlExpression* e);

// An index range: the tag of the scan table that serves one comparison of
// the Condition (whose Predicate then carries the index mark), the
// operator and the key Expression.
struct SqlRange {
    xbase::IndexTag* tag = nullptr;
    int32_t op = 0;
    const SqlExpression* key = nullptr;
    // Another comparison of the Condition's AND chain on the same key that
    // bounds the walk on its other side: once a record fails it, every
    // later record of the walk does too.
    const SqlComparison* stop = nullptr;
};
// A key expression or expression text without the blanks outside quotes,
// as tag keys and left sides of comparisons are matched.
std::string sqlText_withoutBlanks(const std::string& text);
// Picks the range of a Condition over the table's tags; false for none.
bool sqlRange_choose(TableState& s, xbase::Table& t, SqlCondition* where, SqlRange& out);

// The walk of a range: first and next answer 0 on a record that passes the
// match test, 1 when the range has none left, kFailed when the seek or a
// step fails. releaseLocks: the table's locks are released after every
// seek and step (not for a table DS_LockTable holds).
class SqlRangeWalk {
public:
    SqlRangeWalk(SqlEval& eval, const SqlCondition* where, const SqlRange& range, bool releaseLocks)
        : eval_(eval), where_(where), range_(range), releaseLocks_(releaseLocks) {}
    int32_t first();
    int32_t next();

private:
    int32_t settle(int status);
    void release();

    SqlEval& eval_;
    const SqlCondition* where_;
    SqlRange range_;
    bool releaseLocks_;
    bool haveKey_ = false;
    std::string key_;  // the sought key's bytes, when the seek found it
};

// One described column of a SELECT.
struct SqlDescribed {
    std::string name;
    int type = 0;
    int width = 0;
    int decimals = 0;
    bool acceptsNull = true;
};

// Validation against the catalog: 0, or the error number (negative, 2001 to
// 2013) or kFailed for the refusals without a number.
int32_t sqlValidate_statement(TableState& s, const SqlStatement& st);
// The type of an expression among the FROM tables: 0 with type set (0 for
// a typeless one), or the error of a column or date look-up.
int32_t sqlValidate_type(TableState& s, const SqlTableRef* from, const SqlExpression* e, int& type);
// The column description of a validated SELECT.
int32_t sqlValidate_describe(TableState& s, const SqlSelect& select, std::vector<SqlDescribed>& out);

// The open scan of a SELECT.
struct SqlCursorState {
    SqlStatement* statement = nullptr;  // owned
    std::vector<TableOpenRequest> tables;
    std::vector<SqlDescribed> columns;
    std::vector<int> itemTypes;  // the validated type of each select item
    std::unique_ptr<SqlEval> eval;
    std::unique_ptr<xbase::FilteredNavigator> nav;
    std::unique_ptr<SqlRangeWalk> range;  // instead of nav when a tag serves
    bool opened = false;
    bool endReached = false;
};

// Opens the FROM tables of the cursor's SELECT and goes to the first match.
int32_t sqlCursor_open(TableState& s, SqlCursorState& c);
// The values of the current row, then steps on: 0 row, 1 no more rows.
// typed: "*" gives each field's value (as expressions do), else its text.
int32_t sqlCursor_fetchValues(TableState& s, SqlCursorState& c, std::vector<SqlValue>& row, bool typed);
void sqlCursor_close(TableState& s, SqlCursorState& c);

// Runs a validated statement other than SELECT; affected gets the count.
int32_t sqlExec_run(TableState& s, SqlStatement& st, int64_t& affected);

}  // namespace dbserver
