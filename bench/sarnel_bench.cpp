// sarnel against GNU ar on a library of 2,000 object members, 100 MB in
// all: replacing one member, and listing the contents. Each iteration runs
// both programs on the same members and the counters give the ratio
// sarnel / ar (below 1 is faster than ar).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zfix_builder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kMembers = 2000;
constexpr size_t kCodeBytes = 50 * 1024;  // 2,000 x 50 KiB: about 100 MB

struct BenchFolder {
  fs::path dir;
  std::vector<std::string> members;
  std::string sarnel;
  bool ready = false;
};

int runQuiet(const std::vector<std::string>& words, const fs::path& dir) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string cwd = fs::current_path().string();
  fs::current_path(dir);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  fs::current_path(cwd);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double secondsOf(const std::vector<std::string>& words, const fs::path& dir) {
  auto start = std::chrono::steady_clock::now();
  runQuiet(words, dir);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writeFile(const fs::path& p, const Bytes& b) {
  std::ofstream o(p, std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes memberObject(int i) {
  FixObject o;
  o.code.assign(kCodeBytes, static_cast<uint8_t>(i));
  o.data.assign(64, 0);
  for (const char* suffix : {"_init", "_run", "_table"}) {
    FixSymbol s;
    s.name = "member" + std::to_string(i) + suffix;
    s.isPublic = true;
    o.symbols.push_back(s);
  }
  return fixBuild_object(o);
}

BenchFolder& folder() {
  static BenchFolder f;
  if (f.ready) return f;
  f.dir = fs::temp_directory_path() / ("sarnel_bench_" + std::to_string(getpid()));
  fs::create_directories(f.dir);
  f.sarnel = (fs::read_symlink("/proc/self/exe").parent_path() / "sarnel").string();
  for (int i = 0; i < kMembers; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "m%04d.zo", i);
    f.members.push_back(name);
    writeFile(f.dir / name, memberObject(i));
  }
  writeFile(f.dir / "new.zo", memberObject(kMembers));
  std::vector<std::string> sarnel = {f.sarnel, "ac", "base.zl"};
  std::vector<std::string> ar = {"ar", "rc", "base.a"};
  sarnel.insert(sarnel.end(), f.members.begin(), f.members.end());
  ar.insert(ar.end(), f.members.begin(), f.members.end());
  if (runQuiet(sarnel, f.dir) != 0 || runQuiet(ar, f.dir) != 0) return f;
  f.ready = true;
  return f;
}

void report(benchmark::State& state, double ours, double peer, int rounds) {
  state.counters["sarnel_ms"] = 1000 * ours / rounds;
  state.counters["ar_ms"] = 1000 * peer / rounds;
  state.counters["ratio_sarnel_to_ar"] = ours / peer;
}

void BM_ReplaceOneMember(benchmark::State& state) {
  BenchFolder& f = folder();
  if (!f.ready) {
    state.SkipWithError("could not build the libraries (is ar installed?)");
    return;
  }
  double ours = 0, peer = 0;
  int rounds = 0;
  for (auto _ : state) {
    double s = secondsOf({f.sarnel, "a", "base.zl", "new.zo"}, f.dir);
    double a = secondsOf({"ar", "r", "base.a", "new.zo"}, f.dir);
    state.SetIterationTime(s);
    ours += s;
    peer += a;
    ++rounds;
  }
  report(state, ours, peer, rounds);
}

void BM_TableOfContents(benchmark::State& state) {
  BenchFolder& f = folder();
  if (!f.ready) {
    state.SkipWithError("could not build the libraries (is ar installed?)");
    return;
  }
  double ours = 0, peer = 0;
  int rounds = 0;
  for (auto _ : state) {
    double s = secondsOf({f.sarnel, "t", "base.zl"}, f.dir);
    double a = secondsOf({"ar", "t", "base.a"}, f.dir);
    state.SetIterationTime(s);
    ours += s;
    peer += a;
    ++rounds;
  }
  report(state, ours, peer, rounds);
}

}  // namespace

BENCHMARK(BM_ReplaceOneMember)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TableOfContents)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(fs::temp_directory_path() / ("sarnel_bench_" + std::to_string(getpid())), ec);
  return 0;
}
