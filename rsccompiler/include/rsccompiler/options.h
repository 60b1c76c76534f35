// The compiler's options: one record set once by the option parser and read
// everywhere, and the parser of the argument words.
#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

// Longest input or output file name: the platform's path limit.
constexpr size_t RSCOPT_NAME_MAX = PATH_MAX - 1;
// Entries of the include and of the translation directory lists.
constexpr size_t RSCOPT_DIRS_MAX = 39;

struct CompilerOptions {
  bool outputEnabled = true;
  std::string outputName;               // -o; empty: derived from the input name
  std::string inputName;                // the one file word, ".r" appended when it has no extension
  std::vector<std::string> includeDirs;      // -i
  std::vector<std::string> translationDirs;  // -t
  bool emitReqMacros = true;            // cleared by -c and #pragma suppressREQCmds
  bool headerWanted = false;            // -h
  std::string headerName;               // -ho
  int32_t listing = 0;                  // -p (a counter; non-zero is on)
  bool includeTrace = false;            // -pi
  bool dataDefPerClass = false;         // -r
  bool dataDefAsC = false;              // -zs
  bool includeAgain = false;            // -zi
  int32_t verbose = 0;                  // -v (a counter)
};

extern CompilerOptions rscComp_options;

// Result of the parser: the words were accepted, or a message and the usage
// were printed on standard error (the program then ends with exit code 1).
constexpr int RSCOPT_OK = 0;
constexpr int RSCOPT_USAGE = 1;

// Parses words[1] .. words[count - 1] into rscComp_options (macros of -d go
// to the preprocessor, -f to the platform table).
int rscOpt_parse(int count, char** words);

// Prints the usage text on standard error.
void rscOpt_printUsage();
