// The creation of the application file: a native resource file (a work
// file beside the target until it is whole) with the 'ZelI' resource
// started for writing in pieces, its header and code area filled with
// zeros.
#include "app_output.h"
#include "linker/linker.h"
#include "toollib/fileutil.h"
#include "toollib/rscfile.h"

void linkCreateOutput(LinkState& s) {
  // Written beside its name and put in place when whole: a link that fails
  // or is killed leaves an older file of that name as it was.
  if (!linkOutput_place(s.appFile, s.appPlace)) linkFatalError("Unable to create output file.");
  const char* written = s.appPlace.written.c_str();
  if (s.appPlace.work) linkSignal_setOutput(written);
  if (rscMgr_createFile(written, nullptr, 0) != 0) linkFatalError("Unable to create output file.");
  rfHandle handle = 0;
  if (rscMgr_openFile(&handle, written, RSCOPEN_WRITE) != 0 || handle <= 0)
    linkFatalError("Unable to open output file.");
  s.output = handle;
  RscWriteStart start{};
  const char* alias = s.options.taskId.empty() ? nullptr : s.options.taskId.c_str();
  if (rscMgr_beginWrite(handle, RSCTYPE_ZELI, s.resourceId, alias, &start) != 0 || !start.stream)
    linkFatalError("Error adding resource");
  s.stream = start.stream;
  s.resourceStart = start.start;
  pad_file(s.stream, s.resourceStart, int64_t{APP_HEADER_SIZE} + s.codeSize + 8);
}
