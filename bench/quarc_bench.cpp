// quarc compiling a generated 50 MB source of message lists into a resource
// file, against the system C preprocessor (gcc -E -P) on the same file in
// the same run: both wall times, their ratio, quarc's peak memory against
// the output size plus 64 MB. Also a small source like those of examples/
// against gcc -E -P, and the cost per resource of 100,000 resources of one
// type against 10,000.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

namespace fs = std::filesystem;

namespace {

constexpr size_t kSourceBytes = 50u * 1024u * 1024u;

struct Workspace {
  fs::path dir;
  fs::path source;
  size_t bytes = 0;
};

// Message lists as a tool's resource description holds them.
const Workspace& workspace() {
  static Workspace w = [] {
    Workspace ws;
    ws.dir = fs::temp_directory_path() / ("quarc_bench." + std::to_string(getpid()));
    fs::create_directories(ws.dir);
    ws.source = ws.dir / "messages.r";
    std::ofstream out(ws.source, std::ios::binary);
    out << "#define MSG_BASE 1000\n#define MSG(n, text) { MSG_BASE + (n), text }\n"
           "#define LIST_ID(n) (20000 + (n))\n"
           "typedef struct { long id; char text[]; } Message;\n"
           "typedef struct { long count; Message messages[]; } MessageList;\n"
           "resourceclass MessageList 'MsgL';\n\n";
    std::string list;
    for (int n = 0; ws.bytes < kSourceBytes; ++n) {
      list = "MessageList LIST_ID(" + std::to_string(n) + ") =\n{\n  40, {\n";
      for (int i = 0; i < 40; ++i)
        list += "    MSG(" + std::to_string(i) + ", \"Message " + std::to_string(i) + " of list " +
                std::to_string(n) + ": the operation could not be completed\"),\n";
      list += "  }\n};\n\n";
      out << list;
      ws.bytes += list.size();
    }
    return ws;
  }();
  return w;
}

struct RunStats {
  double seconds = 0;
  long peakKb = 0;
  int status = -1;
};

// Runs argv with standard output and error sent to /dev/null.
RunStats run(const std::vector<std::string>& words) {
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    if (chdir(workspace().dir.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  RunStats stats;
  struct rusage usage{};
  wait4(pid, &stats.status, 0, &usage);
  stats.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  stats.peakKb = usage.ru_maxrss;
  return stats;
}

std::string quarcPath() {
  return (fs::read_symlink("/proc/self/exe").parent_path() / "quarc").string();
}

void BM_QuarcCompileVsGccPreprocessor(benchmark::State& state) {
  const Workspace& ws = workspace();
  double quarcTotal = 0, gccTotal = 0;
  long peakKb = 0;
  for (auto _ : state) {
    RunStats q = run({quarcPath(), ws.source.filename().string()});
    RunStats g = run({"gcc", "-E", "-P", "-x", "c", ws.source.filename().string(), "-o", "/dev/null"});
    if (q.status != 0 || g.status != 0) {
      state.SkipWithError("quarc or gcc failed");
      break;
    }
    quarcTotal += q.seconds;
    gccTotal += g.seconds;
    peakKb = std::max(peakKb, q.peakKb);
    state.SetIterationTime(q.seconds);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["quarc_s"] = quarcTotal / n;
  state.counters["gcc_E_P_s"] = gccTotal / n;
  state.counters["ratio"] = gccTotal > 0 ? quarcTotal / gccTotal : 0;
  state.counters["source_MB"] = static_cast<double>(ws.bytes) / (1024.0 * 1024.0);
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
  std::error_code ec;
  const auto outputBytes = fs::file_size(ws.dir / "messages.rsc", ec);
  state.counters["peak_limit_MB"] = static_cast<double>(ec ? 0 : outputBytes) / (1024.0 * 1024.0) + 64.0;
}
BENCHMARK(BM_QuarcCompileVsGccPreprocessor)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A source of the size of the examples, compiled 20 times, against gcc -E -P.
void BM_QuarcSmallSourceVsGccPreprocessor(benchmark::State& state) {
  const fs::path small = workspace().dir / "small.r";
  {
    std::ofstream out(small);
    out << "#define MSG(n, text) { 1000 + (n), text }\n"
           "typedef struct { long number; char text[]; } Message;\n"
           "typedef struct { long count; Message messages[]; } MessageList;\n"
           "resourceclass MessageList 'MsgL';\n";
    for (int l = 0; l < 4; ++l) {
      out << "MessageList " << l + 1 << " = { 8, {\n";
      for (int i = 0; i < 8; ++i) out << "  MSG(" << i << ", \"Identify point " << i << " or reset\"),\n";
      out << "} };\n";
    }
  }
  double quarcTotal = 0, gccTotal = 0;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      RunStats q = run({quarcPath(), "small.r"});
      RunStats g = run({"gcc", "-E", "-P", "-x", "c", "small.r", "-o", "/dev/null"});
      if (q.status != 0 || g.status != 0) {
        state.SkipWithError("quarc or gcc failed");
        return;
      }
      quarcTotal += q.seconds;
      gccTotal += g.seconds;
    }
    state.SetIterationTime(quarcTotal);
  }
  state.counters["ratio"] = gccTotal > 0 ? quarcTotal / gccTotal : 0;
}
BENCHMARK(BM_QuarcSmallSourceVsGccPreprocessor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Seconds to compile count resources of one type (ids in a scattered order).
double compileResources(int count) {
  const fs::path source = workspace().dir / ("many" + std::to_string(count) + ".r");
  {
    std::ofstream out(source);
    out << "typedef struct { long a; short b; char t[8]; } R;\nresourceclass R 'RRRR';\n";
    for (int i = 0; i < count; ++i) {
      const long id = (static_cast<long>(i) * 7919) % count;
      out << "R " << id << " = { " << i << ", " << i % 100 << ", \"r" << i % 1000 << "\" };\n";
    }
  }
  RunStats q = run({quarcPath(), source.filename().string()});
  return q.status == 0 ? q.seconds : -1;
}

void BM_QuarcResourcesPerTypeScaling(benchmark::State& state) {
  double small = 0, large = 0;
  for (auto _ : state) {
    small = compileResources(10000);
    large = compileResources(100000);
    if (small <= 0 || large <= 0) {
      state.SkipWithError("quarc failed");
      return;
    }
    state.SetIterationTime(large);
  }
  state.counters["per_resource_10k_us"] = small / 10000 * 1e6;
  state.counters["per_resource_100k_us"] = large / 100000 * 1e6;
  state.counters["ratio"] = (large / 100000) / (small / 10000);
}
BENCHMARK(BM_QuarcResourcesPerTypeScaling)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(workspace().dir, ec);
  return 0;
}
