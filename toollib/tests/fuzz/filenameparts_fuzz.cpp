// Fuzz target: file specifications of arbitrary text through the split, the
// build, the extension helpers, joining and shortening; a split spec built
// again must fit the build buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "toollib/fileutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));

  FileSpecParts parts;
  if (fileUtil_parseSpecParts(text.c_str(), &parts) == 0) {
    for (const char* p : {parts.device, parts.directory, parts.name, parts.extension})
      if (std::strlen(p) >= FILESPEC_SPLIT_SIZE) std::abort();
    char built[FILESPEC_BUILD_SIZE];
    if (fileUtil_buildSpec(built, parts.device, parts.directory, parts.name, parts.extension) != 0) std::abort();
  }
  char built[FILESPEC_BUILD_SIZE];
  fileUtil_buildSpec(built, text.c_str(), text.c_str(), text.c_str(), text.c_str());

  char result[64];
  fileUtil_replaceExtension(result, sizeof result, text.c_str(), nullptr, ".rsc");
  fileUtil_replaceExtension(result, sizeof result, nullptr, text.c_str(), ".rsc");
  fileUtil_findExtension(text.c_str());
  fileUtil_joinTexts(result, sizeof result, nullptr, text.c_str(), text.c_str(), nullptr);

  size_t length = size > 0 ? data[0] % 80 : 0;
  std::string path = text;
  path.resize(std::max(path.size(), length) + 1, '\0');
  fileUtil_shortenPath(path.data(), length);
  if (length > 3 && std::strlen(path.c_str()) > std::max(length, text.size())) std::abort();
  return 0;
}
