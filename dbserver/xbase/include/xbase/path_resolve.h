// File look-up in any letter case, as tables named in the DOS era are found
// as "SQLTABLE.DBF" or "sqltable.dbf", and memo and index files beside a
// table may differ from it in case ("afox5.dbf" with "afox5.FPT").
#pragma once

#include <string>
#include <string_view>

namespace xbase {

// The path as given when that file exists, else with its file name in lower
// case, else in upper case. Answers 0 with out set, or kErrOpen.
int resolveFileCase(const std::string& path, std::string& out);
// A file in the same folder as path whose name is path's base name with the
// extension ext (without dot), in any letter case. Answers 0 or kErrOpen.
int findSibling(const std::string& path, std::string_view ext, std::string& out);
// path with its extension replaced by ext (without dot).
std::string withExtension(const std::string& path, std::string_view ext);
// The file name of path without folder and extension.
std::string baseName(const std::string& path);

}  // namespace xbase
