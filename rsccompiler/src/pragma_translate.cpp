// The pragmas that name something in double quotes: the translation table
// loaded from a resource file ('CXlt' id -1), and the pending alias of the
// next resource.
#include <cstring>
#include <string>

#include "pragma_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "toollib/fileutil.h"
#include "toollib/rscfile.h"

namespace {

constexpr uint32_t kTranslationType = 0x43586C74;  // 'CXlt'

void warn(const char* text) { rscComp_warning(text, rscComp_position.line); }

// The quoted text of an argument: after white space a double quote, then the
// text up to the last double quote. 0 ok, 1 no opening quote, 2 no closing one.
int quoted(const char* text, std::string* result) {
  text = rscPragma_skipSpace(text);
  if (*text != '"') return 1;
  const char* last = std::strrchr(text + 1, '"');
  if (!last) return 2;
  result->assign(text + 1, last);
  return 0;
}

int openAlongDirectories(rfHandle* handle, const std::string& name) {
  std::string tried = name;
  if (rscMgr_openFile(handle, name.c_str(), 0) == 0) return 0;
  for (const std::string& dir : rscComp_options.translationDirs) {
    tried = dir;
    const char lastChar = dir.empty() ? '\0' : dir.back();
    if (!dir.empty() && lastChar != ':' && !fileUtil_isBackslash(lastChar)) tried += fileUtil_directorySeparator();
    tried += name;
    if (rscMgr_openFile(handle, tried.c_str(), 0) == 0) return 0;
  }
  rscComp_fatalf("Cannot load translation resource file:\n%s.", tried.c_str());
}

}  // namespace

void rscPragma_translate(const char* text) {
  std::string name;
  const int rc = quoted(text, &name);
  if (rc != 0) {
    warn(rc == 1 ? "Translation file name expected." : "Translation file name expected in quotes.");
    warn("#pragma directive ignored.");
    return;
  }
  rfHandle handle = 0;
  openAlongDirectories(&handle, name);
  void* table = rscMgr_load(handle, kTranslationType, -1);
  int32_t size = 0;
  if (table) rscMgr_queryResource(&size, table, RSCQ_SIZE);
  if (!table || size < 256) {
    warn("Cannot load character translate table.");
    warn("#pragma directive ignored.");
    rscComp_pragmas.translateOn = false;
  } else {
    std::memcpy(rscComp_pragmas.translation, table, 256);
    rscComp_pragmas.translateOn = true;
  }
  if (table) rscMgr_free(table);
  rscMgr_closeFile(handle);
}

void rscPragma_alias(const char* text) {
  std::string alias;
  if (quoted(text, &alias) != 0) {
    warn("alias name could not be parsed.");
    warn("#pragma directive ignored.");
    return;
  }
  rscComp_pragmas.pendingAlias = alias;
}
