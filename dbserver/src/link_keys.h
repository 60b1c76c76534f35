// Link keys of DS_AdditionalRequest: rows tie to drawing elements by the
// numeric column KVLINK.  The largest link number of a table, a row copied
// into a table of its own (replacing its records), and a row appended to
// another table by its link number.
#pragma once

#include "db_module.h"

#include <cstdint>
#include <optional>
#include <string>

namespace dbserver {

// The largest live KVLINK of a table (0 when every record is deleted), over
// its tag whose key is KVLINK.  0, or kFailed (no such tag or field, the
// table does not open).
int32_t linkKeys_largest(DbModule& m, const std::string& table, int32_t& out);

struct RowCopy {
    std::string keyValue;
    std::string keyColumn;
    std::string source;
    std::string destination;
    std::optional<std::string> query;  // none: the key is sought on the source's tag
    bool clear = false;                // the copy's KVLINK becomes 0
    // Sub-code 2: the destination is a file of the database directory whose
    // records are replaced; otherwise a catalog table the row is appended to.
    bool replace = true;
};

// Copies the row the request finds; link receives its link number (a new
// one when the row had none, a query found it and clear is not set).  0, 1
// when no row is found, an error number, or kFailed.
int32_t linkKeys_copyRow(DbModule& m, const RowCopy& request, int32_t& link);

}  // namespace dbserver
