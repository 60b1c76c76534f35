// The index file "webfiles.idx": one line per kept entry, URL, path, kind
// (decimal), stamp, size and last use (hexadecimal), separated by tabs.
#include "webcache_index.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pomerin {

namespace {

// Longest line worth reading: both texts at their limits and six numbers.
constexpr size_t kLineMax = kCacheUrlMax + kCachePathMax + 64;

bool parseDecimal(std::string_view text, int32_t& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const char* p = text.data();
    if (*p == '+') ++p;
    auto [ptr, ec] = std::from_chars(p, end, out, 10);
    return ec == std::errc() && ptr == end;
}

// One to eight hex digits (an "0x" prefix allowed), as a 32-bit word.
bool parseHex(std::string_view text, uint32_t& out) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    if (text.empty() || text.size() > 8) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out, 16);
    return ec == std::errc() && ptr == end;
}

// Reads one line into line (without its '\n'); a line longer than kLineMax
// is read to its end and marked too long.  False at the end of the stream.
bool readLine(std::FILE* in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    int c;
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') return true;
        if (line.size() < kLineMax) {
            line.push_back(static_cast<char>(c));
        } else {
            tooLong = true;
        }
    }
    return any;
}

}  // namespace

bool webCache_parseLine(std::string_view line, IndexLine& out) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::array<std::string_view, 6> fields;
    size_t count = 0;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        if (count == fields.size()) return false;  // a seventh field
        fields[count++] = line.substr(start, tab == std::string_view::npos ? tab : tab - start);
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    if (count != fields.size()) return false;
    const std::string_view url = fields[0], path = fields[1];
    if (url.empty() || url.size() >= kCacheUrlMax || path.empty() || path.size() >= kCachePathMax) return false;
    int32_t kind;
    uint32_t stamp, size, lastUse;
    if (!parseDecimal(fields[2], kind) || !parseHex(fields[3], stamp) || !parseHex(fields[4], size) ||
        !parseHex(fields[5], lastUse))
        return false;
    if (size > static_cast<uint32_t>(INT32_MAX)) return false;  // sizes are never negative
    out.url = url;
    out.path = path;
    out.kind = kind;
    out.stamp = static_cast<int32_t>(stamp);
    out.size = static_cast<int32_t>(size);
    out.lastUse = lastUse;
    return true;
}

size_t webCache_readIndex(WebCache& cache, std::FILE* in, int64_t now) {
    size_t skipped = 0;
    std::string line;
    bool tooLong;
    IndexLine parsed;
    while (readLine(in, line, tooLong)) {
        if (tooLong || !webCache_parseLine(line, parsed) || !webCache_isInside(cache, parsed.path)) {
            ++skipped;
            continue;
        }
        webCache_addEntry(cache, parsed.url, parsed.path, parsed.kind, parsed.stamp, parsed.size,
                          parsed.lastUse, now);
    }
    return skipped;
}

void webCache_load(WebCache& cache, int64_t now) {
    if (cache.dir.empty()) return;
    cache.loaded = true;  // from now on the index file is ours to write
    std::string name = cache.dir + kIndexFileName;
    std::FILE* in = std::fopen(name.c_str(), "rb");
    if (!in) return;
    webCache_readIndex(cache, in, now);
    std::fclose(in);
}

void webCache_save(WebCache& cache, int64_t now) {
    if (!cache.dir.empty() && cache.loaded) {
        std::string name = cache.dir + kIndexFileName;
        std::string temp = name + ".XXXXXX";
        std::vector<char> tempName(temp.begin(), temp.end());
        tempName.push_back('\0');
        int fd = mkstemp(tempName.data());
        if (fd >= 0) fchmod(fd, 0644);
        std::FILE* out = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!out && fd >= 0) close(fd);
        if (out) {
            bool ok = true;
            for (const CacheEntry& e : cache.entries) {
                if (e.kind != 0 && now - e.lastUse >= kTemporaryLifetime) {
                    webCache_deleteFile(cache, e.path);
                    continue;
                }
                ok = std::fprintf(out, "%s\t%s\t%d\t%x\t%x\t%x\n", e.url.c_str(), e.path.c_str(), e.kind,
                                  static_cast<uint32_t>(e.stamp), static_cast<uint32_t>(e.size),
                                  static_cast<uint32_t>(e.lastUse)) > 0 &&
                     ok;
            }
            ok = std::fflush(out) == 0 && fsync(fileno(out)) == 0 && ok;
            ok = std::fclose(out) == 0 && ok;
            if (!ok || std::rename(tempName.data(), name.c_str()) != 0) unlink(tempName.data());
        }
    }
    cache.entries.clear();
    cache.total = 0;
    cache.loaded = false;
}

}  // namespace pomerin
