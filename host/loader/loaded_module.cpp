// Loading a module through the dynamic loader (see loaded_module.h).
#include "loaded_module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <vector>

namespace vennadok {

namespace {

// The directories the dynamic loader searches for the main program's
// libraries (LD_LIBRARY_PATH, the program's run path, the system's).
std::vector<std::string> loaderSearchPath() {
    std::vector<std::string> dirs;
    void* program = dlopen(nullptr, RTLD_NOW);
    if (program == nullptr) return dirs;
    Dl_serinfo size{};
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
        std::vector<unsigned char> storage(size.dls_size);
        auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
        info->dls_size = size.dls_size;
        info->dls_cnt = size.dls_cnt;
        if (dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned i = 0; i < info->dls_cnt; ++i) dirs.emplace_back(info->dls_serpath[i].dls_name);
        }
    }
    dlclose(program);
    return dirs;
}

// Where a module file name without '/' is found on the loader's search
// path; the name itself (for the loader's own cache) when nowhere.
//
// The search is made here rather than left to dlopen because dlopen looks
// at the run path of its caller, and under a sanitizer that caller is the
// sanitizer's interposed dlopen, not the host program.
std::string locateModule(const std::string& file) {
    if (file.find('/') != std::string::npos) return file;
    for (const std::string& dir : loaderSearchPath()) {
        const std::string candidate = dir + "/" + file;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
    }
    return file;
}

}  // namespace

std::string moduleFileName(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return hasExtension ? name : name + ".so";
}

std::unique_ptr<LoadedModule> LoadedModule::load(const std::string& name, std::string& error) {
    if (name.empty()) {
        error = "no module name";
        return nullptr;
    }
    const std::string file = moduleFileName(name);
    void* handle = dlopen(locateModule(file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* message = dlerror();
        error = message != nullptr ? message : file + ": cannot load";
        return nullptr;
    }
    return std::unique_ptr<LoadedModule>(new LoadedModule(handle));
}

LoadedModule::~LoadedModule() { dlclose(handle_); }

bool LoadedModule::initialize(int32_t hostVersion, int& result, std::string& error) {
    auto* init = reinterpret_cast<DlmInitializeFunc>(symbol("initialize"));
    if (init == nullptr) {
        error = "module has no initialize export";
        return false;
    }
    result = init(0, 0, handle_, hostVersion);
    return true;
}

void* LoadedModule::symbol(const char* name) const {
    if (name == nullptr) return nullptr;
    return dlsym(handle_, name);
}

}  // namespace vennadok
