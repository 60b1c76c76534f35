// Case-insensitive file look-up for tables and the files beside them.
#include "xbase/path_resolve.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "xbase/name_compare.h"
#include "xbase/status.h"

namespace xbase {

namespace {

bool isFile(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string mapCase(std::string s, int (*fn)(int)) {
  for (char& c : s) c = static_cast<char>(fn(static_cast<unsigned char>(c)));
  return s;
}


}  // namespace

int resolveFileCase(const std::string& path, std::string& out) {
  if (isFile(path)) {
    out = path;
    return kOk;
  }
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (auto fn : {::tolower, ::toupper}) {
    std::string p = dir + mapCase(name, fn);
    if (isFile(p)) {
      out = p;
      return kOk;
    }
  }
  return kErrOpen;
}

int findSibling(const std::string& path, std::string_view ext, std::string& out) {
  std::string wanted = withExtension(path, ext);
  if (isFile(wanted)) {
    out = wanted;
    return kOk;
  }
  std::filesystem::path p(wanted);
  std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  std::string name = p.filename().string();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (sameNameNoCase(candidate, name) && isFile(it->path().string())) {
      out = p.has_parent_path() ? it->path().string() : candidate;
      return kOk;
    }
  }
  return kErrOpen;
}

std::string withExtension(const std::string& path, std::string_view ext) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                         ? path.substr(0, dot)
                         : path;
  return stem + "." + std::string(ext);
}

std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace xbase
