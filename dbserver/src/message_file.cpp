// Opening, closing and reading the module's message file (see
// message_file.h).
#include "message_file.h"

#include "vennadok.h"

namespace dbserver {

// The handle is zeroed first, so each early return below leaves the module in the state that
// messageFile_close treats as nothing open.
void messageFile_open(DbModule& m, void* moduleHandle) {
    m.messageFile = 0;
    const char* path = dlmSystem_getDLMPath(moduleHandle);
    if (path == nullptr) return;
    char device[ZEL_MAXPATH] = {};
    char directory[ZEL_MAXPATH] = {};
    char name[ZEL_MAXPATH] = {};
    // Only device and directory are taken from the module's path; its own name and extension are
    // replaced in the next step.
    if (zelFile_parseName(path, device, directory, nullptr, nullptr) != 0) return;
    if (zelFile_buildName(name, device, directory, kMessageFileName, kMessageFileExtension) != 0) return;
    int32_t handle = 0;
    if (zelResource_openFile(&handle, name, 0) == 0) m.messageFile = handle;
}

void messageFile_close(DbModule& m) {
    if (m.messageFile != 0) zelResource_closeFile(m.messageFile);
    m.messageFile = 0;
}

void messageFile_text(const DbModule& m, int32_t number, char* buffer, size_t size) {
    if (size == 0) return;
    buffer[0] = '\0';
    const int32_t n = number < 0 ? -number : number;
    // The sign is already gone here: -2003 becomes 2003 and is looked up in list 1, while 1999 or
    // 3000 goes to list 0.
    const int32_t list = n >= 2000 && n <= 2999 ? kMessageList : 0;
    if (zelResource_loadFromStringList(buffer, m.messageFile, list, n, static_cast<int32_t>(size)) != 0) {
        // Whatever a failed look-up left in the buffer is dropped, so callers get an empty text.
        buffer[0] = '\0';
    }
}

}  // namespace dbserver
