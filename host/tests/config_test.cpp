// Host configuration variables: set by the test, else the process
// environment; buffer sizes honoured; the module-side helper's empty = unset.
#include "dlmconfig.h"
#include "host_fixture.h"

#include <cstdlib>
#include <cstring>

namespace vennadok {
namespace {

using HostConfig = HostFixture;

TEST_F(HostConfig, FoundValuesAreCopiedAndCut) {
    vennadokTest_setConfig("KV_WEBFILES_DIR", "/tmp/web/");
    vennadokTest_setConfig("KV_EMPTY", "");
    const struct {
        const char* name;
        int size;
        int result;
        const char* value;
    } cases[] = {
        {"KV_WEBFILES_DIR", 256, 0, "/tmp/web/"},
        {"KV_WEBFILES_DIR", 10, 0, "/tmp/web/"},  // exactly fits
        {"KV_WEBFILES_DIR", 5, 0, "/tmp"},        // cut to size - 1
        {"KV_WEBFILES_DIR", 1, 0, ""},
        {"KV_EMPTY", 16, 0, ""},
        {"KV_NOT_SET_ANYWHERE", 16, 1, ""},
    };
    for (const auto& c : cases) {
        char buffer[32];
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(zelSystem_getenv(buffer, c.name, c.size), c.result) << c.name << " " << c.size;
        EXPECT_STREQ(buffer, c.value) << c.name << " " << c.size;
        // Nothing written past the size given.
        for (int i = c.size; i < static_cast<int>(sizeof buffer); ++i) ASSERT_EQ(buffer[i], 'X');
    }
}

TEST_F(HostConfig, BadArgumentsAreUnset) {
    char buffer[4] = "abc";
    EXPECT_NE(zelSystem_getenv(buffer, "PATH", 0), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_NE(zelSystem_getenv(nullptr, "PATH", 4), 0);
    EXPECT_NE(zelSystem_getenv(buffer, nullptr, 4), 0);
}

TEST_F(HostConfig, ProcessEnvironmentIsTheFallback) {
    ASSERT_EQ(setenv("VENNADOK_TEST_VARIABLE", "from-process", 1), 0);
    char buffer[64];
    EXPECT_EQ(zelSystem_getenv(buffer, "VENNADOK_TEST_VARIABLE", sizeof buffer), 0);
    EXPECT_STREQ(buffer, "from-process");
    vennadokTest_setConfig("VENNADOK_TEST_VARIABLE", "from-test");
    EXPECT_EQ(zelSystem_getenv(buffer, "VENNADOK_TEST_VARIABLE", sizeof buffer), 0);
    EXPECT_STREQ(buffer, "from-test");
    vennadokTest_unsetConfig("VENNADOK_TEST_VARIABLE");
    EXPECT_NE(zelSystem_getenv(buffer, "VENNADOK_TEST_VARIABLE", sizeof buffer), 0);
    vennadokTest_setConfig("VENNADOK_TEST_VARIABLE", nullptr);  // back to the process's
    EXPECT_EQ(zelSystem_getenv(buffer, "VENNADOK_TEST_VARIABLE", sizeof buffer), 0);
    EXPECT_STREQ(buffer, "from-process");
    unsetenv("VENNADOK_TEST_VARIABLE");
}

TEST_F(HostConfig, ModuleHelperTreatsEmptyAsUnset) {
    vennadokTest_setConfig("KV_SET", "value");
    vennadokTest_setConfig("KV_EMPTY", "");
    char buffer[16];
    EXPECT_EQ(dlmConfig_read(buffer, "KV_SET", sizeof buffer), 1);
    EXPECT_STREQ(buffer, "value");
    std::strcpy(buffer, "stale");
    EXPECT_EQ(dlmConfig_read(buffer, "KV_EMPTY", sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    std::strcpy(buffer, "stale");
    EXPECT_EQ(dlmConfig_read(buffer, "KV_NOT_SET_ANYWHERE", sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(dlmConfig_read(buffer, "KV_SET", 0), 0);
}

TEST_F(HostConfig, ModulesInCReadTheSameWay) {
    LoadedModule* m = loadModule("vennatest");
    ASSERT_NE(m, nullptr);
    auto* isSet = m->function<int(const char*)>("vennatest_configIsSet");
    vennadokTest_setConfig("KV_SET", "value");
    vennadokTest_setConfig("KV_EMPTY", "");
    EXPECT_EQ(isSet("KV_SET"), 1);
    EXPECT_EQ(isSet("KV_EMPTY"), 0);
    EXPECT_EQ(isSet("KV_NOT_SET_ANYWHERE"), 0);
}

TEST_F(HostConfig, ResetForgetsSettings) {
    vennadokTest_setConfig("KV_SET", "value");
    vennadokTest_reset();
    char buffer[16];
    EXPECT_NE(zelSystem_getenv(buffer, "KV_SET", sizeof buffer), 0);
}

}  // namespace
}  // namespace vennadok
