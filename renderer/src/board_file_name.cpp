// Turning a host file name into one this machine opens: the name is split
// by the host's rules and its directory rejoined with '/'.
#include "board_file_name.h"

#include "vennadok.h"

#include <algorithm>

std::string boardFile_localName(const std::string& name) {
    char device[ZEL_MAXPATH], directory[ZEL_MAXPATH], base[ZEL_MAXPATH], extension[ZEL_MAXPATH];
    std::string local;
    if (zelFile_parseName(name.c_str(), device, directory, base, extension) == 0) {
        local = std::string(device) + directory + base;
        if (extension[0] != '\0') local += std::string(".") + extension;
    } else {
        local = name;  // too long for the host's parts: only the separators change
    }
    std::replace(local.begin(), local.end(), '\\', '/');
    return local;
}
