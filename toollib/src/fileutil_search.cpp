// The search of a file along the current directory and the ';'-separated
// directory lists of variables: candidates are built from the name's own
// parts, then the directory entry's, then the default specification's, and
// tried by existence, by opening in the numbered stream table, or by
// creation, as the flags ask.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "fileutil_variables.h"
#include "toollib/errors.h"
#include "toollib/fileutil.h"

namespace {

struct Parts {
  std::string device, directory, name, extension;
};

bool split(const char* spec, Parts* parts) {
  FileSpecParts raw;
  if (fileUtil_parseSpecParts(spec, &raw) != 0) return false;
  *parts = {raw.device, raw.directory, raw.name, raw.extension};
  return true;
}

const std::string& firstOf(const std::string& a, const std::string& b, const std::string& c) {
  return !a.empty() ? a : (!b.empty() ? b : c);
}

bool isSeparator(char c) { return fileUtil_isBackslash(static_cast<unsigned char>(c)) != 0; }

bool existsAsFile(const char* name) {
  struct stat info;
  return stat(name, &info) == 0 && !S_ISDIR(info.st_mode);
}

struct Search {
  int* resultNumber;
  char* resultName;
  size_t resultNameSize;
  int flags;
  std::string fileName;  // the name searched (without a variable prefix)
  Parts own;             // its parts
  bool complete;         // it brings device, directory, name and extension
  Parts fallback;        // parts of the default specification
  Parts current;         // the current directory
  int code = TOOL_EMPTY;

  bool finished() const { return code == 0 || code == FILEFIND_READ_ONLY; }

  // Keeps an opened file for the caller or closes it again (deleting it
  // when the attempt made it).
  void settle(int number, const char* candidate, bool existed) {
    if (resultNumber) {
      *resultNumber = number;
      return;
    }
    fileUtil_closeNumbered(number);
    if (!existed) std::remove(candidate);
  }

  int tryCandidate(const char* candidate) {
    bool existed = existsAsFile(candidate);
    int number = -1;
    if (flags & (FILEFIND_OPEN | FILEFIND_OPEN_OR_READ)) {
      int result = fileUtil_openNumbered(candidate, 1, &number);
      if (result != 0 && (flags & FILEFIND_OPEN_OR_READ) && fileUtil_openNumbered(candidate, 0, &number) == 0)
        result = FILEFIND_READ_ONLY;
      if (result == 0 || result == FILEFIND_READ_ONLY)
        settle(number, candidate, existed);
      else if (!existed)
        result = -1;
      return result;
    }
    if ((flags & FILEFIND_CREATE) && !(flags & FILEFIND_NO_CREATE)) {
      if (fileUtil_createNumbered(candidate, &number) != 0) return 5;
      settle(number, candidate, existed);
      return 0;
    }
    return existed ? 0 : -1;
  }

  void tryEntry(const Parts& entry) {
    char candidate[FILESPEC_BUILD_SIZE];
    int built;
    if (complete) {
      built = fileName.size() < FILESPEC_BUILD_SIZE ? 0 : TOOL_EMPTY;
      if (built == 0) std::memcpy(candidate, fileName.c_str(), fileName.size() + 1);
    } else {
      std::string device = firstOf(own.device, entry.device, fallback.device);
      std::string directory = firstOf(own.directory, entry.directory, fallback.directory);
      const std::string& name = firstOf(own.name, entry.name, fallback.name);
      const std::string& extension = firstOf(own.extension, entry.extension, fallback.extension);
      if (directory.empty() || !isSeparator(directory[0])) {
        directory = current.directory + directory;
        if (device.empty()) device = current.device;
      }
      if (directory.compare(0, 2, "\\\\") == 0) device.clear();  // a network path has no device
      built = fileUtil_buildSpec(candidate, device.c_str(), directory.c_str(), name.c_str(), extension.c_str());
    }
    if (built != 0 || std::strlen(candidate) >= resultNameSize) {
      code = TOOL_EMPTY;
      return;
    }
    // Where '/' is the separator written, a '\' in the candidate is one too.
    if (fileUtil_directorySeparator() == '/')
      for (char* p = candidate; *p; ++p)
        if (*p == '\\') *p = '/';
    std::memcpy(resultName, candidate, std::strlen(candidate) + 1);
    code = tryCandidate(candidate);
  }

  // Each ';'-separated entry names a variable whose value (or, when it is
  // unset or empty, the entry itself) is a ';'-separated directory list.
  void tryList(const std::string& variables) {
    forEachItem(variables, [this](const std::string& variable) {
      char* value = fileUtil_lookUpVariable(variable.c_str());
      std::string directories = value && *value ? value : variable;
      fileUtil_releaseVariable(value);
      forEachItem(directories, [this](const std::string& item) {
        Parts entry;
        if (split(item.c_str(), &entry))
          tryEntry(entry);
        else
          code = TOOL_EMPTY;  // too long to be a specification
      });
    });
  }

  // Calls visit for each non-empty item of a list until the search is finished.
  template <typename Visit>
  void forEachItem(const std::string& list, Visit visit) {
    char separator = fileUtil_listSeparator();
    size_t start = 0;
    while (!finished() && start <= list.size()) {
      size_t end = list.find(separator, start);
      if (end == std::string::npos) end = list.size();
      std::string item = list.substr(start, end - start);
      start = end + 1;
      if (!item.empty()) visit(item);
    }
  }
};

bool currentDirectory(Parts* parts) {
  char buffer[4096];
  if (!getcwd(buffer, sizeof buffer)) return false;
  parts->directory = buffer;
  if (parts->directory.empty() || !isSeparator(parts->directory.back())) parts->directory += '/';
  return true;
}

}  // namespace

int fileUtil_findOnPath(int* resultNumber, char* resultName, size_t resultNameSize, const char* fileName,
                        const char* pathVariables, const char* defaultSpec, int flags) {
  if (!resultName || resultNameSize == 0) return TOOL_EMPTY;
  resultName[0] = 0;
  if (!fileName || !*fileName) return TOOL_EMPTY;

  Search search{resultNumber, resultName, resultNameSize, flags, fileName, {}, false, {}, {}};
  if (!currentDirectory(&search.current)) return TOOL_EMPTY;
  std::string variables = pathVariables ? pathVariables : "";

  // PREFIX:rest with PREFIX naming a set variable searches that variable first.
  const char* colon = std::strchr(fileName, ':');
  if (colon && colon != fileName && colon - fileName < static_cast<ptrdiff_t>(FILESPEC_SPLIT_SIZE)) {
    std::string prefix(fileName, colon);
    for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (fileUtil_testVariable(prefix.c_str())) {
      variables = variables.empty() ? prefix : prefix + fileUtil_listSeparator() + variables;
      search.fileName = colon + 1;
      if (!(flags & 7)) search.flags |= FILEFIND_PREFIXED;
    }
  }
  if (search.fileName.empty() || !split(search.fileName.c_str(), &search.own)) return TOOL_EMPTY;
  search.complete = !search.own.device.empty() && !search.own.directory.empty() && !search.own.name.empty() &&
                    !search.own.extension.empty();
  if (defaultSpec && *defaultSpec && !split(defaultSpec, &search.fallback)) return TOOL_EMPTY;

  bool listFirst = ((search.flags & 7) != 0) != ((search.flags & FILEFIND_PREFIXED) != 0);
  if (listFirst) {
    search.tryList(variables);
    if (!search.finished()) search.tryEntry(search.current);
  } else {
    search.tryEntry(search.current);
    if (!search.finished()) search.tryList(variables);
  }
  return search.code;
}
