// zelFile_parseName and zelFile_buildName: the host's file-name calls over
// the splitter, into caller buffers of ZEL_MAXPATH bytes.
#include "file_name_parts.h"
#include "file_result.h"
#include "vennadok.h"

namespace {

std::string_view partOrEmpty(const char* part) { return part == nullptr ? std::string_view{} : part; }

}  // namespace

extern "C" {

int zelFile_parseName(const char* path, char* device, char* directory, char* name,
                      char* extension) {
    char* outputs[] = {device, directory, name, extension};
    for (char* out : outputs) {
        if (out != nullptr) out[0] = '\0';
    }
    if (path == nullptr) return 1;
    const vennadok::FileNameParts parts = vennadok::splitFileName(path);
    const std::string* texts[] = {&parts.device, &parts.directory, &parts.name, &parts.extension};
    for (const std::string* text : texts) {
        if (text->size() >= ZEL_MAXPATH) return 1;
    }
    for (size_t i = 0; i < std::size(outputs); ++i) vennadok::copyFileResult(outputs[i], *texts[i]);
    return 0;
}

int zelFile_buildName(char* out, const char* device, const char* directory, const char* name,
                      const char* extension) {
    if (out == nullptr) return 1;
    const std::string joined = vennadok::joinFileName(partOrEmpty(device), partOrEmpty(directory),
                                                      partOrEmpty(name), partOrEmpty(extension));
    return vennadok::copyFileResult(out, joined) ? 0 : 1;
}

}  // extern "C"
