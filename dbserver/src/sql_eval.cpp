// Expression values and Conditions on the current record of a scan table:
// column values by field type, literals, date arithmetic on day numbers,
// numbers as doubles, and the comparisons by the left value's kind.
#include "sql_statement.h"

#include "xbase/date.h"
#include "xbase/field.h"
#include "xbase/status.h"
#include "xbase/table.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dbserver {

namespace {

// Evaluates expressions and conditions against the record the scan table stands on. A match walks
// the condition down to its comparisons, each of which computes its two sides recursively, through
// operations and primaries to literals and fields. A false return on the way means there is no
// value, while the null flag marks a numeric field without a number; a comparison is false in both
// cases. Kinds steer the work: the arithmetic type table decides which operands fit, and the left
// side's kind selects the comparison.
std::string trimmed(std::string_view raw) {
    size_t b = 0;
    size_t e = raw.size();
    while (b < e && (raw[b] == ' ' || raw[b] == '\0')) ++b;
    while (e > b && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
    return std::string(raw.substr(b, e - b));
}

}  // namespace

// True for a field of blanks or NULs, for one filled with asterisks, and for an empty one, since
// blank starts out true. A mixture such as " **" is neither and gives false.
bool sqlField_holdsNoNumber(std::string_view raw) {
    bool stars = !raw.empty();
    bool blank = true;
    for (char c : raw) {
        stars = stars && c == '*';
        blank = blank && (c == ' ' || c == '\0');
    }
    return stars || blank;
}

namespace {

// Only the first character counts: "Yes" and "true" are true, "1" and the empty text are false.
bool logicalOfText(const std::string& t) {
    return !t.empty() && (t[0] == 'Y' || t[0] == 'y' || t[0] == 'T' || t[0] == 't');
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with a point between, before or after them, after an optional
// "-": read without the locale and the forms strtod also knows (the same
// value, as both round to the nearest double).
bool plainNumber(std::string_view t, double& out) {
    size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
    bool digits = false;
    for (; i < t.size() && isDigit(t[i]); ++i) digits = true;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && isDigit(t[i]); ++i) digits = true;
    // "-.5" and "5." pass; "-", ".", "+1" and "1e3" do not, the last because the scan stops at the
    // "e" before the end.
    if (!digits || i != t.size()) return false;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size() && std::isfinite(out);
}

// The reading for arithmetic, wider than the one for comparisons: what plainNumber refuses goes to
// strtod, so "1e3" is accepted here. Only blanks may follow the number.
bool asDouble(const SqlValue& v, double& out) {
    if (v.null) return false;
    if (v.kind == kValueInteger) {
        out = static_cast<double>(v.integer);
        return true;
    }
    if (v.kind != kValueDecimal) return false;
    if (plainNumber(v.text, out)) return true;
    const char* b = v.text.c_str();
    char* end = nullptr;
    out = std::strtod(b, &end);
    if (end == b) return false;
    while (*end == ' ') ++end;
    return *end == '\0' && std::isfinite(out);
}

// A decimal text read as an xBase expression reads a number: signs (blanks
// before and after each), then digits with a point between, before or after
// them (a leading point needs a digit after it), then blanks; false for any
// other text, as the expression made of it would not parse to a number.
bool expressionNumber(std::string_view t, double& out) {
    // Each "-" flips the sign, so "- -5" reads as 5 and "-+5" as -5. The loop takes all leading
    // signs, so plainNumber never sees one here.
    size_t i = 0;
    bool negative = false;
    for (;; ++i) {
        while (i < t.size() && t[i] == ' ') ++i;
        if (i == t.size() || (t[i] != '-' && t[i] != '+')) break;
        negative = negative != (t[i] == '-');
    }
    size_t to = t.size();
    while (to > i && t[to - 1] == ' ') --to;
    if (!plainNumber(t.substr(i, to - i), out)) return false;
    if (negative) out = -out;
    return true;
}

// A side of a numeric comparison, as the xBase expression of the two sides
// compares them: an integer as its "%d" text reads, a decimal text as
// expressionNumber reads it.
bool comparedNumber(const SqlValue& v, double& out) {
    // Null is not tested here; comparison has already turned nulls away.
    if (v.kind == kValueInteger) {
        out = static_cast<double>(v.integer);
        return true;
    }
    return v.kind == kValueDecimal && expressionNumber(v.text, out);
}

// An integer passes as a plain count of days, so one function serves both operands of a date plus
// or minus a number.
bool asDays(const SqlValue& v, int64_t& days) {
    if (v.null) return false;
    if (v.kind == kValueInteger) {
        days = v.integer;
        return true;
    }
    return v.kind == kValueDate && xbase::dateToDays(v.text, days) == xbase::kOk;
}

// Also used with a strcmp result against 0: "AB" with "AC" gives a negative number, so kOpLt
// holds. An unknown operator is false.
template <typename T>
bool ordered(int32_t op, const T& a, const T& b) {
    switch (op) {
        case kOpEq: return a == b;
        case kOpNe: return a != b;
        case kOpGt: return a > b;
        case kOpLt: return a < b;
        case kOpGe: return a >= b;
        case kOpLe: return a <= b;
        default: return false;
    }
}

// "%lf": six decimals, rounded as printf rounds them.
std::string formatDouble(double d) {
    // The longest double needs 309 digits, a sign, a point and six decimals, 317 characters, so
    // 400 are enough. 2.5 becomes "2.500000".
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 6);
    if (ec != std::errc()) {
        std::snprintf(buf, sizeof buf, "%lf", d);
        return buf;
    }
    return std::string(buf, end);
}

}  // namespace

// Returns 0 where the operands do not fit. Date plus or minus integer and integer plus date give a
// date; date minus date and integer minus date fall through to the numeric test and get 0.
int sqlType_arithmetic(int32_t op, int left, int right) {
    const bool lnum = left == kValueDecimal || left == kValueInteger;
    const bool rnum = right == kValueDecimal || right == kValueInteger;
    if (op == kOpPlus || op == kOpMinus) {
        if (left == kValueDate && right == kValueInteger) return kValueDate;
        if (op == kOpPlus && left == kValueInteger && right == kValueDate) return kValueDate;
    }
    if (op != kOpPlus && op != kOpMinus && op != kOpTimes && op != kOpDivide) return 0;
    if (!lnum || !rnum) return 0;
    return left == kValueInteger && right == kValueInteger ? kValueInteger : kValueDecimal;
}

bool sqlType_accepts(int columnType, int valueType) {
    switch (columnType) {
        case kValueText: return valueType == kValueText;
        case kValueDate: return valueType == kValueDate;
        case kValueDecimal:
        case kValueInteger: return valueType == kValueDecimal || valueType == kValueInteger;
        case kValueLogical: return valueType == kValueText || valueType == kValueLogical;
        case kValueMemo: return valueType == kValueText;
        default: return false;
    }
}

// Accepts an empty text or "  /  /  " as the blank date, a four-character year, or eight
// characters in the order of the host's date picture. The output is eight blanks or what the
// picture conversion makes.
bool sqlDate_read(const TableState& s, const std::string& text, std::string& ccyymmdd) {
    if (text.empty()) {
        ccyymmdd.assign(8, ' ');
        return true;
    }
    if (text.size() == 4) {
        if (std::atoi(text.c_str()) == 0) return false;
        return xbase::dateFromPicture(text, "CCYY", ccyymmdd) == xbase::kOk;
    }
    if (text.size() != 8) return false;
    if (text == "  /  /  ") {
        ccyymmdd.assign(8, ' ');
        return true;
    }
    auto digit = [&](size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    // The separators may be any characters but digits, so "12/31/99" and "12.31.99" pass this
    // test, while "19991231" fails at its third character.
    if (!(digit(0) && digit(1) && !digit(2) && digit(3) && digit(4) && !digit(5) && digit(6) && digit(7))) {
        return false;
    }
    return xbase::dateFromPicture(text, s.kit->datePicture(), ccyymmdd) == xbase::kOk;
}

// Null and a date that cannot be converted both become the empty text; logicals become "1" or "0".
std::string sqlValue_rowText(const TableState& s, const SqlValue& v) {
    if (v.null) return std::string();
    char buf[32];
    switch (v.kind) {
        case kValueDate: {
            std::string out;
            if (xbase::dateToPicture(v.text, s.kit->datePicture(), out) != xbase::kOk) return std::string();
            return out.substr(0, 8);
        }
        case kValueInteger:
            std::snprintf(buf, sizeof buf, "%" PRId64, v.integer);
            return buf;
        case kValueLogical: return v.integer != 0 ? "1" : "0";
        default: return v.text;
    }
}

// All members are filled whatever the kind, so the type tells the reader which one counts. Memo
// values travel as text.
FieldValue sqlValue_field(const SqlValue& v) {
    FieldValue f;
    f.type = v.kind == kValueMemo ? kValueText : v.kind;
    f.text = v.text;
    f.integer = v.integer;
    f.logical = v.integer != 0;
    return f;
}

// Remembers the field for each column reference by the address of its tree node, so the name is
// looked up once per scan and not once per record. A name that is not found is remembered too, as
// null.
xbase::Field* SqlEval::fieldOf(const SqlColumnRef* c) {
    for (const auto& [ref, field] : fields_)
        if (ref == c) return field;
    xbase::Field* f = table_.field(std::string_view(c->name));
    fields_.emplace_back(c, f);
    return f;
}

bool SqlEval::column(const SqlColumnRef* c, SqlValue& out) {
    const xbase::Field* f = fieldOf(c);
    return f != nullptr && sqlField_value(*f, out);
}


bool sqlField_value(const xbase::Field& field, SqlValue& out) {
    const xbase::Field* f = &field;
    out = SqlValue{};
    const std::string_view raw = f->raw();
    switch (f->type()) {
        case 'C':
            out.kind = kValueText;
            out.text.assign(raw);
            while (!out.text.empty() && out.text.back() == ' ') out.text.pop_back();
            return true;
        case 'D':
            out.kind = kValueDate;
            out.text.assign(raw);
            return true;
        case 'N':
        case 'F':
            out.kind = f->decimals() > 0 ? kValueDecimal : kValueInteger;
            // The kind is set before this test because arithmetic with a null operand still
            // derives its result type from it.
            if (sqlField_holdsNoNumber(raw)) {
                out.null = true;
                return true;
            }
            if (out.kind == kValueDecimal) {
                // A decimal stays text, keeping its digits as stored until a calculation or
                // comparison needs a double.
                out.text = trimmed(raw);
            } else {
                out.integer = f->asLong();
            }
            return true;
        case 'L':
            out.kind = kValueLogical;
            out.integer = f->asLogical() ? 1 : 0;
            return true;
        case 'M':
            out.kind = kValueText;
            return true;
        default: return false;
    }
}

bool SqlEval::atom(const SqlAtom* a, SqlValue& out) {
    out = SqlValue{};
    switch (a->kind) {
        case SQL_ATOM_COLUMN: return column(a->column, out);
        case SQL_ATOM_LITERAL:
            // The literal's kind is taken over unchanged as the value's kind, so the SQL_LIT_
            // constants must agree in number with the kValue ones.
            out.kind = a->literal->kind;
            if (out.kind == SQL_LIT_STRING || out.kind == SQL_LIT_DECIMAL) {
                out.text = a->literal->text != nullptr ? a->literal->text : "";
            } else {
                out.integer = a->literal->integer;
            }
            return true;
        case SQL_ATOM_DATE:
            out.kind = kValueDate;
            return sqlDate_read(s_, a->dateText != nullptr ? a->dateText : "", out.text);
        // NULL has no value, so a comparison with it is false for every operator, kOpNe included.
        case SQL_ATOM_NULL: return false;
        default: s_.debug("request to characterize unknown constant\n"); return false;
    }
}

// The expected kind is only handed down; it matters once a parenthesized expression reaches value.
bool SqlEval::primary(const SqlPrimary* p, int expected, SqlValue& out) {
    switch (p->kind) {
        case SQL_PRIMARY_ATOM: return atom(p->atom, out);
        case SQL_PRIMARY_FUNCTION: s_.debug("attempt to evaluate unsupported funcref\n"); return false;
        case SQL_PRIMARY_PARENS: return value(p->expression, expected, out);
        case SQL_PRIMARY_PLUS: return primary(p->primary, expected, out);
        case SQL_PRIMARY_NEGATED:
            if (!primary(p->primary, expected, out)) return false;
            if (out.null) return true;
            if (out.kind == kValueInteger) {
                // The smallest 64-bit integer has no positive counterpart, and negating it would
                // overflow.
                if (out.integer == INT64_MIN) return false;
                out.integer = -out.integer;
                return true;
            }
            if (out.kind != kValueDecimal) return false;
            // The sign is changed in the text itself, without rounding: "3.50" becomes "-3.50" and
            // back again. An empty text becomes "-", which no later reading takes as a number.
            if (!out.text.empty() && out.text[0] == '-') {
                out.text.erase(0, 1);
            } else {
                out.text.insert(0, 1, '-');
            }
            return true;
        default: return false;
    }
}

// expected is the kind the caller would like, 0 for none. It affects only the form of an
// operation's result; operands are evaluated without it.
bool SqlEval::value(const SqlExpression* e, int expected, SqlValue& out) {
    if (e == nullptr) return false;
    if (e->kind == SQL_EXPR_LEAF) return primary(e->primary, expected, out);
    if (e->kind != SQL_EXPR_OPERATION) return false;
    SqlValue l, r;
    if (!value(e->left, 0, l) || !value(e->right, 0, r)) return false;
    out = SqlValue{};
    if (l.null || r.null) {
        // Arithmetic with a field that holds no number has no number either.
        out.kind = sqlType_arithmetic(e->op, l.kind, r.kind);
        out.null = true;
        return out.kind != 0;
    }
    if (l.kind == kValueDate || r.kind == kValueDate) {
        // Date arithmetic gives the type the arithmetic table gives it: a
        // date, shown as an integer day number only where one is expected.
        const int type = sqlType_arithmetic(e->op, l.kind, r.kind);
        int64_t a = 0;
        int64_t b = 0;
        if (type != kValueDate || !asDays(l, a) || !asDays(r, b)) return false;
        const int64_t days = e->op == kOpPlus ? a + b : a - b;
        // When an integer column is compared with a date column plus 1, the left side's kind
        // arrives here as expected, and the sum stays a day number.
        if (expected == kValueInteger) {
            out.kind = kValueInteger;
            out.integer = days;
        } else {
            out.kind = kValueDate;
            out.text = xbase::daysToDate(days);
        }
        return true;
    }
    double a = 0;
    double b = 0;
    if (!asDouble(l, a) || !asDouble(r, b)) return false;
    double d = 0;
    switch (e->op) {
        case kOpPlus: d = a + b; break;
        case kOpMinus: d = a - b; break;
        case kOpTimes: d = a * b; break;
        case kOpDivide:
            // Division by zero yields no value, so the comparison around it is false.
            if (b == 0) return false;
            d = a / b;
            break;
        default: s_.debug("unknown op to characterize\n"); return false;
    }
    if (!std::isfinite(d)) return false;
    // 7 / 2 is 3.5 in the double: with a decimal expected or a decimal operand it becomes
    // "3.500000", otherwise the cast below cuts it to 3.
    if (expected == kValueDecimal || l.kind == kValueDecimal || r.kind == kValueDecimal) {
        out.kind = kValueDecimal;
        out.text = formatDouble(d);
        return true;
    }
    // Casting a double outside the 64-bit range is undefined, so the limits stay just inside it,
    // at about 9.22e18.
    if (!(d > -9.2e18 && d < 9.2e18)) return false;
    out.kind = kValueInteger;
    out.integer = static_cast<int64_t>(d);
    return true;
}

// The left side is evaluated first because its kind is the expected kind of the right side and
// selects the rules below.
bool SqlEval::comparison(const SqlComparison* c) {
    SqlValue l, r;
    if (!value(c->left, 0, l)) return false;
    if (!value(c->right, l.kind, r)) return false;
    if (l.null || r.null) return false;
    const int32_t op = c->op;
    switch (l.kind) {
        case kValueText:
            if (r.kind == kValueText) return ordered(op, std::strcmp(l.text.c_str(), r.text.c_str()), 0);
            // A text against a logical knows equality only.
            if (r.kind == kValueLogical) return op == kOpEq && logicalOfText(l.text) == (r.integer != 0);
            return false;
        case kValueDate: {
            int64_t a = 0;
            int64_t b = 0;
            // asDays would take an integer as well, so the kind test is what keeps a date from
            // being compared with a number.
            if (r.kind != kValueDate || !asDays(l, a) || !asDays(r, b)) {
                s_.debug("attempt to compare non-dates\n");
                return false;
            }
            return ordered(op, a, b);
        }
        case kValueDecimal:
        case kValueInteger: {
            // Two integers are compared directly, as large ones could become equal when rounded to
            // doubles.
            if (l.kind == kValueInteger && r.kind == kValueInteger) return ordered(op, l.integer, r.integer);
            double a = 0;
            double b = 0;
            if (!comparedNumber(l, a) || !comparedNumber(r, b)) return false;
            return ordered(op, a, b);
        }
        case kValueLogical:
            if (op != kOpEq) return false;
            if (r.kind == kValueText) return (l.integer != 0) == logicalOfText(r.text);
            if (r.kind == kValueLogical) return (l.integer != 0) == (r.integer != 0);
            return false;
        default: return false;
    }
}

// No condition at all keeps the record, as for a SELECT without WHERE.
bool SqlEval::condition(const SqlCondition* c) {
    if (c == nullptr) return true;
    switch (c->kind) {
        case SQL_COND_PREDICATE:
            // A marked predicate counts as true without being evaluated, so whatever sets the mark
            // must see to it that the records visited satisfy it.
            if (c->indexMark != 0) return true;
            return c->predicate != nullptr && comparison(c->predicate->comparison);
        // There is no third truth value: where a blank numeric field makes "N = 5" false, NOT of
        // it is true.
        case SQL_COND_NOT: return !condition(c->left);
        case SQL_COND_BINARY:
            // The right side is evaluated only if the left has not settled the result. Any
            // operator other than kOpAnd is treated as OR.
            if (c->op == kOpAnd) return condition(c->left) && condition(c->right);
            return condition(c->left) || condition(c->right);
        default: return false;
    }
}

int SqlEval::match(const SqlCondition* c) {
    // Tested first, so that no field is read off either end of the table and deleted records never
    // reach the condition.
    if (table_.eof() || table_.bof() || table_.deleted()) return xbase::kSkip;
    return condition(c) ? xbase::kKeep : xbase::kSkip;
}

}  // namespace dbserver
