// quarc's front end on a generated 50 MB source of message lists, driven to
// its end without -p, against the system C preprocessor (gcc -E -P) on the
// same file in the same run. Reports both wall times, their ratio and
// quarc's peak memory.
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
      list = "MessageList LIST_ID(" + std::to_string(n) + ") =\n{\n  {\n";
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

void BM_QuarcFrontEndVsGccPreprocessor(benchmark::State& state) {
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
  state.counters["peak_limit_MB"] = static_cast<double>(ws.bytes) / (1024.0 * 1024.0) + 64.0;
}
BENCHMARK(BM_QuarcFrontEndVsGccPreprocessor)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(workspace().dir, ec);
  return 0;
}
