// Local file names for new downloads: the URL's file name, made unique in
// the cache directory, or a temporary file when the URL names no file.
#include "webcache_index.h"
#include "weburl_percent_decode.h"

#include "vennadok.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace pomerin {

namespace {

// The characters that replace the last one of a taken base name, in order.
constexpr std::string_view kSuffixes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

std::string fitting(std::string path) { return path.size() < kCachePathMax ? path : std::string(); }

// A unique new file "web??????.tmp" in the cache directory (the file is
// created, so the name stays taken).
std::string temporaryName(const WebCache& cache) {
    std::string pattern = cache.dir + "webXXXXXX.tmp";
    if (pattern.size() >= kCachePathMax) return {};
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemps(name.data(), 4);
    if (fd < 0) return {};
    close(fd);
    return name.data();
}

bool taken(const std::string& fileName) {
    return zelFile_find(nullptr, fileName.c_str(), "KV_WEBFILES_DIR", nullptr) == 0;
}

// The file-name part of a decoded URL: after the last '/', else after the
// last '\'; empty when neither gives one.
std::string_view namePart(std::string_view url) {
    for (char sep : {'/', '\\'}) {
        size_t at = url.rfind(sep);
        if (at != std::string_view::npos && at + 1 < url.size()) return url.substr(at + 1);
    }
    return {};
}

}  // namespace

std::string webCache_makeLocalName(WebCache& cache, std::string_view url) {
    if (url.size() >= kCacheUrlMax || cache.dir.empty()) return {};
    zelFile_mkdir(cache.dir.c_str());
    const std::string decoded = webUrl_percentDecode(url);
    std::string name = webUrl_percentDecode(namePart(decoded));
    name.resize(std::min(name.size(), name.find_first_of("#?@!$^")));
    // The host decodes the name once more when it hands it out; do it here,
    // so that what we check and create is the final name, and keep it inside
    // the directory: separators and control bytes become '_'.
    name = webUrl_percentDecode(name);
    for (char& c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
    }
    if (name.empty() || name == "." || name == "..") return fitting(temporaryName(cache));

    size_t dot = name.rfind('.');
    std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    auto fileName = [&] { return ext.empty() ? base : base + "." + ext; };

    if (taken(fileName())) {
        if (base.empty()) base.push_back(kSuffixes.front());
        bool found = false;
        for (char suffix : kSuffixes) {
            base.back() = suffix;
            if (!taken(fileName())) {
                found = true;
                break;
            }
        }
        if (!found) return fitting(temporaryName(cache));
    }
    return fitting(cache.dir + fileName());
}

}  // namespace pomerin
