// The cache index: which URL was downloaded into which local file, the
// local names for new downloads and the size limit of the cache directory.
// Used on the caller's thread only; the web thread never touches it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <optional>
#include <string>
#include <string_view>

namespace pomerin {

// Limits of the index.
inline constexpr int64_t kCacheSizeLimit = 25 * 1024000;           // bytes in the directory
inline constexpr int64_t kTemporaryLifetime = 5 * 86400;           // seconds after last use
inline constexpr size_t kCacheUrlMax = 1024;                       // URL length must stay below
inline constexpr size_t kCachePathMax = 256;                       // path length must stay below
inline constexpr size_t kCacheInfoSize = 32;                       // bytes of info handed out
inline constexpr const char* kIndexFileName = "webfiles.idx";

struct CacheEntry {
    std::string url;
    std::string path;
    std::optional<std::string> info;
    int32_t kind = 0;      // 0 keep, anything else temporary
    int32_t stamp = 0;     // the caller's value; 0 = none
    int32_t size = 0;      // bytes
    int64_t lastUse = 0;   // seconds since 1970
};

struct WebCache {
    std::string dir;                // cache directory with its separator; "" = none
    std::list<CacheEntry> entries;  // newest first
    int64_t total = 0;              // sum of the entries' sizes
    bool loaded = false;            // the index file was read (so it may be written)
};

// One line of "webfiles.idx", parsed.
struct IndexLine {
    std::string url;
    std::string path;
    int32_t kind = 0;
    int32_t stamp = 0;
    int32_t size = 0;
    int64_t lastUse = 0;
};

// Sets the cache directory from KV_WEBFILES_DIR (a separator is added when
// the value lacks one); an unset or empty value gives none.
void webCache_configure(WebCache& cache);

// True when path names a file below the cache directory: it starts with the
// directory, something follows, and no component is "..".
bool webCache_isInside(const WebCache& cache, std::string_view path);

// Adds or updates the entry of url (exact comparison; an update keeps the
// path), then evicts while the total exceeds the limit.  lastUse 0 = now.
// Empty, overlong or unwritable (tab, line break) URLs or paths do nothing.
void webCache_addEntry(WebCache& cache, std::string_view url, std::string_view path, int32_t kind,
                       int32_t stamp, int32_t size, int64_t lastUse, int64_t now);

// Evicts entries (deleting their files) until the total fits the limit.
void webCache_evict(WebCache& cache);

// Deletes the file of an entry that leaves the cache, after clearing its
// read-only attribute; only files inside the cache directory are touched.
void webCache_deleteFile(const WebCache& cache, const std::string& path);

// Look-ups: by URL exactly (the first kCacheUrlMax characters), by URL with
// case ignored, by path with case ignored.  Null when none.
CacheEntry* webCache_findUrl(WebCache& cache, std::string_view url);
CacheEntry* webCache_findUrlNoCase(WebCache& cache, std::string_view url);
CacheEntry* webCache_findPathNoCase(WebCache& cache, std::string_view path);

// Parses one line of the index file (without its line break; a trailing
// carriage return is allowed).  False for a line that does not hold six
// well-formed fields or whose URL or path is empty or too long.
bool webCache_parseLine(std::string_view line, IndexLine& out);

// Reads index lines from a stream and adds the good ones to the cache
// (each at the head, so the order is reversed); lines that do not parse,
// or whose path lies outside the cache directory, are skipped.  Returns
// the number of lines skipped.
size_t webCache_readIndex(WebCache& cache, std::FILE* in, int64_t now);

// Loads "webfiles.idx" from the cache directory (nothing without one).
void webCache_load(WebCache& cache, int64_t now);

// Writes the index (kept entries only; expired temporary entries lose their
// files) through a temporary file renamed over "webfiles.idx", then empties
// the cache.  Writes nothing unless the index was loaded.
void webCache_save(WebCache& cache, int64_t now);

// A new local file name for url in the cache directory, "" when none can
// be made.  May create a temporary file for URLs without a file name.
std::string webCache_makeLocalName(WebCache& cache, std::string_view url);

}  // namespace pomerin
