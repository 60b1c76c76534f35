// w32lite: GetModuleHandleA and GetProcAddress over the dynamic loader.
#include "w32lite_module.h"

#include <cctype>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

namespace {

// Exports whose name on this machine differs from their Win32 name.
struct ExportAlias {
    const char* module;  // Win32 module name, lower case
    const char* name;
    const char* localName;
};
constexpr ExportAlias kAliases[] = {
    {"vennadok.dll", "printf", "hostConsole_printf"},
};

struct ModuleNames {
    std::mutex lock;
    std::map<HMODULE, std::string> names;  // Win32 name (lower case) by handle
};

ModuleNames& moduleNames() {
    static ModuleNames m;
    return m;
}

std::string lowered(const char* text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// An already loaded library, without changing its reference count.
void* loadedLibrary(const std::string& file) {
    void* handle = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle != nullptr) ::dlclose(handle);
    return handle;
}

}  // namespace

HMODULE GetModuleHandleA(LPCSTR name) {
    if (name == nullptr) return ::dlopen(nullptr, RTLD_LAZY);
    const std::string win = lowered(name);
    std::string base = win;
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".dll") == 0) base.resize(base.size() - 4);
    for (const std::string& file : {"lib" + base + ".so", base + ".so", std::string(name)}) {
        if (void* handle = loadedLibrary(file)) {
            ModuleNames& m = moduleNames();
            std::lock_guard guard(m.lock);
            m.names[handle] = win;
            return handle;
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (module == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::string local = name;
    {
        ModuleNames& m = moduleNames();
        std::lock_guard guard(m.lock);
        auto it = m.names.find(module);
        if (it != m.names.end()) {
            for (const ExportAlias& alias : kAliases) {
                if (it->second == alias.module && local == alias.name) local = alias.localName;
            }
        }
    }
    void* symbol = ::dlsym(module, local.c_str());
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}
