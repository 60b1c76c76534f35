// dlmSystem_getDLMPath: the full path of a loaded module's file, found from
// its module handle through the dynamic loader's list of loaded objects.
#include "host_state.h"
#include "vennadok.h"

#include <climits>
#include <cstdlib>
#include <link.h>
#include <unistd.h>

namespace {

// The loader's entry for handle, or null when handle is no loaded object
// (a dlopen handle is the object's entry in that list).
const link_map* loadedObject(void* handle) {
    for (const link_map* lm = _r_debug.r_map; lm != nullptr; lm = lm->l_next) {
        if (static_cast<const void*>(lm) == handle) return lm;
    }
    return nullptr;
}

std::string fullPath(const char* name) {
    char resolved[PATH_MAX];
    if (name == nullptr || name[0] == '\0') {
        // The main program has no name in the list.
        const ssize_t n = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
        if (n <= 0) return {};
        resolved[n] = '\0';
        return resolved;
    }
    if (realpath(name, resolved) == nullptr) return name;
    return resolved;
}

}  // namespace

extern "C" const char* dlmSystem_getDLMPath(void* moduleHandle) {
    if (moduleHandle == nullptr) return nullptr;
    vennadok::HostState& s = vennadok::hostState();
    std::lock_guard guard(s.lock);
    const link_map* lm = loadedObject(moduleHandle);
    if (lm == nullptr) return nullptr;
    std::string path = fullPath(lm->l_name);
    if (path.empty()) return nullptr;
    std::string& kept = s.modulePaths[moduleHandle];
    if (kept != path) kept = std::move(path);  // keep handed-out texts stable
    return kept.c_str();
}
