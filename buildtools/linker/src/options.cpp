// The command line: the option table, the input words, the usage text and
// the standard libraries of TOVRIK_STDLIB.
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "link_state.h"
#include "toollib/fileutil.h"

namespace {

constexpr size_t kTaskIdMax = 15;
constexpr size_t kNameMax = 4096;

void usageError(const char* format, const char* value = nullptr) {
  std::fflush(stdout);
  if (format) std::fprintf(stderr, format, value);
  linkUsage();
}

// The input name with ".zo" when it has no extension.
std::string inputName(const char* word) {
  char name[kNameMax];
  if (fileUtil_replaceExtension(name, sizeof name, word, nullptr, ".zo") != 0) return word;
  return name;
}

bool startsInputName(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '\\' || c == '.' || c == '/';
}

// "%d" with overflow checks: leading blanks, a sign and digits; the rest of
// the word is ignored. False when no digit follows or the value overflows.
bool parseStack(const char* text, int32_t* value, bool* overflow) {
  *overflow = false;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  int64_t v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    v = v * 10 + (*text - '0');
    if (v > static_cast<int64_t>(INT32_MAX) + 1) {
      *overflow = true;
      return false;
    }
  }
  if (negative) v = -v;
  if (v > INT32_MAX) {
    *overflow = true;
    return false;
  }
  *value = static_cast<int32_t>(v);
  return true;
}

void stackOption(LinkOptions& o, const char* value) {
  int32_t size = 0;
  bool overflow = false;
  bool parsed = parseStack(value, &size, &overflow);
  if (overflow) {
    std::fflush(stdout);
    std::fprintf(stderr, "Warning: Stack size %s is too large.\n", value);
    std::fputs("Stack size parameter was ignored.\n", stderr);
    return;
  }
  if (!parsed) size = 0;
  if (size < LINK_DEFAULT_STACK) {
    std::fflush(stdout);
    std::fputs("Warning: Stack must be at least 1000 bytes.\n", stderr);
    std::fputs("Stack size parameter was ignored.\n", stderr);
    return;
  }
  o.stackSize = size;
  o.stackSetByUser = true;
}

// One option word; false after a usage error.
bool option(LinkOptions& o, char* word) {
  char letter = word[1];
  char* value = word + 2;
  switch (letter) {
    case 'a':
      if (!*value) return usageError("Expected name of application after -a.\n"), false;
      o.appName = value;
      return true;
    case 'c':
      if (!std::strcmp(word + 1, "cs") || !std::strcmp(word + 1, "cson")) {
        o.commonStack = true;
      } else if (!std::strcmp(word + 1, "csoff")) {
        o.commonStack = false;
      } else {
        return usageError("Expected \"cs\", \"cson\", or \"csoff\".\n"), false;
      }
      return true;
    case 'e':
      if (!o.exportSpec.empty())
        return usageError("'%s' previously named as the export specification.\n", o.exportSpec.c_str()), false;
      if (!*value) return usageError("Expected name of file after -e.\n"), false;
      o.exportSpec = value;
      return true;
    case 'g':
      switch (std::tolower(static_cast<unsigned char>(*value))) {
        case '\0':
        case 'd': o.debugLevel = LINKDEBUG_FULL; return true;
        case 'n': o.debugLevel = LINKDEBUG_SHORT; return true;
        case 'o': o.debugLevel = LINKDEBUG_NONE; return true;
        default: return usageError(nullptr), false;
      }
    case 'm':
      o.mapBits = LINKMAP_ON;
      for (const char* p = value; *p; ++p) {
        if (*p == 'l') {
          o.mapBits |= LINKMAP_BY_LOCATION;
        } else if (*p == 'n') {
          o.mapBits |= LINKMAP_BY_NAME;
        } else {
          std::fflush(stdout);
          std::fprintf(stderr, "Invalid option for map: %c\n", *p);
          return usageError(nullptr), false;
        }
      }
      return true;
    case 'r':
      o.autoConvert = *value != '-';
      return true;
    case 's':
      stackOption(o, value);
      return true;
    case 't': {
      if (!*value) return usageError("A task ID must follow -t.\n"), false;
      for (char* p = value; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
      if (std::strlen(value) > kTaskIdMax)
        return usageError("The task ID must be smaller than 16 characters.\n"), false;
      o.taskId = value;
      return true;
    }
    case 'v':
      o.verbosity += static_cast<int>(std::strlen(word + 1));
      return true;
    default:
      std::fflush(stdout);
      if (letter)
        std::fprintf(stderr, "Unknown switch %c\n", letter);
      else
        std::fputs("Unknown switch \n", stderr);
      return usageError(nullptr), false;
  }
}

}  // namespace

void linkUsage() {
  static const char* const kLines[] = {
      "\nUsage:  tovrik [-flags] files\n\n",
      "-afile       Set name of application file\n",
      "-cs[options] Control usage of common stack\n",
      "             Examples: -cs -cson -csoff\n",
      "-efileName   Specify exported symbols\n",
      "-g[options]  Provide information for debugger\n",
      "             Examples: -g -gn -go -gd\n",
      "-m[options]  Request load map and specify options\n",
      "             Examples: -ml -m -mn -mnl\n",
      "-r-          Turn off automatic resource conversion\n",
      "-snumber     Specifies run-time stack size\n",
      "-ttaskID     Specifies runtime task ID\n",
      "-v           Verbose: show progress of linker\n\n",
      "@file-name specifies that the named file \n",
      "contains command line arguments.\n\n",
  };
  std::fflush(stdout);
  for (const char* line : kLines) std::fputs(line, stderr);
}

int linkParseOptions(LinkState& s, int argc, char** argv) {
  LinkOptions& o = s.options;
  for (int i = 1; i < argc; ++i) {
    char* word = argv[i];
    if (word[0] == '-') {
      if (!option(o, word)) return 1;
    } else if (startsInputName(word[0])) {
      o.inputs.push_back(inputName(word));
    } else {
      usageError("%s not recognized.\n", word);
      return 1;
    }
  }
  if (o.inputs.empty()) {
    usageError("An input file name must be specified.\n");
    return 1;
  }
  if (!o.commonStack) s.appFlags &= ~APPFLAG_COMMON_STACK;
  return 0;
}

void linkAddStandardLibraries(LinkState& s) {
  const char* value = std::getenv("TOVRIK_STDLIB");
  if (!value) return;
  std::string text = value;
  size_t p = 0;
  while (p < text.size()) {
    size_t start = text.find_first_not_of(" \t", p);
    if (start == std::string::npos) break;
    size_t end = text.find_first_of(" \t", start);
    if (end == std::string::npos) end = text.size();
    std::string name = inputName(text.substr(start, end - start).c_str());
    s.options.inputs.push_back(name);
    linkProgress(1, "adding %s to the list of input files\n", name.c_str());
    p = end;
  }
}
