// zelFile_find and zelFile_mkdir: looking for a file in the directories of
// a configuration variable, and making a directory.
#include "file_name_parts.h"
#include "file_result.h"
#include "vennadok.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Room for a whole search path in a configuration variable.
constexpr int kPathVariableSize = 8192;

bool isFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isDirectory(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> searchDirectories(const char* pathVariable) {
    std::vector<char> value(kPathVariableSize);
    if (zelSystem_getenv(value.data(), pathVariable, kPathVariableSize) != 0) return {};
    std::vector<std::string> dirs;
    std::string_view rest = value.data();
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) dirs.emplace_back(dir);
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return dirs;
}

}  // namespace

extern "C" {

int zelFile_find(char* out, const char* name, const char* pathVariable,
                 const char* defaultExtension) {
    if (out != nullptr) out[0] = '\0';
    if (name == nullptr || name[0] == '\0') return 1;
    const vennadok::FileNameParts parts = vennadok::splitFileName(name);
    std::string file = name;
    if (parts.extension.empty() && defaultExtension != nullptr) {
        file = vennadok::joinFileName(parts.device, parts.directory, parts.name, defaultExtension);
    }
    // A name with a directory of its own, or no search path: as it stands.
    if (pathVariable == nullptr || !parts.device.empty() || !parts.directory.empty()) {
        return isFile(file) && vennadok::copyFileResult(out, file) ? 0 : 1;
    }
    for (const std::string& dir : searchDirectories(pathVariable)) {
        const std::string candidate = vennadok::joinFileName({}, dir, file, {});
        if (candidate.size() < ZEL_MAXPATH && isFile(candidate)) {
            vennadok::copyFileResult(out, candidate);
            return 0;
        }
    }
    return 1;
}

int zelFile_mkdir(const char* path) {
    if (path == nullptr || path[0] == '\0') return 1;
    if (mkdir(path, 0777) == 0) return 0;
    return errno == EEXIST && isDirectory(path) ? 0 : 1;
}

}  // extern "C"
