// Splitting a file specification (device:directory\name.extension;version)
// into its parts and building one from parts. Both '\' and '/' separate
// directories; specifications too long for the work buffers are refused.
#include <cstring>
#include <string_view>

#include "toollib/errors.h"
#include "toollib/fileutil.h"

namespace {

void store(char* buffer, std::string_view part) {
  if (!buffer) return;
  std::memcpy(buffer, part.data(), part.size());
  buffer[part.size()] = 0;
}

bool isSeparator(char c) { return fileUtil_isBackslash(static_cast<unsigned char>(c)) != 0; }

size_t lastSeparator(std::string_view text) {
  for (size_t i = text.size(); i-- > 0;)
    if (isSeparator(text[i])) return i;
  return std::string_view::npos;
}

}  // namespace

int fileUtil_parseSpec(const char* spec, char* device, char* directory, char* name, char* extension) {
  if (!spec || !*spec) return TOOL_EMPTY;
  size_t length = strnlen(spec, FILESPEC_SPLIT_SIZE);
  if (length >= FILESPEC_SPLIT_SIZE) return TOOL_EMPTY;
  std::string_view rest(spec, length);
  rest = rest.substr(0, rest.find(';'));  // a version suffix is dropped

  size_t colon = rest.find(':');
  if (colon != std::string_view::npos) {
    store(device, rest.substr(0, colon));
    rest.remove_prefix(colon + 1);
  }

  std::string_view folder = rest;
  if (!rest.empty() && !isSeparator(rest.back())) {
    size_t separator = lastSeparator(rest);
    size_t dot = rest.rfind('.');
    if (dot != std::string_view::npos && (separator == std::string_view::npos || dot > separator)) {
      store(extension, rest.substr(dot + 1));
      rest = rest.substr(0, dot);
    }
    size_t nameStart = 0;
    if (separator != std::string_view::npos) {
      nameStart = separator + 1;
    } else {
      size_t bracket = rest.rfind(']');
      if (bracket != std::string_view::npos) nameStart = bracket + 1;
    }
    if (nameStart < rest.size()) store(name, rest.substr(nameStart));
    folder = rest.substr(0, nameStart);
  }
  if (!folder.empty() && folder.find('[') == std::string_view::npos) store(directory, folder);
  return 0;
}

int fileUtil_parseSpecParts(const char* spec, FileSpecParts* parts) {
  if (!parts) return TOOL_EMPTY;
  parts->device[0] = parts->directory[0] = parts->name[0] = parts->extension[0] = 0;
  return fileUtil_parseSpec(spec, parts->device, parts->directory, parts->name, parts->extension);
}

int fileUtil_buildSpec(char* result, const char* device, const char* directory, const char* name,
                       const char* extension) {
  if (!result) return TOOL_EMPTY;
  result[0] = 0;
  std::string_view dev = device ? device : "";
  std::string_view dir = directory ? directory : "";
  std::string_view file = name ? name : "";
  std::string_view ext = extension ? extension : "";

  char separator = fileUtil_directorySeparator();
  bool rootOnly = dir.size() == 1 && isSeparator(dir[0]);
  if (!rootOnly && !dir.empty() && isSeparator(dir.back())) {
    separator = dir.back();  // the directory's own separator is kept
    dir.remove_suffix(1);
  }
  bool between = !dir.empty() && !file.empty() && !rootOnly;
  bool dotted = !file.empty() && !ext.empty();

  size_t total = (dev.empty() ? 0 : dev.size() + 1) + dir.size() + (between ? 1 : 0) + file.size() +
                 (dotted ? ext.size() + 1 : 0);
  if (total >= FILESPEC_BUILD_SIZE) return TOOL_EMPTY;

  char* out = result;
  auto put = [&out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    out += text.size();
  };
  if (!dev.empty()) {
    put(dev);
    *out++ = ':';
  }
  put(dir);
  if (between) *out++ = separator;
  put(file);
  if (dotted) {
    *out++ = '.';
    put(ext);
  }
  *out = 0;
  return 0;
}
