// Creating a resource file: an empty file of 340 header bytes for a
// platform ('rFil' for platform 0, 'rFl5' with the platform's layout
// otherwise), refused over a file that is open.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "rscmgr_state.h"

int rscMgr_createFileForPlatform(const char* name, const char* title, int32_t callerVersion, int32_t platformId) {
  if (!name || !*name) return RMERR_BADARG;
  RscManager& m = rscMgr_state();
  for (auto& s : m.slots)
    if (s.file && s.file->state != FH_NOT_IN_USE && s.file->name == name) return RMERR_EXISTS;
  // The same file under another spelling (or through a link) is open too.
  struct stat st;
  if (stat(name, &st) == 0 && rscMgr_findOpenRecord(st.st_dev, st.st_ino)) return RMERR_EXISTS;
  const DataLayout* layout = nullptr;
  if (platformId != 0) {
    layout = dataConv_getPlatformLayout(platformId);
    if (!layout) return RMERR_BADPLATFORM;
  }
  FILE* stream = std::fopen(name, "wb");
  if (!stream) return (errno == EACCES || errno == EROFS) ? RMERR_READONLY : RMERR_BADFILE;
  uint8_t header[RSCFILE_HEADER_SIZE];
  rscFile_encodeHeader(header, title, callerVersion, platformId, layout);
  bool ok = std::fwrite(header, 1, sizeof header, stream) == sizeof header;
  ok = (std::fclose(stream) == 0) && ok;
  if (!ok) {
    std::remove(name);
    return FILEERR_WRITE;
  }
  return 0;
}

int rscMgr_createFile(const char* name, const char* title, int32_t callerVersion) {
  return rscMgr_createFileForPlatform(name, title, callerVersion, PLATFORM_NATIVE);
}
