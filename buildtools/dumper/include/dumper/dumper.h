// fennic, the resource-file dump and integrity checker: the entry points the
// program's main and the tests call.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// Where the dump writes: the check and dump texts go to out, usage, option
// errors and per-resource failures to err.
struct DumpStreams {
  FILE* out;
  FILE* err;
};

// The banner line "Tavromesquin Resource File Dump Utility 05.07.01" on
// standard output.
void dumpPrintBanner();

// Runs the program over its argument words (words[0] is the program name;
// RSC_COMP words and response files already expanded). The result is the
// exit status: 1 for a usage error, an unreadable file or a failed
// low-level check, 0 after a passed check or a completed dump, or the tool
// library's negative error code when the manager cannot open the file.
int dumpMain(const std::vector<std::string>& words, const DumpStreams& streams);
