// The catalog files' fields and tags, CREATE DATABASE, and opening and
// closing the catalog of the database directory.
#include "sqlcatalog_files.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "sqlcatalog.h"
#include "xbase/path_resolve.h"
#include "xbase/status.h"

namespace dbserver {

namespace {

xbase::FieldSpec text(const char* name, int length) { return {name, 'C', length, 0}; }
xbase::FieldSpec number(const char* name, int length) { return {name, 'N', length, 0}; }

// A catalog table the look-ups can read: every field of its kind there,
// of its type, at least as long as CREATE DATABASE makes it.
bool hasCatalogFields(const xbase::Table& t, const CatalogFile& f) {
  for (const xbase::FieldSpec& spec : f.fields) {
    const xbase::Field* field = t.field(spec.name);
    if (!field || field->type() != spec.type || field->length() < spec.length) return false;
  }
  return true;
}

// The error_code overload does not throw; a path that cannot be examined counts as missing.
bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

std::vector<CatalogFile> sqlCatalog_files(IndexKind kind) {
  // The filter keeps deleted records out of the tags; catalogWalk tests deleted() itself as well,
  // so look-ups skip them with or without it.
  const std::string live = kind == IndexKind::Ndx ? "" : ".NOT. DELETED()";
  auto tag = [&](const char* name, const char* key) { return xbase::TagSpec{name, key, live, false, false}; };
  return {
      {"sqlindex",
       {text("OWNER", 8), text("NAME", 30), text("FILENAME", 254), text("TABLEOWNER", 8), text("TABLE", 30),
        text("ASC", 1), text("UNIQUE", 1), text("EXPR", 220)},
       {tag("OWNTBNM", "OWNER+TABLE+NAME"), tag("OWNTB", "OWNER+TABLE")}},
      {"sqltable",
       {text("TABLE", 30), text("FILENAME", 254), text("MDXFILE", 254), text("CREATOR", 8), number("COLCOUNT", 3)},
       {tag("TABLE", "TABLE"), tag("CREATOR", "CREATOR"), tag("CRTB", "CREATOR+TABLE")}},
      {"sqlcolmn",
       {text("TABLE", 30), text("COLUMN", 10), text("CREATOR", 8), text("TYPE", 15), number("WIDTH", 3),
        number("DECIMALS", 2), number("POSITION", 4), {"NULLSOK", 'L', 1, 0}},
       {tag("CTABLE", "TABLE"), tag("CCOLUMN", "COLUMN"), tag("CCRTB", "CREATOR+TABLE"),
        tag("CRTBCL", "CREATOR+TABLE+COLUMN"), tag("CRTBPS", "CREATOR+TABLE+STR(POSITION)")}},
  };
}

// A name other than sqltable or sqlcolmn gets the sqlindex slot.
std::unique_ptr<xbase::Table>& sqlCatalog_slot(TableState& s, const std::string& name) {
  if (name == "sqltable") return s.sqltable;
  if (name == "sqlcolmn") return s.sqlcolmn;
  return s.sqlindex;
}

// Only the tag is lowered, the directory stays as given: /Data and OWNTBNM give /Data/owntbnm.ndx.
// Creating and opening the catalog both take their names from here, which keeps them in step.
std::string sqlCatalog_tagFile(const std::string& directory, const std::string& tag) {
  std::string file = tag;
  for (char& c : file) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return directory + "/" + file + ".ndx";
}

int sqlCatalog_createDatabase(TableState& s, const std::string& directory) {
  xbase::Kit& kit = *s.kit;
  size_t end = directory.size();
  while (end > 1 && directory[end - 1] == '/') --end;
  // /data// becomes /data, a lone / stays as it is, and an empty directory means the current one.
  const std::string dir = end == 0 ? std::string(".") : directory.substr(0, end);
  const std::vector<CatalogFile> files = sqlCatalog_files(s.kind);
  // Each name is tested before anything is made, so a refusal leaves the existing database
  // untouched.
  for (const CatalogFile& f : files) {
    std::string found;
    if (xbase::resolveFileCase(dir + "/" + f.name + ".dbf", found) == xbase::kOk) {
      kit.fail(xbase::kErrCreate, "a database exists in " + dir);
      return kFailed;
    }
  }
  std::error_code ec;
  // create_directory makes one level only, so the parent must exist. A directory made here stays
  // even when undo removes the files.
  if (!std::filesystem::is_directory(dir, ec) && !std::filesystem::create_directory(dir, ec)) {
    kit.fail(xbase::kErrCreate, "cannot make the directory " + dir);
    return kFailed;
  }
  // Files this call made, removed again when a later one fails.
  std::vector<std::string> made;
  auto undo = [&]() {
    for (const std::string& p : made) std::filesystem::remove(p, ec);
  };
  for (const CatalogFile& f : files) {
    const std::string path = dir + "/" + f.name + ".dbf";
    std::vector<std::string> indexFiles;
    for (const auto& t : f.tags)
      if (s.kind == IndexKind::Ndx) indexFiles.push_back(sqlCatalog_tagFile(dir, t.name));
    if (s.kind != IndexKind::Ndx && kit.indexDriver())
      indexFiles.push_back(xbase::withExtension(path, kit.indexDriver()->extension()));
    // Index files already there are noted before Table::create runs; afterwards they could not be
    // told from new ones, and undo would remove them.
    std::vector<std::string> fresh;
    for (const std::string& p : indexFiles)
      if (!fileExists(p)) fresh.push_back(p);
    std::unique_ptr<xbase::Table> t;
    int rc = xbase::Table::create(kit, path, f.fields, f.tags, t);
    int closed = t ? t->close() : xbase::kOk;
    // A failed create or close may still have left a file, so it is listed before the results are
    // tested.
    if (fileExists(path)) made.push_back(path);
    made.insert(made.end(), fresh.begin(), fresh.end());
    if (rc != xbase::kOk || closed != xbase::kOk) {
      undo();
      return kFailed;
    }
  }
  return 0;
}

// Fills the empty slots and keeps those already open. After a failure every slot is empty, also
// those open before the call.
int sqlCatalog_open(TableState& s) {
  xbase::Kit& kit = *s.kit;
  const bool autoOpen = kit.autoOpenIndexes();
  // On while the catalog tables open. The failures below break out of the loop rather than return,
  // so that the caller's setting is put back.
  kit.setAutoOpenIndexes(true);
  int result = 0;
  for (const CatalogFile& f : sqlCatalog_files(s.kind)) {
    const std::string name = f.name;
    // Only the dBase III kind opens the index list; otherwise this call leaves s.sqlindex as it
    // was, and users of it test for null.
    if (name == "sqlindex" && s.kind != IndexKind::Ndx) continue;
    std::unique_ptr<xbase::Table>& slot = sqlCatalog_slot(s, name);
    if (slot) continue;
    std::unique_ptr<xbase::Table> t;
    if (xbase::Table::open(kit, tableState_path(s, name + ".dbf"), t) != xbase::kOk) {
      result = kFailed;
      break;
    }
    if (!hasCatalogFields(*t, f)) {
      kit.fail(xbase::kErrFormat, "not a catalog table: " + t->path());
      result = kFailed;
      break;
    }
    if (s.kind == IndexKind::Ndx) {
      for (const auto& tag : f.tags) {
        if (t->openIndex(sqlCatalog_tagFile(s.directory.empty() ? "." : s.directory, tag.name)) != xbase::kOk) {
          result = kFailed;
          break;
        }
      }
      if (result != 0) break;
    }
    // Stored only once its fields are checked and its tag files open, so that code reading a
    // filled slot can use field() without testing for null.
    slot = std::move(t);
  }
  kit.setAutoOpenIndexes(autoOpen);
  if (result != 0) sqlCatalog_close(s);
  return result;
}

void sqlCatalog_close(TableState& s) {
  for (auto* slot : {&s.sqltable, &s.sqlcolmn, &s.sqlindex}) {
    if (*slot) (*slot)->close();
    slot->reset();
  }
}

}  // namespace dbserver
