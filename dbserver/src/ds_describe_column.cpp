// DS_DescribeColumn: the type, width and null rule of one column, written
// as five int16 words after the column name.
#include "ds_services.h"

#include "request_error.h"
#include "row_block.h"
#include "statement_work.h"

namespace dbserver {

using namespace dbreq;

namespace {

// This service's type word: date 3, decimal 2, integer and logical 4,
// others 1 (the cursor description maps a logical column to 1).
uint16_t columnType(int valueType) {
    if (valueType == kValueDate) return kRbDate;
    if (valueType == kValueDecimal) return kRbDecimal;
    if (valueType == kValueInteger || valueType == kValueLogical) return kRbInteger;
    return kRbText;
}

}  // namespace

int32_t dsDescribeColumn(DbModule& m, const Request& q) {
    const char* table = q.r.text(kName, kNameSize);
    const char* column = q.r.text(kColumnName, kColumnNameSize);
    if (table == nullptr || column == nullptr) return kErrNotPossible;
    ColumnAnswer answer;
    const int32_t result = sqlWork_describeColumn(m, table, column, answer);
    if (result != kStatusOk) return result;
    const uint16_t type = columnType(answer.valueType);
    q.r.setU16(kColumnType, type);
    if (type == kRbDecimal || type == kRbInteger) {
        q.r.setU16(kColumnWidth, 0);
        q.r.setU16(kColumnDecimals, answer.widthWord & 0xFF);
        q.r.setU16(kColumnHighByte, answer.widthWord & 0xFF00);
    } else {
        q.r.setU16(kColumnWidth, answer.widthWord);
        q.r.setU16(kColumnDecimals, 0);
        q.r.setU16(kColumnHighByte, 0);
    }
    q.r.setU16(kColumnNulls, answer.acceptsNull ? 1 : 0);
    q.r.setU32(kLength, kReplyDescribeColumn);
    return kStatusOk;
}

}  // namespace dbserver
