// Index files of user tables as the catalog lists them: the production
// index MDXFILE names (FoxPro and dBase IV builds), or every sqlindex
// record of the table (dBase III build).
#include "sqlcatalog_records.h"
#include "xbase/path_resolve.h"
#include "xbase/status.h"

namespace dbserver {

namespace {

// An index file name from the catalog: a full path as it stands, else
// joined with the database directory; with the build's extension when it
// has none.
std::string indexPath(TableState& s, const std::string& name) {
  std::string path = !name.empty() && name[0] == '/' ? name : tableState_path(s, name);
  return s.kit->indexDriver() ? tableState_withDefaultExtension(path, s.kit->indexDriver()->extension()) : path;
}

}  // namespace

void catalogMdxFile(TableState& s, std::vector<std::string>& files) {
  std::string mdx = catalogText(*s.sqltable, "MDXFILE");
  if (!mdx.empty() && mdx[0] != ' ') files.push_back(indexPath(s, mdx));
}

int sqlCatalog_indexFiles(TableState& s, const std::string& owner, const std::string& table,
                          std::vector<std::string>& files, std::vector<int32_t>* records) {
  files.clear();
  if (!s.catalogOpen()) return kFailed;
  const std::string key = catalogOwnerTableKey(catalogOwner(owner), table);
  if (s.kind != IndexKind::Ndx) {
    int rc = catalogWalk(s, *s.sqltable, "CRTB", key, [&]() {
      catalogMdxFile(s, files);
      return true;
    });
    return rc == kFailed ? kFailed : 0;
  }
  if (!s.sqlindex) return 0;
  xbase::Table& t = *s.sqlindex;
  int rc = catalogWalk(s, t, "OWNTB", key, [&]() {
    files.push_back(indexPath(s, catalogText(t, s.pathMode ? "FILENAME" : "NAME")));
    if (records) records->push_back(t.recno());
    return false;
  });
  return rc == kFailed ? kFailed : 0;
}

int sqlCatalog_openIndexes(TableState& s, xbase::Table& t, const std::string& owner, const std::string& table,
                           const TableIndexFiles& found) {
  std::vector<std::string> looked;
  if (!found.known && sqlCatalog_indexFiles(s, owner, table, looked, nullptr) != 0) return kFailed;
  const std::vector<std::string>& files = found.known ? found.files : looked;
  for (const std::string& f : files)
    if (t.openIndex(f) != xbase::kOk) return kFailed;
  return 0;
}

}  // namespace dbserver
