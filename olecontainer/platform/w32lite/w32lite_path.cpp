// w32lite: where Win32 file names lie on this machine (see w32lite_file.h):
// the c-directory, "NUL:", and the separators.
#include "w32lite_file.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The c-directory, made and checked on every use (the environment may
// change between uses).
std::optional<std::string> cDirectory() {
    const char* chosen = std::getenv("BRAMHOLD_C_DIR");
    if (chosen != nullptr && chosen[0] != '\0') {
        struct stat st {};
        if (::stat(chosen, &st) != 0 || !S_ISDIR(st.st_mode)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return std::nullopt;
        }
        return std::string(chosen);
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp";
    if (dir.back() != '/') dir += '/';
    dir += "bramhold-" + std::to_string(::geteuid());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    // Someone else's directory, or one others may write into, is not ours.
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return std::nullopt;
    }
    return dir;
}

bool hasParentComponent(std::string_view rest) {
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        if (rest.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

namespace w32lite {

std::optional<std::string> localPath(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    std::string text(name);
    if (text == "NUL:" || text == "nul:" || text == "NUL") return std::string("/dev/null");
    for (char& c : text) {
        if (c == '\\') c = '/';
    }
    const bool onC = text.size() >= 2 && (text[0] == 'c' || text[0] == 'C') && text[1] == ':';
    if (!onC) return text;
    std::string rest = text.substr(2);
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    if (rest.empty() || hasParentComponent(rest)) {
        SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    std::optional<std::string> dir = cDirectory();
    if (!dir) return std::nullopt;
    if (dir->back() != '/') *dir += '/';
    return *dir + rest;
}

}  // namespace w32lite
