// Running a program quietly from a folder and timing it, a suite's own
// temp folder, and timing our program against a peer program in the same
// iterations of a benchmark (counters <ours>_ms, <peer>_ms and
// ratio_<ours>_to_<peer>).
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

// Runs words (looked up on PATH) in dir with stdout and stderr to /dev/null;
// its exit code, or -1 when it could not start or did not exit.
inline int runQuiet(const std::vector<std::string>& words, const std::filesystem::path& dir) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string cwd = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  std::filesystem::current_path(cwd);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wall seconds of runQuiet(words, dir).
inline double secondsOf(const std::vector<std::string>& words, const std::filesystem::path& dir) {
  auto start = std::chrono::steady_clock::now();
  runQuiet(words, dir);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline void writeFile(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
  std::ofstream o(p, std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// This process's own work folder for a suite: <temp>/<suite>_<pid>.
inline std::filesystem::path processFolder(const std::string& suite) {
  return std::filesystem::temp_directory_path() / (suite + "_" + std::to_string(getpid()));
}

// main() of a suite that works in processFolder(suite): runs the benchmarks,
// then removes the folder.
inline int runThenRemove(int argc, char** argv, const std::string& suite) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(processFolder(suite), ec);
  return 0;
}

// Each iteration runs ours then the peer in dir; the iteration's time is
// ours (use with UseManualTime). Reports the mean of each and their ratio.
inline void timeAgainstPeer(benchmark::State& state, const std::filesystem::path& dir,
                            const std::string& oursName, const std::vector<std::string>& ours,
                            const std::string& peerName, const std::vector<std::string>& peer) {
  double oursTotal = 0, peerTotal = 0;
  int rounds = 0;
  for (auto _ : state) {
    double o = secondsOf(ours, dir);
    double p = secondsOf(peer, dir);
    state.SetIterationTime(o);
    oursTotal += o;
    peerTotal += p;
    ++rounds;
  }
  state.counters[oursName + "_ms"] = 1000 * oursTotal / rounds;
  state.counters[peerName + "_ms"] = 1000 * peerTotal / rounds;
  state.counters["ratio_" + oursName + "_to_" + peerName] = oursTotal / peerTotal;
}

}  // namespace bench
