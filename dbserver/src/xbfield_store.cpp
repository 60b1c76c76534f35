// Storing a value into a field by the field's type: texts, dates from the
// kit's date picture or a year, numbers through the number formatting,
// logical letters; memo fields take nothing. Every value is formatted
// before the field is assigned, so a refused value changes nothing.
#include <cinttypes>
#include <cstdio>

#include "xbase/date.h"
#include "xbase/status.h"
#include "xbtable.h"

namespace dbserver {

namespace {

// Turns a typed value into the form a field takes and assigns it. The table overload finds the
// field by column name, or by position when the name is empty, and hands it to the field overload,
// which chooses by the field's type letter. Dates, numbers and logicals go through helpers of
// their own. Refused numbers and unhandled field types answer specific error codes, other failures
// kFailed.
int storeDate(xbase::Field& f, const FieldValue& v) {
  xbase::Kit& kit = f.table().kit();
  std::string date;
  if (v.type == kValueDate) {
    date = v.text;
  } else if (v.type == kValueText) {
    if (v.text.empty()) {
      // An empty text is stored as a blank date of eight spaces and skips the picture conversion.
      date.assign(8, ' ');
    } else {
      // Exactly eight characters are read by the kit's picture; any other length is tried as a
      // year alone, so "1999" goes through "CCYY".
      const std::string picture = v.text.size() == 8 ? kit.datePicture() : "CCYY";
      if (xbase::dateFromPicture(v.text, picture, date) != xbase::kOk) {
        kit.fail(xbase::kErrDate, "not a date: " + v.text);
        return kFailed;
      }
    }
  } else {
    kit.fail(xbase::kErrField, "no date for field " + f.name());
    return kFailed;
  }
  return f.assign(date) == xbase::kOk ? 0 : kFailed;
}

int storeNumber(xbase::Field& f, const FieldValue& v, bool negative) {
  std::string text = v.text;
  if (v.type == kValueInteger) {
    int64_t n = v.integer;
    // Negating the most negative number does not fit 64 bits either.
    if (negative && n == INT64_MIN) return kErrAssignment;
    if (negative) n = -n;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%" PRId64, n);
    text = buf;
    // The sign is now part of the digits. For -5 with negative set, n is 5 and the text "5"; a
    // flag left set would make the formatter write -5.
    negative = false;
  } else if (v.type == kValueLogical) {
    return kErrAssignment;
  }
  std::string formatted;
  int rc = xbField_formatNumber(f, text, negative, formatted);
  if (rc != 0) return rc;
  return f.assign(formatted) == xbase::kOk ? 0 : kFailed;
}

char logicalLetter(const FieldValue& v) {
  if (v.type == kValueLogical) return v.logical ? 'T' : 'F';
  // Types other than logical and text, integers among them, give 'F'; an empty text or one
  // starting with a space gives a blank, which is distinct from false.
  if (v.type != kValueText) return 'F';
  if (v.text.empty() || v.text[0] == ' ') return ' ';
  switch (v.text[0]) {
    case 'Y': case 'y': case 'T': case 't': return 'T';
    default: return 'F';
  }
}

}  // namespace

int xbField_store(xbase::Table& table, const std::string& column, int position, const FieldValue& value,
                  bool negative) {
  xbase::Field* f = column.empty() ? table.field(position) : table.field(column);
  if (!f) {
    table.kit().fail(xbase::kErrField, "no field " + (column.empty() ? std::to_string(position) : column));
    return kFailed;
  }
  return xbField_store(*f, value, negative);
}

int xbField_store(xbase::Field& field, const FieldValue& value, bool negative) {
  xbase::Field* f = &field;
  xbase::Table& table = f->table();
  switch (f->type()) {
    case 'C': {
      std::string text;
      if (value.type == kValueText || value.type == kValueDate || value.type == kValueDecimal) {
        text = value.text;
      } else if (value.type == kValueInteger) {
        // The negation below would overflow for this one value, so it is refused first.
        if (negative && value.integer == INT64_MIN) return kErrAssignment;
        text = std::to_string(negative ? -value.integer : value.integer);
      } else if (value.type == kValueLogical) {
        text = value.logical ? "1" : "0";
      } else {
        table.kit().fail(xbase::kErrField, "no text for field " + f->name());
        return kFailed;
      }
      return f->assign(text) == xbase::kOk ? 0 : kFailed;
    }
    case 'D':
      return storeDate(*f, value);
    case 'N':
    case 'F':
      return storeNumber(*f, value, negative);
    case 'L':
      return f->assignLogical(logicalLetter(value)) == xbase::kOk ? 0 : kFailed;
    case 'M':
      // Answers success with the field untouched, so a statement that names a memo field carries
      // on.
      return 0;
    default:
      return kErrFieldType;
  }
}

}  // namespace dbserver
