// Fuzz target: arbitrary bytes as a "webfiles.idx", read into a cache whose
// directory does not exist; every entry taken must be well-formed.
#include "webcache_index.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Never created: an eviction the input causes unlinks names that are not there.
constexpr const char* kScratchDirectory = "/nonexistent/webcache_fuzz/";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pomerin::WebCache cache;
    cache.dir = kScratchDirectory;
    std::FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (size == 0 || !in) {
        if (in) std::fclose(in);
        return 0;
    }
    pomerin::webCache_readIndex(cache, in, 1700000000);
    std::fclose(in);
    int64_t total = 0;
    for (const pomerin::CacheEntry& e : cache.entries) {
        if (e.size < 0 || e.url.size() >= pomerin::kCacheUrlMax || e.path.size() >= pomerin::kCachePathMax ||
            !pomerin::webCache_isInside(cache, e.path))
            std::abort();
        total += e.size;
    }
    if (total != cache.total || total > pomerin::kCacheSizeLimit) std::abort();
    return 0;
}
