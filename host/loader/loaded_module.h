// A module (DLM) loaded the way the host loads one: by file name through the
// dynamic loader, then initialize(0, 0, handle, host version) once; exported
// functions and data words are found by name.
#pragma once

#include "vennadok.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vennadok {

// The file name the host opens for a module name: ".so" added when the
// last component has no extension.
std::string moduleFileName(const std::string& name);

class LoadedModule {
public:
    // Loads a module: a name without '/' is searched as the dynamic loader
    // searches.  Null, with the loader's message in error, when it fails.
    static std::unique_ptr<LoadedModule> load(const std::string& name, std::string& error);

    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // The module handle the host passes to initialize.
    void* handle() const { return handle_; }

    // Calls the module's initialize(0, 0, handle, hostVersion) and gives its
    // result; false, with a message in error, when it has none.
    bool initialize(int32_t hostVersion, int& result, std::string& error);

    // An export by name, or null.
    void* symbol(const char* name) const;

    template <class Function>
    Function* function(const char* name) const {
        return reinterpret_cast<Function*>(symbol(name));
    }

    // A data export (a word the host reads or writes), or null.
    template <class Word = int32_t>
    Word* data(const char* name) const {
        return static_cast<Word*>(symbol(name));
    }

private:
    explicit LoadedModule(void* handle) : handle_(handle) {}
    void* handle_;
};

}  // namespace vennadok
