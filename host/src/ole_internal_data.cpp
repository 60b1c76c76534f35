// The host's window data the OLE container asks for (zelWin32_getInternalData:
// the main window for dialogs, ...), set by tests; each call is logged.
#include "call_log.h"
#include "host_state.h"
#include "ole_internal_data.h"
#include "vennadok.h"
#include "vennadok_test.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct InternalData {
    std::mutex lock;
    std::map<int32_t, std::vector<unsigned char>> items;
};

InternalData& internalData() {
    static InternalData d;
    return d;
}

}  // namespace

namespace vennadok {

void resetInternalData() {
    InternalData& d = internalData();
    std::lock_guard guard(d.lock);
    d.items.clear();
}

}  // namespace vennadok

extern "C" {

int zelWin32_getInternalData(void* out, int32_t size, int32_t which, int32_t a, int32_t b) {
    int result = 1;
    if (out != nullptr && size > 0) {
        InternalData& d = internalData();
        std::lock_guard guard(d.lock);
        std::memset(out, 0, size_t(size));
        auto it = d.items.find(which);
        if (it != d.items.end()) {
            std::memcpy(out, it->second.data(), std::min(size_t(size), it->second.size()));
            result = 0;
        }
    }
    vennadok::withHostState([&](vennadok::HostState& s) {
        vennadok::logCall(s, "zelWin32_getInternalData", {size, which, a, b}, nullptr, 0);
    });
    return result;
}

void vennadokTest_setInternalData(int32_t which, const void* data, int32_t size) {
    InternalData& d = internalData();
    std::lock_guard guard(d.lock);
    if (data == nullptr || size <= 0) {
        d.items.erase(which);
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    d.items[which].assign(bytes, bytes + size);
}

}  // extern "C"
