// zelSystem_getenv: the host's configuration variables, as a test set them,
// else from the process environment.
#include "host_state.h"
#include "vennadok.h"

#include <cstdlib>
#include <cstring>

extern "C" int zelSystem_getenv(char* buffer, const char* name, int size) {
    if (buffer == nullptr || name == nullptr || size < 1) return 1;
    buffer[0] = '\0';
    vennadok::HostState& s = vennadok::hostState();
    std::lock_guard guard(s.lock);
    const char* value = nullptr;
    if (auto it = s.config.find(name); it != s.config.end()) {
        if (!it->second) return 1;  // hidden by the test
        value = it->second->c_str();
    } else {
        value = std::getenv(name);
        if (value == nullptr) return 1;
    }
    const size_t n = std::min(std::strlen(value), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, value, n);
    buffer[n] = '\0';
    return 0;
}
