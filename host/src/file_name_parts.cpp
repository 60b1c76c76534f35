// Splitting and joining file names (see file_name_parts.h).
#include "file_name_parts.h"

#include <cctype>

namespace vennadok {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

FileNameParts splitFileName(std::string_view path) {
    FileNameParts parts;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        parts.device = path.substr(0, 2);
        path.remove_prefix(2);
    }
    size_t file = 0;
    for (size_t i = path.size(); i > 0; --i) {
        if (isSeparator(path[i - 1])) {
            file = i;
            break;
        }
    }
    parts.directory = path.substr(0, file);
    std::string_view base = path.substr(file);
    // A '.' that ends the name ("name.", "..") belongs to the name.
    const size_t dot = base.rfind('.');
    if (dot == std::string_view::npos || dot + 1 == base.size()) {
        parts.name = base;
    } else {
        parts.name = base.substr(0, dot);
        parts.extension = base.substr(dot + 1);
    }
    return parts;
}

std::string joinFileName(std::string_view device, std::string_view directory,
                         std::string_view name, std::string_view extension) {
    std::string out(device);
    out += directory;
    if (!directory.empty() && !isSeparator(directory.back())) {
        const bool backslashes = directory.find('\\') != std::string_view::npos &&
                                 directory.find('/') == std::string_view::npos;
        out += backslashes ? '\\' : '/';
    }
    out += name;
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    if (!extension.empty()) {
        out += '.';
        out += extension;
    }
    return out;
}

}  // namespace vennadok
