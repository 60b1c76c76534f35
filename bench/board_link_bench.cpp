// The renderer's message path against plain C: a message forwarded by the
// pipe node to the pixel node (opcode 16 through both tables) against a
// bare indirect call through a 189-entry table, and "host" tracing into
// tmpfs against fwrite of the same records to a stream of the same kind
// (unbuffered, as the trace files are) and to a buffered one.
#include <benchmark/benchmark.h>

#include "node_link.h"
#include "support/bench_ratio.h"
#include "vennadok_test.h"

#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kMessages = 1'000'000;
constexpr int kTraced = 100'000;

// Where the trace files go: tmpfs when the machine has it.
std::string traceFile(const char* name) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/" + name + std::to_string(getpid());
}

void startBoard(const std::string& feedback) {
    vennadokTest_setConfig("PPMCONFIG", "/nonexistent/config.ppm");
    vennadokTest_setConfig("PPM_FEEDBACK", feedback.empty() ? nullptr : feedback.c_str());
    NODEinit(0);
}

void sendScreenSize(int i) {
    uint32_t* words = nodeLink.ops.reserve(nodeLink.hostToPipe, 16 | kOpcodeHostBit, 8);
    words[0] = static_cast<uint32_t>(i);
    words[1] = 1024;
    nodeLink.ops.send(nodeLink.hostToPipe);
}

void BM_ForwardedMessage(benchmark::State& state) {
    startBoard("");
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) sendScreenSize(i);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    NODEexit();
}

int counter = 0;
__attribute__((noinline)) void counted() { ++counter; }
__attribute__((noinline)) void other() { --counter; }

void BM_IndirectCall(benchmark::State& state) {
    void (*table[189])();
    for (auto& entry : table) entry = other;
    table[4] = counted;
    volatile int slot = 4;
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) table[slot]();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_HostTrace(benchmark::State& state) {
    const std::string file = traceFile("ppmtrace");
    startBoard("host:" + file);
    for (auto _ : state) {
        for (int i = 0; i < kTraced; ++i) sendScreenSize(i);
    }
    NODEexit();
    std::remove(file.c_str());
}

void writeRecords(benchmark::State& state, bool buffered) {
    const std::string file = traceFile("fwrite");
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!buffered) std::setvbuf(f, nullptr, _IONBF, 0);
    for (auto _ : state) {
        for (int i = 0; i < kTraced; ++i) {
            const uint32_t record[3] = {0x00100002, static_cast<uint32_t>(i), 1024};
            std::fwrite(record, 1, sizeof record, f);
        }
    }
    std::fclose(f);
    std::remove(file.c_str());
}

void BM_FwriteUnbuffered(benchmark::State& state) { writeRecords(state, false); }
void BM_FwriteBuffered(benchmark::State& state) { writeRecords(state, true); }

BENCHMARK(BM_ForwardedMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndirectCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostTrace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteUnbuffered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteBuffered)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& times = reporter.times();
    if (auto it = times.find("BM_ForwardedMessage"); it != times.end() && it->second > 0) {
        std::printf("BM_ForwardedMessage %.1f M messages/s\n", kMessages / (it->second * 1e-3) / 1e6);
    }
    reporter.printRatio("BM_ForwardedMessage", "BM_IndirectCall", "1M messages, 16 through both tables", 20);
    reporter.printRatio("BM_HostTrace", "BM_FwriteUnbuffered", "100k traced messages", 20);
    reporter.printRatio("BM_HostTrace", "BM_FwriteBuffered", "100k traced messages", 20);
    benchmark::Shutdown();
    return 0;
}
