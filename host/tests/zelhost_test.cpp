// The test host program: its output and exit codes over vennatest.so.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct HostRun {
    std::string out;
    int code = -1;
};

HostRun zelhost(const std::string& args) {
    const std::string command = std::string(ZELHOST_PATH) + " " + args + " 2>/dev/null";
    HostRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[256];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Zelhost, OutputsAndExitCodes) {
    const struct {
        const char* args;
        const char* out;
        int code;
    } cases[] = {
        {"vennatest vennatest_answer vennatest_initializeCount",
         "vennatest_answer = 42\nvennatest_initializeCount = 1\n", 0},
        {"vennatest.so", "", 0},
        {"--host-version 0x500 vennatest vennatest_answer", "vennatest_answer = 42\n", 0},
        {"--host-version 1281 vennatest vennatest_answer", "refused\n", 2},
        {"--host-version 0x501 " VENNATEST_PATH, "refused\n", 2},
        {"no_such_module vennatest_answer", "", 1},
        {"libvennadok.so", "", 1},  // no initialize export
        {"vennatest vennatest_answer no_such_export", "vennatest_answer = 42\n", 1},
        {"", "", 1},
        {"--host-version", "", 1},
        {"--host-version x5 vennatest", "", 1},
    };
    for (const auto& c : cases) {
        const HostRun run = zelhost(c.args);
        EXPECT_EQ(run.out, c.out) << c.args;
        EXPECT_EQ(run.code, c.code) << c.args;
    }
}

TEST(Zelhost, ModulePathIsAbsolute) {
    const HostRun run = zelhost("vennatest vennatest_pathLength");
    ASSERT_EQ(run.code, 0);
    const std::string prefix = "vennatest_pathLength = ";
    ASSERT_EQ(run.out.rfind(prefix, 0), 0u) << run.out;
    EXPECT_GE(std::stoi(run.out.substr(prefix.size())), static_cast<int>(sizeof "/vennatest.so" - 1));
}

TEST(Zelhost, LoadFailureReportsTheLoaderMessage) {
    const std::string command = std::string(ZELHOST_PATH) + " no_such_module 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512] = {};
    const size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1);
    EXPECT_NE(std::string(buffer, n).find("no_such_module.so"), std::string::npos) << buffer;
}

}  // namespace
