// The OLE container's trace log: log_printf with its class off (against an
// empty call of the same shape) and on, writing "c:\bramhold.log" and the
// debugger copy, against fprintf of the same line to a file (buffered, and
// flushed per line as the log is).  Prints the ratios at the end.
#include <benchmark/benchmark.h>

#include "bramhold.h"
#include "support/bench_ratio.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string scratch() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "olelogbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        ::setenv("BRAMHOLD_C_DIR", pattern.c_str(), 1);
        return pattern;
    }();
    return dir;
}

__attribute__((noinline)) uint32_t emptyCall(uint32_t mask, const char*, ...) {
    benchmark::ClobberMemory();
    return mask;
}

void BM_EmptyCall(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(emptyCall(0x4, "entry %d of the trace\n", ++i));
}

void BM_LogOff(benchmark::State& state) {
    scratch();
    bramholdUtil_getConfiguration("DebugLogLevel0");
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(log_printf(0x4, "entry %d of the trace\n", ++i));
}

void BM_LogOn(benchmark::State& state) {
    scratch();
    bramholdUtil_getConfiguration("DebugLogLevel4");
    int i = 0;
    for (auto _ : state) log_printf(0x4, "entry %d of the trace\n", ++i);
    bramholdUtil_getConfiguration("DebugLogLevel0");
}

// The same line as the log writes it: counter, time stamp, thread, entry.
void fprintfLine(FILE* f, int i) {
    const time_t now = std::time(nullptr);
    char stamp[26];
    ctime_r(&now, stamp);
    std::fprintf(f, "%3d [%.24s ~%2d]  entry %d of the trace\n", i, stamp, int(::getpid()), i);
}

void BM_FprintfPeer(benchmark::State& state) {
    FILE* f = std::fopen((scratch() + "/peer.log").c_str(), "w");
    int i = 0;
    for (auto _ : state) fprintfLine(f, ++i);
    std::fclose(f);
}

void BM_FprintfFlushedPeer(benchmark::State& state) {
    FILE* f = std::fopen((scratch() + "/peer-flushed.log").c_str(), "w");
    int i = 0;
    for (auto _ : state) {
        fprintfLine(f, ++i);
        std::fflush(f);
    }
    std::fclose(f);
}

BENCHMARK(BM_EmptyCall);
BENCHMARK(BM_LogOff);
BENCHMARK(BM_LogOn);
BENCHMARK(BM_FprintfPeer);
BENCHMARK(BM_FprintfFlushedPeer);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_LogOff", "BM_EmptyCall", "log_printf with its class off", 10);
    reporter.printRatio("BM_LogOn", "BM_FprintfPeer", "one line to the log against buffered fprintf", 10);
    reporter.printRatio("BM_LogOn", "BM_FprintfFlushedPeer", "one line against fprintf flushed per line", 10);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(scratch(), ec);
    return 0;
}
