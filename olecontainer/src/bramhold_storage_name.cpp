// bramhold_getOleStorageFilenameFromDgnName: the storage file's name for the
// current design file.  It lies in the temporary directory (KV_TMP, else
// the system's) under the design's base name and the OleFileSuffix; with no
// temporary directory, beside the design file with the suffix added.
#include "bramhold.h"
#include "bramhold_settings.h"

#include "dlmconfig.h"
#include "w32lite.h"

#include <cstring>
#include <string>

namespace {

constexpr int kTempDirSize = 128;

char g_storageName[ZEL_MAXPATH];

// The temporary directory, or "" when there is none.
std::string temporaryDirectory() {
    char dir[kTempDirSize];
    if (dlmConfig_read(dir, "KV_TMP", sizeof dir)) return dir;
    const DWORD n = GetTempPathA(sizeof dir, dir);
    if (n == 0 || n >= sizeof dir) return {};
    return dir;
}

std::string storageName() {
    const char* design = tcbP->designFileName;
    if (design[0] == '\0') return {};
    char device[ZEL_MAXPATH], directory[ZEL_MAXPATH], name[ZEL_MAXPATH];
    if (zelFile_parseName(design, device, directory, name, nullptr) != 0) return {};
    const char* suffix = bramhold::settings().oleFileSuffix;
    const std::string temp = temporaryDirectory();
    if (!temp.empty()) {
        char tempDevice[ZEL_MAXPATH], tempDirectory[ZEL_MAXPATH];
        char built[ZEL_MAXPATH];
        if (zelFile_parseName(temp.c_str(), tempDevice, tempDirectory, nullptr, nullptr) != 0 ||
            zelFile_buildName(built, tempDevice, tempDirectory, name, suffix) != 0) {
            return {};
        }
        return built;
    }
    std::string beside = std::string(design) + "." + suffix;
    return beside.size() < ZEL_MAXPATH ? beside : std::string();
}

}  // namespace

extern "C" char* bramhold_getOleStorageFilenameFromDgnName(char* out) {
    char* target = out != nullptr ? out : g_storageName;
    const std::string name = storageName();
    std::memcpy(target, name.c_str(), name.size() + 1);
    return target;
}
