// Running fennic and rscprobe as child processes for the tests, and the
// fixture folder made by make_fixtures.py.
#include "fennic_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

extern char** environ;

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

const std::string& fixtureDir() {
  static const std::string dir = [] {
    std::string d = (fs::temp_directory_path() / ("fennic_tests_" + std::to_string(getpid()))).string();
    fs::remove_all(d);
    fs::create_directories(d);
    std::string cmd = "/usr/bin/python3 " CADKIT_SOURCE_DIR "/buildtools/dumper/tests/make_fixtures.py " + d;
    if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "fixture generator failed";
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("fennic_tests_" + std::to_string(getpid()))); });
    return d;
  }();
  return dir;
}

std::string fixturePath(const std::string& name) { return fixtureDir() + "/" + name; }

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                     const char* rscComp) {
  const std::string bin = std::string(CADKIT_BINARY_DIR) + "/bin/" + program;
  const std::string outPath = dir + "/.run_out", errPath = dir + "/.run_err";
  std::vector<char*> argv{const_cast<char*>(bin.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("RSC_COMP=", 0) != 0) envText.emplace_back(*e);
  if (rscComp) envText.push_back(std::string("RSC_COMP=") + rscComp);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  RunResult r;
  if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = readFile(outPath);
  r.err = readFile(errPath);
  fs::remove(outPath);
  fs::remove(errPath);
  return r;
}

RunResult runFennic(const std::vector<std::string>& args, const char* rscComp) {
  std::map<std::string, std::string> before;
  for (const auto& e : fs::directory_iterator(fixtureDir())) before[e.path().string()] = readFile(e.path().string());
  RunResult r = runProgram("fennic", args, fixtureDir(), rscComp);
  for (const auto& [path, bytes] : before) EXPECT_EQ(readFile(path), bytes) << path << " changed by the run";
  return r;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool containsInOrder(const std::string& text, const std::vector<std::string>& wanted) {
  size_t pos = 0;
  for (const auto& w : wanted) {
    size_t at = text.find(w, pos);
    if (at == std::string::npos) return false;
    pos = at + w.size();
  }
  return true;
}
