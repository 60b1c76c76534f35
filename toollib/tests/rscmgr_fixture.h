// The fixture of the resource-file manager's tests: a fresh directory per
// test, helpers to create and open files, to read a file's bytes, and to run
// the independent Python reader and the rscprobe program over a file.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "toollib/rscfile.h"

namespace rsctest {

constexpr uint32_t T_TEST = 0x54455354;  // 'TEST'
constexpr uint32_t T_OTHR = 0x4F544852;  // 'OTHR'

struct CommandResult {
  int status = -1;
  std::string out;
};

inline CommandResult runCommand(const std::string& command) {
  CommandResult r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class RscFixture : public ::testing::Test {
 protected:
  std::string dir;

  void SetUp() override {
    char t[] = "/tmp/rscmgrXXXXXX";
    ASSERT_NE(mkdtemp(t), nullptr);
    dir = t;
    unsetenv("KV_RSRCPATH");
  }
  void TearDown() override {
    rscMgr_closeAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }

  std::vector<uint8_t> bytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // A new file each time: truncating one in place is slow on some file
  // systems.
  void writeBytes(const std::string& name, const std::vector<uint8_t>& b) const {
    std::error_code ec;
    std::filesystem::remove(path(name), ec);
    std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }

  // Creates name for the platform and opens it with mode.
  rfHandle createOpen(const std::string& name, int32_t platform = PLATFORM_NATIVE, int mode = RSCOPEN_WRITE) {
    EXPECT_EQ(rscMgr_createFileForPlatform(path(name).c_str(), nullptr, 0, platform), 0);
    rfHandle h = 0;
    EXPECT_EQ(rscMgr_openFile(&h, path(name).c_str(), mode), 0);
    return h;
  }
  rfHandle open(const std::string& name, int mode = 0) {
    rfHandle h = 0;
    EXPECT_EQ(rscMgr_openFile(&h, path(name).c_str(), mode), 0);
    return h;
  }

  // The Python reader's listing of a file; its exit status must be 0.
  std::string oracle(const std::string& name, bool compact = false) {
    CommandResult r = runCommand("/usr/bin/python3 " CADKIT_SOURCE_DIR "/toollib/tests/rscfile_check.py " +
                                 std::string(compact ? "--compact " : "") + path(name) + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
  }

  CommandResult probe(const std::string& args) {
    return runCommand(CADKIT_BINARY_DIR "/bin/rscprobe " + args + " 2>&1");
  }
};

inline std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v;
  v.reserve(n);
  for (size_t i = 0; i < n; ++i) v.push_back(uint8_t(seed + i * 7));
  return v;
}

}  // namespace rsctest
