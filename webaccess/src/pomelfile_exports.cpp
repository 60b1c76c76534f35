// The cache-index exports pomelFile_*, over the module's one index; they
// run on the caller's thread.
#include "pomerin.h"
#include "webcache_module.h"

#include <cstring>
#include <ctime>

namespace pomerin {

ModuleCache& webCache_module() {
    static ModuleCache module;
    return module;
}

int64_t webCache_now() { return static_cast<int64_t>(std::time(nullptr)); }

void webCache_moduleLoad() {
    ModuleCache& m = webCache_module();
    std::lock_guard<std::mutex> hold(m.lock);
    if (m.cache.loaded) return;
    webCache_configure(m.cache);
    webCache_load(m.cache, webCache_now());
}

void webCache_moduleSave() {
    ModuleCache& m = webCache_module();
    std::lock_guard<std::mutex> hold(m.lock);
    webCache_save(m.cache, webCache_now());
}

}  // namespace pomerin

namespace {

using namespace pomerin;

// Copies text into a buffer of size bytes, cut to fit.
void copyOut(char* out, size_t size, const std::string& text) {
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

std::string_view viewOf(const char* text) { return text ? std::string_view(text) : std::string_view(); }

}  // namespace

extern "C" {

int32_t pomelFile_addEntry(const char* url, const char* path, int32_t kind, int32_t stamp, int32_t size,
                           uint32_t lastUse) {
    ModuleCache& m = webCache_module();
    std::lock_guard<std::mutex> hold(m.lock);
    webCache_addEntry(m.cache, viewOf(url), viewOf(path), kind, stamp, size, lastUse, webCache_now());
    return 0;
}

int32_t pomelFile_findLocalInfoForURL(char* path, int32_t* kind, int32_t* stamp, char* info, const char* url) {
    if (!url) return 0;
    ModuleCache& m = webCache_module();
    std::lock_guard<std::mutex> hold(m.lock);
    const CacheEntry* e = webCache_findUrl(m.cache, url);
    if (!e) return 0;
    if (path) copyOut(path, ZEL_MAXPATH, e->path);
    if (kind) *kind = e->kind;
    if (stamp) *stamp = e->stamp;
    if (info) copyOut(info, POMELFILE_INFO_SIZE, e->info.value_or(std::string()));
    return 0;
}

int32_t pomelFile_findInfoForLocalFile(char* url, int32_t* kind, int32_t* stamp, const char* path) {
    ModuleCache& m = webCache_module();
    std::lock_guard<std::mutex> hold(m.lock);
    const CacheEntry* e = path ? webCache_findPathNoCase(m.cache, path) : nullptr;
    if (!e) {
        if (url) url[0] = '\0';
        return WEB_FAILED;
    }
    if (url) copyOut(url, ZEL_MAXPATH, e->url);
    if (kind) *kind = e->kind;
    if (stamp) *stamp = e->stamp;
    return 0;
}

int32_t pomelFile_setInfoForLocalFile(const char* url, int32_t kind, int32_t stamp, const char* path,
                                      int32_t add) {
    if (!path) return 0;
    ModuleCache& m = webCache_module();
    std::lock_guard<std::mutex> hold(m.lock);
    const int64_t now = webCache_now();
    CacheEntry* e = webCache_findPathNoCase(m.cache, path);
    if (e) {
        if (url) e->url = url;
        e->lastUse = now;
    } else if (add == 1 && url) {
        webCache_addEntry(m.cache, url, path, WEBCACHE_TEMPORARY, 0, 0, 0, now);
        e = webCache_findUrl(m.cache, url);
    }
    if (e) {
        if (kind >= 0) e->kind = kind;
        if (stamp > 0) e->stamp = stamp;
    }
    return 0;
}

int32_t pomelFile_setInfoForURL(const char* url, const char* info) {
    if (!url) return 0;
    ModuleCache& m = webCache_module();
    std::lock_guard<std::mutex> hold(m.lock);
    if (CacheEntry* e = webCache_findUrlNoCase(m.cache, url)) {
        if (info) {
            e->info = info;
        } else {
            e->info.reset();
        }
    }
    return 0;
}

int32_t pomelFile_getLocalFileName(char* result, const char* url) {
    if (!result) return 0;
    result[0] = '\0';
    if (!url) return 0;
    ModuleCache& m = webCache_module();
    std::lock_guard<std::mutex> hold(m.lock);
    // An entry's path is the file it names and is handed out as it stands;
    // a new name comes out fully decoded already.
    const CacheEntry* e = webCache_findUrl(m.cache, url);
    copyOut(result, ZEL_MAXPATH, e ? e->path : webCache_makeLocalName(m.cache, url));
    return 0;
}

int32_t pomelFile_handleAbortedDownload(void) { return 0; }

}  // extern "C"
