// Splitting and joining file names: device, directory, name, extension, with
// '/' and '\' both taken as separators.
#pragma once

#include <string>
#include <string_view>

namespace vennadok {

struct FileNameParts {
    std::string device;     // "C:" or empty
    std::string directory;  // up to and with the last separator
    std::string name;
    std::string extension;  // without its '.'
};

bool isSeparator(char c);
FileNameParts splitFileName(std::string_view path);
// Null-free join: a separator after a directory that lacks one, a '.'
// before a non-empty extension.
std::string joinFileName(std::string_view device, std::string_view directory,
                         std::string_view name, std::string_view extension);

}  // namespace vennadok
