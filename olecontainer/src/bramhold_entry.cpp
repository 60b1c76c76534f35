// The module's load-time entry (it keeps the instance handle) and
// initialize, which refuses hosts newer than 5.0.0 and binds the host's
// console printer once.
#include "bramhold.h"
#include "bramhold_instance.h"
#include "bramhold_settings.h"

#include "w32lite.h"

#include <atomic>
#include <dlfcn.h>

namespace bramhold {

namespace {

std::atomic<HINSTANCE> g_instance{nullptr};
std::atomic<bool> g_printerBound{false};

// The load-time entry: the instance handle is the module's load address.
__attribute__((constructor)) void moduleLoaded() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&moduleLoaded), &info) != 0) g_instance = info.dli_fbase;
}

}  // namespace

HINSTANCE moduleInstance() { return g_instance.load(); }

}  // namespace bramhold

extern "C" int initialize(intptr_t, intptr_t, void*, int32_t hostVersion) {
    if (hostVersion > 0x500) {
        dlmSystem_displayError("bramhold initialize: version must be 5.0.0 or less.");
        return -1;
    }
    if (!bramhold::g_printerBound.exchange(true)) {
        FARPROC printer = GetProcAddress(GetModuleHandleA("vennadok.dll"), "printf");
        bramhold::bindHostPrinter(reinterpret_cast<bramhold::HostPrinter>(printer));
    }
    return 0;
}
