// Fuzz target: file names split and joined again give the name back, and
// joining arbitrary parts never writes past ZEL_MAXPATH.
#include "vennadok.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    char device[ZEL_MAXPATH];
    char directory[ZEL_MAXPATH];
    char name[ZEL_MAXPATH];
    char extension[ZEL_MAXPATH];
    if (zelFile_parseName(path.c_str(), device, directory, name, extension) == 0) {
        char joined[ZEL_MAXPATH];
        const int built = zelFile_buildName(joined, device, directory, name, extension);
        if (path.size() < ZEL_MAXPATH && (built != 0 || path != joined)) std::abort();
    }
    // Parts cut from the input at its first three '|'.
    std::string parts[4];
    size_t k = 0;
    for (char c : path) {
        if (c == '|' && k < 3) {
            ++k;
        } else {
            parts[k] += c;
        }
    }
    char out[ZEL_MAXPATH + 1];
    out[ZEL_MAXPATH] = 'X';
    if (zelFile_buildName(out, parts[0].c_str(), parts[1].c_str(), parts[2].c_str(), parts[3].c_str()) == 0 &&
        std::strlen(out) >= ZEL_MAXPATH) {
        std::abort();
    }
    if (out[ZEL_MAXPATH] != 'X') std::abort();
    return 0;
}
