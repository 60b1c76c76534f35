// The low-level integrity check: signature, header, type-list bounds and
// the type list itself, then at -x / -x2 the layout and portability checks.
// Progress texts appear only at those levels; failures always.
#include "integrity_check.h"

#include "layout_check.h"
#include "portability_check.h"
#include "toollib/rscfile.h"

namespace {

struct CheckPrinter {
  FILE* out;
  bool progress;

  void step(const char* text) const {
    if (progress) std::fputs(text, out);
  }
  int fail() const {
    std::fputs("\n*** Failed the low level integrity check. ***\n", out);
    return 1;
  }
};

// Steps 2 to 7 on an open stream; 0 passed, 1 failed (already printed).
int checkStream(FILE* stream, const DumpOptions& options, const CheckPrinter& p, RawView* view) {
  const char* name = options.inputName.c_str();
  p.step("\nChecking file signature...");
  if (!rscMgr_isResourceFile(name)) {
    p.step("failed.\n");
    std::fprintf(p.out, "\tFile (%s) has a bad resource file signature.\n", name);
    return p.fail();
  }
  p.step("ok.\n");

  if (!rawFileSize(stream, &view->fileSize)) view->fileSize = 0;

  p.step("Reading file header...");
  if (!rawReadHeader(stream, &view->header)) {
    p.step("failed.\n");
    std::fprintf(p.out, "\tUnable to read file header for (%s).\n", name);
    return p.fail();
  }
  p.step("ok.\n");

  const RawHeader& h = view->header;
  const uint64_t listSize = kTypeEntrySize * h.typeCount;
  p.step("Validating typelist position and size...");
  if (uint64_t(h.typeTableOffset) + listSize > view->fileSize) {
    p.step("failed.\n");
    std::fprintf(p.out, "\tType List runs off the end of the file\n\tEOF=%llu, TL OFFSET=%u, TL SIZE=%llu\n",
                 static_cast<unsigned long long>(view->fileSize), h.typeTableOffset,
                 static_cast<unsigned long long>(listSize));
    return p.fail();
  }
  p.step("ok.\n");

  p.step("Reading type list...");
  if (h.typeCount == 0) {
    p.step("failed.\n");
    std::fputs("\tZero resource types.\n", p.out);
    return p.fail();
  }
  if (!rawReadTypeTable(stream, h.typeTableOffset, h.typeCount, &view->types)) {
    std::fputs("\tCannot read type list.\n", p.out);
    return p.fail();
  }
  p.step("ok.\n");

  if (options.checkLevel >= 1) {
    if (dumpCheckLayout(stream, *view, options.checkLevel, p.out)) return p.fail();
    std::fputs("\n*** Passed the low level integrity check. ***\n", p.out);
  }
  return 0;
}

}  // namespace

int dumpIntegrityCheck(const DumpOptions& options, const DumpStreams& streams, RawView* view) {
  const CheckPrinter p{streams.out, options.checkLevel >= 1};
  FILE* stream = rscMgr_fopen(options.inputName.c_str(), "rb");
  if (!stream) {
    std::fprintf(p.out, "Cannot open resource file (%s).\n", options.inputName.c_str());
    return 1;
  }
  int result = checkStream(stream, options, p, view);
  std::fclose(stream);
  if (result || options.checkLevel < 1) return result;

  std::fputs("\nPerforming casual check of this file's binary portability...", p.out);
  if (dumpPortabilityCheck(options.inputName, *view, p.out))
    std::fputs("\n*** Failed the casual binary portability check. ***\n", p.out);
  else
    std::fputs("ok.\n\n*** Passed the casual binary portability check. ***\n", p.out);
  return 0;
}
