// The module's message file "xbsql.rsc" beside the module: string list 1
// holds the texts of the module's error numbers 2001 to 2013.
#pragma once

#include "db_module.h"

#include <cstddef>

namespace dbserver {

constexpr const char* kMessageFileName = "xbsql";
constexpr const char* kMessageFileExtension = "rsc";
constexpr int32_t kMessageList = 1;  // the module's own error texts

// Opens the message file in the directory of the module file of
// moduleHandle; m.messageFile stays 0 when it cannot be opened.
void messageFile_open(DbModule& m, void* moduleHandle);
// Closes the message file (nothing when none is open).
void messageFile_close(DbModule& m);
// The text of error number (its sign ignored) into buffer: list 1 for 2000
// to 2999, list 0 otherwise, as the host's look-up answers ("" when it has
// none).
void messageFile_text(const DbModule& m, int32_t number, char* buffer, size_t size);

}  // namespace dbserver
