// #include and #import: the name's syntax, the search in the current file's
// directory and the -i directories, the once-only rule, and entering the
// file.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "preproc_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "rsccompiler/pools.h"
#include "toollib/args.h"
#include "toollib/hooks.h"

namespace {

PreprocessorState& pre = rscPre_state;

// '\' in names works as '/'.
std::string withSlashes(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

std::string joinDirectory(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  const char last = dir.back();
  if (last == ':' || last == '\\' || last == '/') return withSlashes(dir + name);
  return withSlashes(dir + "/" + name);
}

std::string currentDirectory() {
  const std::string current = withSlashes(rscComp_position.fileName ? rscComp_position.fileName : "");
  const size_t slash = current.rfind('/');
  return slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
}

// Opens name for reading when it is a file; a directory of that name is not
// an include (errno EISDIR, and the search goes on).
FILE* openFileOnly(const std::string& name) {
  FILE* f = std::fopen(name.c_str(), "r");
  if (!f) return nullptr;
  struct stat st{};
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    errno = EISDIR;
    return nullptr;
  }
  return f;
}

// Tries the candidates in order; the first file that opens wins.
FILE* openIncluded(const std::string& name, bool quoted, std::string& opened) {
  const bool asItIs = name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':');
  if (asItIs) {
    opened = withSlashes(name);
    return openFileOnly(opened);
  }
  if (quoted) {
    opened = joinDirectory(currentDirectory(), name);
    if (FILE* f = openFileOnly(opened)) return f;
  }
  for (const std::string& dir : rscComp_options.includeDirs) {
    opened = joinDirectory(dir, name);
    if (FILE* f = openFileOnly(opened)) return f;
  }
  return nullptr;
}

void enterFile(FILE* stream, const std::string& name) {
  auto* entry = static_cast<IncludeEntry*>(std::calloc(1, sizeof(IncludeEntry)));
  if (!entry) rscComp_fatalExit("Insufficient memory");
  entry->fileName = rscComp_position.fileName;
  entry->line = rscComp_position.line;
  entry->stream = pre.stream;
  entry->streamBuffer = pre.streamBuffer;
  entry->fileEnded = pre.fileEnded;
  entry->logicalAhead = pre.logicalAhead;
  entry->next = pre.includes;
  pre.includes = entry;
  ++pre.includeDepth;
  pre.stream = nullptr;
  pre.streamBuffer = nullptr;
  rscPre_startInput(stream, name.c_str());
  rscPre_listingLine();
}

}  // namespace

bool rscPre_includeDirective(const char* args, int32_t lineAfter) {
  const char open = args[0];
  const char closeChar = open == '<' ? '>' : open == '"' ? '"' : 0;
  const char* close = closeChar ? std::strchr(args + 1, closeChar) : nullptr;
  if (!close || close == args + 1) {
    toolHook_reportError("bad #include syntax");
    return false;
  }
  const std::string name(args + 1, static_cast<size_t>(close - args - 1));
  if (pre.includeDepth >= RSCPRE_INCLUDE_DEPTH_MAX) {
    rscComp_errorf("#include nested too deeply (more than %d files)", RSCPRE_INCLUDE_DEPTH_MAX);
    return false;
  }
  std::string opened;
  errno = 0;
  FILE* stream = openIncluded(name, open == '"', opened);
  if (!stream) {
    const int error = errno;
    rscComp_errorf("can't open #include file %s", name.c_str());
    toolHook_reportError(std::strerror(error ? error : ENOENT));
    return false;
  }
  pre.included.insert(opened);
  if (!rscComp_options.includeAgain) {
    if (!pre.onceOnly.insert(opened).second) {
      std::fclose(stream);
      return false;
    }
  }
  if (rscComp_options.listing || rscComp_options.includeTrace)
    toolOut_print("file %s included from %s\n", opened.c_str(),
                  rscComp_position.fileName ? rscComp_position.fileName : "");
  rscComp_position.line = lineAfter;
  enterFile(stream, opened);
  return true;
}
