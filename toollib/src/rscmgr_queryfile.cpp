// Questions about open files: the owner's handles, names, header words,
// title, type lists, platform, layout and open mode, asked by handle or by
// file name.
#include <sys/stat.h>

#include <cstring>

#include "rscmgr_state.h"
#include "toollib/fileutil.h"

namespace {

int putWords(void* result, size_t resultSize, const std::vector<uint32_t>& words) {
  if (resultSize < words.size() * sizeof(uint32_t)) return RMERR_BADARG;
  if (!words.empty()) std::memcpy(result, words.data(), words.size() * sizeof(uint32_t));
  return 0;
}

int putWord(void* result, size_t resultSize, uint32_t value) {
  return putWords(result, resultSize < sizeof value ? 0 : resultSize, {value});
}

int putPointer(void* result, size_t resultSize, const void* p) {
  if (resultSize < sizeof p) return RMERR_BADARG;
  std::memcpy(result, &p, sizeof p);
  return 0;
}

}  // namespace

int rscMgr_queryFile(void* result, size_t resultSize, rfHandle handle, int code, RscOwner* owner) {
  if (!result || resultSize == 0) return RMERR_BADARG;
  owner = rscMgr_slotOwnerOrCurrent(owner);
  if (code == RSCQF_HANDLES) {
    std::vector<uint32_t> handles;
    for (auto* list : {&owner->files, &owner->firstSearched})
      for (rfHandle h : *list)
        if ((handles.size() + 1) * sizeof(uint32_t) <= resultSize) handles.push_back(uint32_t(h));
    return putWords(result, resultSize, handles);
  }
  if (code == RSCQF_HANDLE_COUNT) return putWord(result, resultSize, uint32_t(rscMgr_countOwnerFiles(owner)));
  RscFileSlot* slot = nullptr;
  if (int rc = rscMgr_checkHandle(handle, &slot)) return rc;
  RscFileRecord* file = slot->file;
  switch (code) {
    case RSCQF_NAME: {
      size_t n = std::min(file->name.size(), resultSize - 1);
      std::memcpy(result, file->name.data(), n);
      static_cast<char*>(result)[n] = 0;
      return 0;
    }
    case RSCQF_TYPE_COUNT: return putWord(result, resultSize, uint32_t(rscMgr_liveTypeIds(file, false).size()));
    case RSCQF_CALLER_VERSION:
    case RSCQF_VERSION:
    case RSCQF_TITLE: {
      uint8_t header[RSCFILE_HEADER_SIZE];
      FILE* stream = rscMgr_recordStream(file);
      if (!stream || rscIo_readAt(stream, header, sizeof header, 0)) return RMERR_BADFILE;
      if (code == RSCQF_CALLER_VERSION) return putWord(result, resultSize, rscFile_getWord(header + RSCHDR_CALLER_VERSION));
      if (code == RSCQF_VERSION) return putWord(result, resultSize, rscFile_getWord(header + RSCHDR_VERSION));
      size_t n = std::min<size_t>(resultSize, RSCFILE_TITLE_FIELD);
      char* out = static_cast<char*>(result);
      std::memcpy(out, header, n);
      size_t len = strnlen(out, n);
      if (len == n) len = n - 1;  // keep a terminator inside the buffer
      out[len] = 0;
      if (len > 0 && uint8_t(out[len - 1]) == 0x1A) out[len - 1] = 0;
      return 0;
    }
    case RSCQF_TYPES: return putWords(result, resultSize, rscMgr_liveTypeIds(file, false));
    case RSCQF_PLATFORM: return putWord(result, resultSize, uint32_t(file->platformId));
    case RSCQF_LAYOUT: return putPointer(result, resultSize, &file->layout);
    case RSCQF_MODE: {
      uint32_t mode = 0;
      if (slot->flags & RSCSF_WRITABLE) mode |= 0x1;
      if (!(slot->flags & RSCSF_COMPACT)) mode |= 0x2;
      if (slot->flags & RSCSF_FIRST) mode |= 0x4;
      if (!(slot->flags & RSCSF_SEARCHABLE)) mode |= 0x8;
      if (slot->flags & RSCSF_STUB) mode |= 0x20;
      return putWord(result, resultSize, mode);
    }
    case RSCQF_OWNER: return putPointer(result, resultSize, slot->owner);
    case RSCQF_ALL_TYPE_COUNT: return putWord(result, resultSize, uint32_t(rscMgr_liveTypeIds(file, true).size()));
    case RSCQF_ALL_TYPES: return putWords(result, resultSize, rscMgr_liveTypeIds(file, true));
    default: return RMERR_BADQUERY;
  }
}

int rscMgr_queryFileByName(void* result, size_t resultSize, const char* name, int code) {
  if (!result || resultSize == 0 || !name) return RMERR_BADARG;
  if (code == RSCQF_HANDLES) {
    char fullName[FILESPEC_BUILD_SIZE] = {0};
    struct stat st;
    if (fileUtil_findOnPath(nullptr, fullName, sizeof fullName, name, "KV_RSRCPATH", nullptr, 0) != 0 ||
        stat(fullName, &st) != 0)
      return RMERR_NOTOPEN;
    const RscManager& m = rscMgr_state();
    RscOwner* owner = rscMgr_currentOwner();
    rfHandle any = 0;
    for (size_t h = 1; h < m.slots.size(); ++h) {
      const RscFileSlot& s = m.slots[h];
      if (!s.file || s.file->device != st.st_dev || s.file->inode != st.st_ino) continue;
      if (s.owner == owner) return putWord(result, resultSize, uint32_t(h));
      if (!any) any = rfHandle(h);
    }
    return any ? putWord(result, resultSize, uint32_t(any)) : RMERR_NOTOPEN;
  }
  bool answered = code == RSCQF_TYPE_COUNT || code == RSCQF_CALLER_VERSION || code == RSCQF_VERSION ||
                  code == RSCQF_TITLE || code == RSCQF_TYPES || code == RSCQF_ALL_TYPE_COUNT || code == RSCQF_ALL_TYPES;
  if (!answered && code != RSCQF_ZELI) return RMERR_BADQUERY;
  rfHandle handle = 0;
  int rc = code == RSCQF_ZELI ? rscMgr_openFileTypes(&handle, name, &RSCTYPE_ZELI, 1) : rscMgr_openFile(&handle, name, 0);
  if (rc) return rc;
  rc = answered ? rscMgr_queryFile(result, resultSize, handle, code, nullptr) : RMERR_BADQUERY;
  rscMgr_closeFile(handle);
  return rc;
}
