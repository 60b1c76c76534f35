// The module's one cache index, shared by the pomelFile_* exports and by
// the load at webDlm_initialize and the save at webDlm_unload.
#pragma once

#include "webcache_index.h"

#include <mutex>

namespace pomerin {

struct ModuleCache {
    std::mutex lock;  // the host calls from its own thread; this keeps stray callers apart
    WebCache cache;
};

ModuleCache& webCache_module();

// The clock of the index: seconds since 1970.
int64_t webCache_now();

// Reads KV_WEBFILES_DIR and loads the index (webDlm_initialize).
void webCache_moduleLoad();
// Saves and empties the index (webDlm_unload).
void webCache_moduleSave();

}  // namespace pomerin
