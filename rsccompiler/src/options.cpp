// The option parser of the command line and the usage text.
#include <cctype>
#include <cstring>
#include <string>

#include "rsccompiler/options.h"
#include "rsccompiler/preproc.h"
#include "toollib/args.h"
#include "toollib/fileutil.h"
#include "toollib/platform.h"

CompilerOptions rscComp_options;

namespace {

const char* const kUsage[] = {
    "",
    "usage: quarc [-flags] file",
    "",
    "-c                Suppress generation of \"root\" level CMD_ macros when",
    "\t    \t   subcommands are required (REQ in command tables).",
    "\t    \t   This only applies when the \"-h\" option is specified.",
    "-d<name>=<value>  Define a flag for the preprocessor.",
    "-f                Specify resource file format:",
    "                  Examples: -fclipper, -fhp700, -fmac, -fpc, -fsparc",
    "                            -f4x specifies V4 compatibility",
    "-h                Directs the compiler to generate a header",
    "                  file from the first command table in the",
    "                  resource file.",
    "-ho<filename>     Same as \"-h\" except \"-ho\" generates",
    "                  a header file called <filename>.",
    "-idir             Search this directory for included files.",
    "-ofile            Set name of output file.",
    "-p                Display preprocessed output.",
    "-pi               Trace #include statements.",
    "-r                Generate a data definition resource for each",
    "                  resourceclass. Normally, data definitions are",
    "                  only generated when resources are declared.",
    "-t                Search this directory for #pragma Translate resource.",
    "-v                Verbose: show progress of compiler.",
};

int usage() {
  rscOpt_printUsage();
  return RSCOPT_USAGE;
}

// The argument of an option that takes one: the rest of the word, else the
// next word (consumed). Null when there is neither.
const char* optionArgument(const char* rest, int& i, int count, char** words) {
  if (*rest) return rest;
  if (i + 1 < count) return words[++i];
  return nullptr;
}

// -f: the first platform whose name begins with the prefix.
void selectPlatform(const char* prefix) {
  const size_t n = std::strlen(prefix);
  for (const PlatformEntry* e = dataConv_platformTable; e->name; ++e) {
    if (std::strncmp(e->name, prefix, n) == 0) {
      e->action(prefix + n, e->descriptor);
      return;
    }
  }
  toolOut_printError("Unknown platform %s\n", prefix);
}

int addDirectory(std::vector<std::string>& list, char letter, const char* dir) {
  if (!dir) {
    toolOut_printError("Expected directory name after -%c.\n", letter);
    return usage();
  }
  if (list.size() >= RSCOPT_DIRS_MAX) {
    toolOut_printError("Too many -%c directories (at most %zu).\n", letter, RSCOPT_DIRS_MAX);
    return usage();
  }
  list.emplace_back(dir);
  return RSCOPT_OK;
}

// -d<name>[=<value>]
void defineFromOption(const char* text) {
  const char* eq = std::strchr(text, '=');
  std::string name = eq ? std::string(text, static_cast<size_t>(eq - text)) : std::string(text);
  rscPre_defineMacro(name.c_str(), nullptr, eq ? eq + 1 : "");
}

int parseSwitch(const char* word, int& i, int count, char** words) {
  CompilerOptions& o = rscComp_options;
  const char letter = word[1];
  const char* rest = word + 2;
  switch (letter) {
    case 'c': o.emitReqMacros = false; return RSCOPT_OK;
    case 'd':
      if (!*rest) return usage();
      defineFromOption(rest);
      return RSCOPT_OK;
    case 'f': selectPlatform(rest); return RSCOPT_OK;
    case 'h':
      o.headerWanted = true;
      if (*rest == 'o') {
        const char* name = optionArgument(rest + 1, i, count, words);
        if (name) o.headerName = name;
      }
      return RSCOPT_OK;
    case 'i': return addDirectory(o.includeDirs, 'i', optionArgument(rest, i, count, words));
    case 't': return addDirectory(o.translationDirs, 't', optionArgument(rest, i, count, words));
    case 'o': {
      const char* name = optionArgument(rest, i, count, words);
      if (!name) {
        toolOut_printError("Expected name of output resource file after -o.\n");
        return usage();
      }
      o.outputName = name;
      return RSCOPT_OK;
    }
    case 'p':
      if (*rest == 'i') {
        o.includeTrace = true;
        o.listing = 0;
      } else {
        ++o.listing;
      }
      return RSCOPT_OK;
    case 'r': o.dataDefPerClass = true; return RSCOPT_OK;
    case 's':
    case 'w': return RSCOPT_OK;
    case 'v': ++o.verbose; return RSCOPT_OK;
    case 'z':
      if (*rest == 'i') { o.includeAgain = true; return RSCOPT_OK; }
      if (*rest == 's') { o.dataDefAsC = true; return RSCOPT_OK; }
      break;
    default: break;
  }
  toolOut_printError("Unknown switch %c\n", letter ? letter : '-');
  return usage();
}

bool startsFileWord(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == ':' || c == '\\' || c == '.';
}

}  // namespace

void rscOpt_printUsage() {
  for (const char* line : kUsage) toolOut_printError("%s\n", line);
}

int rscOpt_parse(int count, char** words) {
  CompilerOptions& o = rscComp_options;
  std::string input;
  for (int i = 1; i < count; ++i) {
    const char* word = words[i];
    if (word[0] == '-') {
      int r = parseSwitch(word, i, count, words);
      if (r != RSCOPT_OK) return r;
      continue;
    }
    if (!startsFileWord(word[0])) {
      toolOut_printError("%s not recognized.\n", word);
      return usage();
    }
    if (std::strcmp(word, "USER") == 0) continue;
    if (!input.empty()) {
      toolOut_printError("%s\n1st file -> (%s)\nextraneous file -> (%s)\n",
                         "more than one input file not supported.", input.c_str(), word);
      return usage();
    }
    input = word;
  }
  if (input.empty()) {
    toolOut_printError("An input file name must be specified.\n");
    return usage();
  }
  if (!*fileUtil_findExtension(input.c_str())) input += ".r";
  if (input.size() > RSCOPT_NAME_MAX) {
    toolOut_printError("File name too long (at most %zu characters): %s\n", RSCOPT_NAME_MAX, input.c_str());
    return RSCOPT_USAGE;
  }
  o.inputName = input;
  return RSCOPT_OK;
}
