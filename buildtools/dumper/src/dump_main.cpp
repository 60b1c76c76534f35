// The program's course: options, the low-level check every run makes, then
// either the end of a -x / -x2 run or the listing.
#include "dumper/dumper.h"
#include "integrity_check.h"
#include "listing.h"
#include "options.h"
#include "toollib/args.h"
#include "toollib/fileutil.h"

namespace {
constexpr const char* kTitle = "Tavromesquin Resource File Dump Utility";
constexpr const char* kVersion = "05.07.01.14 ";
}  // namespace

void dumpPrintBanner() { toolArgs_printBanner(kTitle, kVersion); }

int dumpMain(const std::vector<std::string>& words, const DumpStreams& streams) {
  DumpOptions options;
  if (dumpParseOptions(&options, words, streams.err)) return 1;
  if (fileUtil_nameTooLong(options.inputName.c_str())) {
    std::fprintf(streams.err, "File name too long: %s\n", options.inputName.c_str());
    return 1;
  }
  if (options.verbose) std::fprintf(streams.out, "%s\n", kVersion);
  RawView view;
  if (dumpIntegrityCheck(options, streams, &view)) return 1;
  if (options.checkLevel >= 1) return 0;
  return dumpResources(&options, view, streams);
}
