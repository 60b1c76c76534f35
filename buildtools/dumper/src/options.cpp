// The command line of fennic: switches, the values of -t and -r, the input
// name with its default extension, and the usage text.
#include "options.h"

#include <cctype>
#include <cstdlib>

#include "toollib/fileutil.h"

namespace {

constexpr int kMaxConstantChars = 4;

// One character of a quoted constant starting at text[*pos]; *pos moves on.
unsigned char constantChar(const std::string& text, size_t* pos) {
  unsigned char c = static_cast<unsigned char>(text[(*pos)++]);
  if (c != '\\' || *pos >= text.size()) return c;
  c = static_cast<unsigned char>(text[(*pos)++]);
  switch (c) {
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: break;
  }
  if (c < '0' || c > '7') return c;
  unsigned value = c - '0';
  for (int digits = 1; digits < 3 && *pos < text.size() && text[*pos] >= '0' && text[*pos] <= '7'; ++digits)
    value = value * 8 + unsigned(text[(*pos)++] - '0');
  return static_cast<unsigned char>(value);
}

// A constant in single quotes: the first character's sign fills the high
// bits, each further one shifts the value left by 8.
int quotedConstant(const std::string& text, uint32_t* value, FILE* err) {
  uint32_t v = 0;
  int chars = 0;
  size_t pos = 1;
  while (pos < text.size() && text[pos] != '\'') {
    unsigned char c = constantChar(text, &pos);
    if (++chars > kMaxConstantChars) {
      std::fputs("Too many characters in TypeId constant.\n", err);
      return 1;
    }
    v = chars == 1 ? uint32_t(int32_t(static_cast<signed char>(c))) : (v << 8) | c;
  }
  *value = v;
  return 0;
}

bool fourCharsAboveNine(const std::string& text) {
  if (text.size() < 4) return false;
  for (int i = 0; i < 4; ++i)
    if (static_cast<unsigned char>(text[i]) <= '9') return false;
  return true;
}

bool startsInputName(unsigned char c) { return std::isalnum(c) || c == '\\' || c == '.' || c == '/'; }

int usageError(FILE* err) {
  dumpPrintUsage(err);
  return 1;
}

}  // namespace

int dumpParseClassValue(const std::string& text, uint32_t* value, FILE* err) {
  if (!text.empty() && text[0] == '\'') return quotedConstant(text, value, err);
  if (text.size() > 1 && (text[1] == 'x' || text[1] == 'X')) {
    *value = uint32_t(std::strtoll(text.c_str(), nullptr, 0));
    return 0;
  }
  if (fourCharsAboveNine(text)) {
    *value = 0;
    for (int i = 0; i < 4; ++i) *value = (*value << 8) | static_cast<unsigned char>(text[i]);
    return 0;
  }
  *value = uint32_t(std::strtoll(text.c_str(), nullptr, 10));
  return 0;
}

void dumpPrintUsage(FILE* err) {
  std::fputs(
      "\nusage: fennic [-flags] file\n\n"
      "-t<class>         restrict dump to a particular \"resourceclass\"\n"
      "    \t    \t       (entered as hex, decimal or char constant\n"
      "    \t    \t        e.g., -t'Msgs' and -t0x4d736773 are equivalent)\n"
      "-r<rscId>         restrict dump to a particular resource Id\n"
      "-v                verbose (full dump)\n"
      "-x                perform resource file integrity check\n",
      err);
}

int dumpParseOptions(DumpOptions* options, const std::vector<std::string>& words, FILE* err) {
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!word.empty() && word[0] == '-') {
      char letter = word.size() > 1 ? word[1] : '\0';
      std::string value = word.size() > 2 ? word.substr(2) : std::string();
      uint32_t parsed = 0;
      switch (letter) {
        case 't':
          if (dumpParseClassValue(value, &parsed, err)) return 1;
          options->hasType = true;
          options->type = parsed;
          break;
        case 'r':
          if (dumpParseClassValue(value, &parsed, err)) return 1;
          options->hasId = true;
          options->id = int32_t(parsed);
          break;
        case 'v': options->verbose = true; break;
        case 'x': options->checkLevel = value == "2" ? 2 : 1; break;
        case 'i': break;
        default:
          std::fprintf(err, "Unknown switch %c\n", letter);
          return usageError(err);
      }
    } else if (!word.empty() && startsInputName(static_cast<unsigned char>(word[0]))) {
      if (!options->inputName.empty()) {
        std::fprintf(err,
                     "more than one input file not supported.\n          1st file -> (%s)\n extraneous file -> (%s)\n",
                     options->inputName.c_str(), word.c_str());
        return usageError(err);
      }
      options->inputName = word;
    } else {
      std::fprintf(err, "%s not recognized\n", word.c_str());
      return usageError(err);
    }
  }
  if (options->inputName.empty()) {
    std::fputs("An input file name must be specified.\n", err);
    return usageError(err);
  }
  if (*fileUtil_findExtension(options->inputName.c_str()) == '\0') options->inputName += ".rsc";
  return 0;
}
