// The catalog files: their names, fields and tags as CREATE DATABASE makes
// them, and the index files each build keeps their tags in.
#pragma once

#include <string>
#include <vector>

#include "table_state.h"

namespace dbserver {

struct CatalogFile {
  const char* name;  // file name without extension
  std::vector<xbase::FieldSpec> fields;
  std::vector<xbase::TagSpec> tags;
};

// sqlindex, sqltable, sqlcolmn in that order, the tags as the build keeps
// them (the dBase III kind has no FOR filter: deleted records stay in its
// tags and every look-up steps over them).
std::vector<CatalogFile> sqlCatalog_files(IndexKind kind);

// The table of the catalog a file name names.
std::unique_ptr<xbase::Table>& sqlCatalog_slot(TableState& s, const std::string& name);

// Path of the index file of a tag of the dBase III build beside a table.
std::string sqlCatalog_tagFile(const std::string& directory, const std::string& tag);

}  // namespace dbserver
