// The creation of the application file: a native resource file with the
// 'ZelI' resource started for writing in pieces, its header and code area
// filled with zeros.
#include "app_output.h"
#include "linker/linker.h"
#include "toollib/fileutil.h"
#include "toollib/rscfile.h"

void linkCreateOutput(LinkState& s) {
  if (rscMgr_createFile(s.appFile.c_str(), nullptr, 0) != 0) linkFatalError("Unable to create output file.");
  linkSignal_setOutput(s.appFile.c_str());
  rfHandle handle = 0;
  if (rscMgr_openFile(&handle, s.appFile.c_str(), RSCOPEN_WRITE) != 0 || handle <= 0)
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
