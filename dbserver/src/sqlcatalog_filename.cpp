// File names of new tables: the folded table name, "kvcatlog" for
// "kvcatalog", and for longer names (or a name whose file exists) the
// first four characters with four random digits, never an existing file.
#include <ctime>

#include "sqlcatalog.h"
#include "xbase/path_resolve.h"
#include "xbase/status.h"

namespace dbserver {

namespace {

// Names drawn before giving up on a directory full of them.
constexpr int kNameDraws = 1000;

bool tableFileExists(const std::string& path) {
  std::string found;
  return xbase::resolveFileCase(path + ".dbf", found) == xbase::kOk;
}

// The first four digits of a random number of at least four digits.
std::string fourDigits(TableState& s) {
  if (!s.randomSeeded) {
    s.random.seed(static_cast<unsigned>(std::time(nullptr)));
    s.randomSeeded = true;
  }
  // Numbers as the C library's generator gives them, 0 to 32767.
  std::uniform_int_distribution<int> draw(0, 32767);
  int n;
  do n = draw(s.random);
  while (n < 1000);
  return std::to_string(n).substr(0, 4);
}

}  // namespace

int sqlCatalog_fileName(TableState& s, const std::string& table, std::string& file, std::string& path) {
  std::string name = table;
  s.names.foldFileName(name);
  if (name == "kvcatalog") name = "kvcatlog";
  file = name;
  path = tableState_path(s, file);
  if (name.size() <= 8 && !tableFileExists(path)) return 0;
  // The first four characters, cut at a whole character.
  size_t stem = 0;
  while (stem < name.size()) {
    size_t next = stem + static_cast<size_t>(std::max(1, s.names.characterBytes(name.c_str() + stem)));
    if (next > 4) break;
    stem = next;
  }
  for (int i = 0; i < kNameDraws; ++i) {
    file = name.substr(0, stem) + fourDigits(s);
    path = tableState_path(s, file);
    if (!tableFileExists(path)) return 0;
  }
  s.kit->fail(xbase::kErrCreate, "no free file name for table " + table);
  return kFailed;
}

bool sqlCatalog_safeHostName(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  return true;
}

}  // namespace dbserver
