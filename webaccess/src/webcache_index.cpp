// The cache index in memory: configuration, entries, look-ups, eviction.
#include "webcache_index.h"

#include "dlmconfig.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pomerin {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    return strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// URLs and paths are written as tab-separated fields of one line.
bool writable(std::string_view text) { return text.find_first_of("\t\r\n") == std::string_view::npos; }

}  // namespace

void webCache_configure(WebCache& cache) {
    char value[kCachePathMax];
    cache.dir.clear();
    if (!dlmConfig_read(value, "KV_WEBFILES_DIR", sizeof value)) return;
    cache.dir = value;
    if (!isSeparator(cache.dir.back())) cache.dir.push_back('/');
}

bool webCache_isInside(const WebCache& cache, std::string_view path) {
    if (cache.dir.empty() || path.size() <= cache.dir.size()) return false;
    if (path.compare(0, cache.dir.size(), cache.dir) != 0) return false;
    std::string_view rest = path.substr(cache.dir.size());
    if (isSeparator(rest.front())) return false;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = start;
        while (end < rest.size() && !isSeparator(rest[end])) ++end;
        if (rest.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void webCache_deleteFile(const WebCache& cache, const std::string& path) {
    if (!webCache_isInside(cache, path)) return;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) chmod(path.c_str(), st.st_mode | S_IWUSR);
    unlink(path.c_str());  // a failed deletion is ignored
}

void webCache_addEntry(WebCache& cache, std::string_view url, std::string_view path, int32_t kind,
                       int32_t stamp, int32_t size, int64_t lastUse, int64_t now) {
    if (url.empty() || path.empty() || url.size() >= kCacheUrlMax || path.size() >= kCachePathMax) return;
    if (!writable(url) || !writable(path)) return;
    if (lastUse == 0) lastUse = now;
    if (size < 0) size = 0;
    CacheEntry* entry = nullptr;
    for (CacheEntry& e : cache.entries) {
        if (e.url == url) {
            entry = &e;
            break;
        }
    }
    if (entry) {
        cache.total -= entry->size;
    } else {
        cache.entries.emplace_front();
        entry = &cache.entries.front();
        entry->url = url;
        entry->path = path;
    }
    entry->kind = kind;
    entry->stamp = stamp;
    entry->lastUse = lastUse;
    entry->size = size;
    cache.total += size;
    if (cache.total > kCacheSizeLimit) webCache_evict(cache);
}

void webCache_evict(WebCache& cache) {
    while (cache.total > kCacheSizeLimit && !cache.entries.empty()) {
        // The least recently used entry without a stamp, else the least
        // recently used of all; the first in list order among equals.
        auto victim = cache.entries.end();
        for (bool needNoStamp : {true, false}) {
            for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
                if (needNoStamp && it->stamp != 0) continue;
                if (victim == cache.entries.end() || it->lastUse < victim->lastUse) victim = it;
            }
            if (victim != cache.entries.end()) break;
        }
        webCache_deleteFile(cache, victim->path);
        cache.total -= victim->size;
        cache.entries.erase(victim);
    }
}

CacheEntry* webCache_findUrl(WebCache& cache, std::string_view url) {
    std::string_view key = url.substr(0, kCacheUrlMax);
    for (CacheEntry& e : cache.entries) {
        if (std::string_view(e.url).substr(0, kCacheUrlMax) == key) return &e;
    }
    return nullptr;
}

CacheEntry* webCache_findUrlNoCase(WebCache& cache, std::string_view url) {
    for (CacheEntry& e : cache.entries) {
        if (equalNoCase(e.url, url)) return &e;
    }
    return nullptr;
}

CacheEntry* webCache_findPathNoCase(WebCache& cache, std::string_view path) {
    for (CacheEntry& e : cache.entries) {
        if (equalNoCase(e.path, path)) return &e;
    }
    return nullptr;
}

}  // namespace pomerin
