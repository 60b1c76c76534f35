// The plain single-byte name routines the table state starts with, and
// paths of files of the database directory.
#include "table_state.h"

#include <cctype>
#include <chrono>
#include <thread>
#include <strings.h>

namespace dbserver {

// Supplies what a table state starts with, namely the index kind of a flavor, replaceable
// single-byte name routines and a 10 ms lock pause, and builds the paths of database files.
IndexKind tableState_kindOf(xbase::TableFlavor flavor) {
  switch (flavor) {
    case xbase::TableFlavor::FoxPro: return IndexKind::Cdx;
    case xbase::TableFlavor::DBase4: return IndexKind::Mdx;
    case xbase::TableFlavor::DBase3: return IndexKind::Ndx;
  }
  return IndexKind::Ndx;
}

HostNameRoutines HostNameRoutines::singleByte() {
  HostNameRoutines r;
  r.compare = [](const char* a, const char* b) { return strcasecmp(a, b); };
  r.foldName = [](std::string& s) {
    // The cast to unsigned char keeps bytes from 0x80 up from reaching std::toupper as negative
    // values, which is undefined.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  r.foldFileName = [](std::string& s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  r.characterBytes = [](const char*) { return 1; };
  return r;
}

TableState::TableState(xbase::Kit& k, IndexKind i) : kit(&k), kind(i) {
  lockPause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
}

std::string tableState_path(const TableState& s, const std::string& file) {
  if (s.directory.empty()) return file;
  return s.directory + "/" + file;
}

std::string tableState_withDefaultExtension(const std::string& path, const char* ext) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot counts only after the last slash. With "dbf", "/db.v1/orders" becomes
  // "/db.v1/orders.dbf", while "/db/orders.old" is returned unchanged.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return path;
  return path + "." + ext;
}

}  // namespace dbserver
