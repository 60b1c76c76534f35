// zelResource_openFile, zelResource_closeFile and
// zelResource_loadFromStringList: the host's resource-file calls, served by
// the tool library's resource manager and string lists (the host reads the
// same format), and the host's own resource file of handle 0.
#include "host_state.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include "toollib/rscfile.h"
#include "toollib/strlist.h"

#include <algorithm>
#include <cstring>

namespace {

using vennadok::HostState;
using vennadok::hostState;

// The text wanted from a string list: the member whose first information
// word is the number, or in a list without words the member at that index.
struct TextLookup {
    int32_t number = 0;
    int32_t wordsPerMember = 0;
    int32_t index = 0;
    const char* text = nullptr;
};

int matchText(const char* text, const int32_t* info, int32_t infoCount, void* user) {
    auto& lookup = *static_cast<TextLookup*>(user);
    const bool match = lookup.wordsPerMember == 0 ? lookup.index == lookup.number
                                                  : infoCount > 0 && info[0] == lookup.number;
    ++lookup.index;
    if (!match) return 0;
    lookup.text = text;
    return 1;
}

}  // namespace

extern "C" {

int zelResource_openFile(int32_t* handle, const char* path, int32_t mode) {
    if (handle == nullptr) return RMERR_BADARG;
    *handle = 0;
    if (path == nullptr || path[0] == '\0') return ZELERR_RSCFILENOTFOUND;
    HostState& s = hostState();
    std::lock_guard guard(s.lock);
    rfHandle opened = 0;
    const int rc = rscMgr_openFile(&opened, path, mode);
    if (rc != 0) return rc;
    *handle = opened;
    return 0;
}

int zelResource_closeFile(int32_t handle) {
    HostState& s = hostState();
    std::lock_guard guard(s.lock);
    // The host's own file is closed only by the host.
    if (handle == 0 || handle == s.hostResourceHandle) return RMERR_BADHANDLE;
    if (rscMgr_fileState(handle) == FH_NOT_IN_USE) return RMERR_BADHANDLE;
    rscMgr_closeFile(handle);
    return 0;
}

int zelResource_loadFromStringList(char* buffer, int32_t handle, int32_t list, int32_t number,
                                   int32_t size) {
    if (buffer == nullptr || size < 1) return RMERR_BADARG;
    buffer[0] = '\0';
    HostState& s = hostState();
    std::lock_guard guard(s.lock);
    // Handle 0 is the host's own file, never "every open file".
    const rfHandle file = handle == 0 ? s.hostResourceHandle : handle;
    if (file == 0 || rscMgr_fileState(file) == FH_NOT_IN_USE) return RMERR_BADHANDLE;
    RscOwner* owner = handle == 0 ? s.hostResourceOwner : nullptr;
    void* block = rscMgr_loadForOwner(file, RSCTYPE_STRL, list, nullptr, owner);
    if (block == nullptr) return zelErrno != 0 ? zelErrno : ZELERR_RSCNOTFOUND;
    int32_t blockSize = 0;
    int rc = rscMgr_queryResource(&blockSize, block, RSCQ_SIZE);
    TextLookup lookup{number};
    if (rc == 0 && blockSize >= 0) {
        rc = strList_rawHeader(&lookup.wordsPerMember, nullptr, nullptr, block, size_t(blockSize));
    }
    if (rc == 0) {
        rc = strList_forEachRaw(block, size_t(blockSize), matchText, &lookup);
        if (rc == 1) {
            const size_t n = std::min(std::strlen(lookup.text), size_t(size) - 1);
            std::memcpy(buffer, lookup.text, n);
            buffer[n] = '\0';
            rc = 0;
        } else if (rc == 0) {
            rc = TOOL_EMPTY;  // no such text
        }
    }
    rscMgr_free(block);
    return rc;
}

int vennadokTest_setHostResourceFile(const char* path) {
    HostState& s = hostState();
    std::lock_guard guard(s.lock);
    if (s.hostResourceHandle != 0) {
        rscMgr_closeFile(s.hostResourceHandle);
        s.hostResourceHandle = 0;
    }
    if (path == nullptr) return 0;
    // The host's file belongs to an owner of its own, so that a module
    // opening the same file gets a handle of its own to close.
    if (s.hostResourceOwner == nullptr) s.hostResourceOwner = rscMgr_createOwner(nullptr);
    rfHandle opened = 0;
    const int rc = rscMgr_openFileForOwner(&opened, path, 0, s.hostResourceOwner, nullptr, 0);
    if (rc != 0) return rc;
    s.hostResourceHandle = opened;
    return 0;
}

}  // extern "C"
