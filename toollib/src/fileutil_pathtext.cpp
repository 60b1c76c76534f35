// Texts made from paths: joining texts with a separator, shortening a path
// for display, and the wildcard name.
#include <cctype>
#include <cstdarg>
#include <cstring>

#include "toollib/errors.h"
#include "toollib/fileutil.h"

int fileUtil_joinTexts(char* result, size_t resultSize, const char* separator, const char* text, ...) {
  if (!result || resultSize == 0) return TOOL_EMPTY;
  result[0] = 0;
  if (!separator) separator = ";";
  size_t used = 0;
  bool fits = true;
  // A text goes in together with its separator, or not at all.
  auto append = [&](const char* lead, const char* piece) {
    size_t l = std::strlen(lead), n = std::strlen(piece);
    if (!fits || used + l + n >= resultSize) {
      fits = false;
      return;
    }
    std::memcpy(result + used, lead, l);
    std::memcpy(result + used + l, piece, n + 1);
    used += l + n;
  };
  if (text) append("", text);
  va_list args;
  va_start(args, text);
  for (const char* next = text ? va_arg(args, const char*) : nullptr; next; next = va_arg(args, const char*)) {
    if (*next) append(separator, next);
  }
  va_end(args);
  return fits ? 0 : TOOL_EMPTY;
}

void fileUtil_shortenPath(char* path, size_t length) {
  if (!path) return;
  size_t size = std::strlen(path);
  size_t limit = length > 3 ? length - 3 : 0;
  if (size > limit && length > 3) {
    // Drop leading components; what is kept starts with its separator.
    const char* start = path;
    while (static_cast<size_t>(path + size - start) > limit) {
      const char* next = std::strpbrk(start + 1, "/\\");
      if (!next) break;
      start = next;
    }
    if (start != path) {
      size_t keep = static_cast<size_t>(path + size - start);
      if (keep > limit) {  // the last component alone is too long: keep its end
        start += keep - limit;
        keep = limit;
      }
      std::memmove(path + 3, start, keep + 1);
      std::memcpy(path, "...", 3);
    }
  }
  for (char* p = path; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
}

void fileUtil_wildcardName(char* buffer, size_t size) {
  if (!buffer || size < 2) return;
  buffer[0] = '*';
  buffer[1] = 0;
}
