// Loading modules the host's way: by name, initialize once with the module
// handle, the module's own path, refusal and unloading, data exports.
#include "host_fixture.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>

namespace vennadok {
namespace {

std::string realPath(const char* path) {
    char resolved[PATH_MAX];
    return realpath(path, resolved) != nullptr ? resolved : "";
}

bool isLoaded(const char* file) {
    void* h = dlopen(file, RTLD_NOW | RTLD_NOLOAD);
    if (h == nullptr) return false;
    dlclose(h);
    return true;
}

using ModuleLoading = HostFixture;

TEST_F(ModuleLoading, LoadsByNameAndInitializesOnceWithItsHandle) {
    LoadedModule* m = loadModule("vennatest");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(*m->data("vennatest_initializeCalls"), 1);
    EXPECT_EQ(*m->data<void*>("vennatest_moduleHandle"), m->handle());
    EXPECT_EQ(m->function<int()>("vennatest_answer")(), 42);
    EXPECT_EQ(m->symbol("no_such_export"), nullptr);
}

TEST_F(ModuleLoading, ModulePathIsTheFullPathOfTheModuleFile) {
    LoadedModule* m = loadModule("vennatest.so");
    ASSERT_NE(m, nullptr);
    const char* path = m->function<const char*()>("vennatest_path")();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), realPath(VENNATEST_PATH));
    EXPECT_EQ(path[0], '/');
    // Asked again, the same text stays in place.
    EXPECT_EQ(dlmSystem_getDLMPath(m->handle()), path);
}

TEST_F(ModuleLoading, UnknownHandlesHaveNoPath) {
    int local = 0;
    EXPECT_EQ(dlmSystem_getDLMPath(nullptr), nullptr);
    EXPECT_EQ(dlmSystem_getDLMPath(&local), nullptr);
}

TEST_F(ModuleLoading, RefusedModuleIsReportedAndUnloaded) {
    std::string error;
    std::unique_ptr<LoadedModule> m = LoadedModule::load(VENNATEST_PATH, error);
    ASSERT_TRUE(m) << error;
    int result = 0;
    ASSERT_TRUE(m->initialize(0x501, result, error)) << error;
    EXPECT_EQ(result, -1);
    EXPECT_EQ(displayedErrors(), std::vector<std::string>{"vennatest initialize: version too new."});
    m.reset();
    EXPECT_FALSE(isLoaded(VENNATEST_PATH));
}

TEST_F(ModuleLoading, TestsWriteDataExportsTheHostWrites) {
    std::string error;
    std::unique_ptr<LoadedModule> m = LoadedModule::load("vennatest", error);
    ASSERT_TRUE(m) << error;
    *m->data("vennatest_maxHostVersion") = 0x600;
    int result = -2;
    ASSERT_TRUE(m->initialize(0x600, result, error));
    EXPECT_EQ(result, 0);
}

TEST_F(ModuleLoading, LoadFailuresCarryTheLoaderMessage) {
    std::string error;
    EXPECT_FALSE(LoadedModule::load("no_such_module", error));
    EXPECT_NE(error.find("no_such_module.so"), std::string::npos) << error;
    EXPECT_FALSE(LoadedModule::load("", error));
}

TEST(ModuleFileName, AddsSoOnlyWithoutExtension) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"pomerin", "pomerin.so"},     {"pomerin.so", "pomerin.so"},
        {"lib/x.dir/mod", "lib/x.dir/mod.so"}, {"./mod.dll", "./mod.dll"},
        {"/abs/mod", "/abs/mod.so"},
    };
    for (const auto& c : cases) EXPECT_EQ(moduleFileName(c.name), c.file) << c.name;
}

TEST(HostLibrary, StandardRoutinesAreFoundThroughTheHostLibrary) {
    void* host = dlopen("libvennadok.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(host, nullptr);
    for (const char* name : {"printf", "fprintf", "fwrite", "strchr", "strrchr", "strpbrk", "strtok",
                             "mbtowc", "wctomb", "asin", "strcmpi", "zelSystem_getenv"}) {
        EXPECT_NE(dlsym(host, name), nullptr) << name;
    }
    EXPECT_EQ(dlsym(host, "printf"), dlsym(RTLD_DEFAULT, "printf"));
    dlclose(host);
}

}  // namespace
}  // namespace vennadok
