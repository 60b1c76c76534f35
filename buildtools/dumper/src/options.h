// The command line of fennic: options, type and id values, the usage text.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct DumpOptions {
  bool hasType = false;  // -t given
  uint32_t type = 0;
  bool hasId = false;  // -r given
  int32_t id = 0;
  bool verbose = false;
  int checkLevel = 0;    // 0 none, 1 -x (overlaps), 2 -x2 (overlaps and gaps)
  bool convert = false;  // the file's platform is neither 0 nor native
  std::string inputName;  // with ".rsc" appended when it had no extension
};

// Parses the words after the program name. 0, or 1 after a usage error (the
// message and the usage are already on err).
int dumpParseOptions(DumpOptions* options, const std::vector<std::string>& words, FILE* err);

// A -t or -r value: a quoted character constant, "0x"/"0X" hex (or another
// base that "%i" reads), four characters above '9', or decimal. 0, or 1 after
// "Too many characters in TypeId constant." (printed on err).
int dumpParseClassValue(const std::string& text, uint32_t* value, FILE* err);

void dumpPrintUsage(FILE* err);
