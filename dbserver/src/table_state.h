// The module's table state: the kit it works through, the build's index
// kind, the database directory and path mode, the open catalog tables, the
// open user tables with the locked-table list, and the host routines and
// outputs the table and catalog code calls.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "xbase/kit.h"
#include "xbase/table.h"

namespace dbserver {

// The three builds differ in their index kind.
enum class IndexKind {
  Cdx,  // nelvarod: FoxPro compound indexes
  Mdx,  // nelvaris: dBase IV production indexes
  Ndx,  // nelvatum: dBase III indexes, one file per tag, listed in sqlindex
};

// The index kind of a table flavor (each build has one of each).
IndexKind tableState_kindOf(xbase::TableFlavor flavor);

// The host's character routines the tables and the catalog use. The
// defaults are plain single-byte ones; the module points them at the host's.
struct HostNameRoutines {
  // 0 when the names are equal (the host's compare routine).
  std::function<int(const char*, const char*)> compare;
  // Folds a name in place (the host's name routine).
  std::function<void(std::string&)> foldName;
  // Folds a table name in place before a file name is derived from it.
  std::function<void(std::string&)> foldFileName;
  // Bytes of the character that starts at text (at least 1).
  std::function<int(const char* text)> characterBytes;

  static HostNameRoutines singleByte();
};

// One open user table. users counts the xbTable_open calls not yet closed;
// a table in the locked-table list stays open while locked even with none.
struct OpenTable {
  std::unique_ptr<xbase::Table> table;
  std::string file;  // the path it was opened by
  int users = 0;
  bool locked = false;
};

struct TableState {
  TableState(xbase::Kit& k, IndexKind i);

  xbase::Kit* kit;
  IndexKind kind;
  std::string directory;  // the database directory, without a trailing separator
  bool pathMode = false;  // KV_XBDDPATH set: FILENAME holds full paths

  // The catalog tables (sqlindex only in the dBase III build).
  std::unique_ptr<xbase::Table> sqltable;
  std::unique_ptr<xbase::Table> sqlcolmn;
  std::unique_ptr<xbase::Table> sqlindex;

  std::list<std::unique_ptr<OpenTable>> openTables;  // every open user table
  std::vector<OpenTable*> lockedTables;               // in the order they were locked

  HostNameRoutines names = HostNameRoutines::singleByte();
  // SQL debug output (the texts as the module prints them); null = off.
  std::function<void(const std::string&)> sqlDebug;
  // The module's traces of debug bit 2; null = off.
  std::function<void(const std::string&)> trace;
  // Called between two tries of a lock held by another user (about 10 ms).
  std::function<void()> lockPause;

  // The generator of file names of new tables, seeded on first use.
  std::minstd_rand random;
  bool randomSeeded = false;

  bool catalogOpen() const { return sqltable != nullptr; }
  void debug(const std::string& text) const {
    if (sqlDebug) sqlDebug(text);
  }
};

// Path of a file of the database directory.
std::string tableState_path(const TableState& s, const std::string& file);
// path with ".ext" added when its file name has no extension.
std::string tableState_withDefaultExtension(const std::string& path, const char* ext);

}  // namespace dbserver
