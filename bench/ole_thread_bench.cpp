// The OLE thread's messages against plain threads in one run: a message
// round trip between two threads in GetMessageA and a null request (0x808
// on an empty container) against a std::condition_variable ping-pong, and an OLE thread's start and stop
// against a std::thread create and join plus one round trip.  Each
// benchmark keeps its per-iteration times; the medians are compared.
#include "bramhold.h"
#include "support/bench_ratio.h"
#include "w32lite.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
std::map<std::string, std::vector<double>> g_samples;

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

template <class F>
void timed(benchmark::State& state, const char* name, F&& once) {
    auto& samples = g_samples[name];
    for (auto _ : state) {
        const auto t0 = Clock::now();
        once();
        samples.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    }
}

DWORD echo(void*) {
    MSG m{};
    while (GetMessageA(&m, nullptr, 0, 0)) PostThreadMessageA(DWORD(m.wParam), m.message, 0, 0);
    return 0;
}

void BM_MessageRoundTrip(benchmark::State& state) {
    SetMessageQueue(96);
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, echo, nullptr, 0, &id);
    while (!w32lite::threadHasQueue(id)) std::this_thread::yield();
    const DWORD self = GetCurrentThreadId();
    MSG m{};
    timed(state, "BM_MessageRoundTrip", [&] {
        PostThreadMessageA(id, WM_USER, self, 0);
        GetMessageA(&m, nullptr, 0, 0);
    });
    PostThreadMessageA(id, WM_QUIT, 0, 0);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
}

// Two threads handing a turn back and forth.
struct PingPong {
    std::mutex lock;
    std::condition_variable changed;
    int turn = 0;  // 0 idle, 1 to the other thread, 2 back
    bool stop = false;

    void serve() {
        std::unique_lock g(lock);
        for (;;) {
            changed.wait(g, [&] { return turn == 1 || stop; });
            if (stop) return;
            turn = 2;
            changed.notify_all();
        }
    }
    void roundTrip() {
        std::unique_lock g(lock);
        turn = 1;
        changed.notify_all();
        changed.wait(g, [&] { return turn == 2; });
        turn = 0;
    }
};

void BM_CondVarPingPong(benchmark::State& state) {
    PingPong p;
    std::thread other([&] { p.serve(); });
    timed(state, "BM_CondVarPingPong", [&] { p.roundTrip(); });
    {
        std::lock_guard g(p.lock);
        p.stop = true;
    }
    p.changed.notify_all();
    other.join();
}

void BM_OleThreadStartStop(benchmark::State& state) {
    timed(state, "BM_OleThreadStartStop", [] {
        bramhold_startOleThread();
        bramhold_terminateOleThread();
    });
}

void BM_StdThreadWithRoundTrip(benchmark::State& state) {
    timed(state, "BM_StdThreadWithRoundTrip", [] {
        PingPong p;
        std::thread other([&] { p.serve(); });
        p.roundTrip();
        {
            std::lock_guard g(p.lock);
            p.stop = true;
        }
        p.changed.notify_all();
        other.join();
    });
}

// A null request: saving an empty container, through the waiting stub.
void BM_NullRequest(benchmark::State& state) {
    bramhold_startOleThread();
    timed(state, "BM_NullRequest", [] {
        BramholdStatusBlock block{0};
        bramholdClientStub_saveAllObjectsToFile(&block);
    });
    bramhold_terminateOleThread();
}

BENCHMARK(BM_MessageRoundTrip);
BENCHMARK(BM_NullRequest);
BENCHMARK(BM_CondVarPingPong);
BENCHMARK(BM_OleThreadStartStop);
BENCHMARK(BM_StdThreadWithRoundTrip);

void printMedians(const char* ours, const char* peer, const char* what) {
    const double a = percentile(g_samples[ours], 0.5), b = percentile(g_samples[peer], 0.5);
    if (b <= 0) return;
    std::printf("%-26s median %.0f ns, p99 %.0f ns: %.2fx the median of %s (%.0f ns; %s)\n", ours, a,
                percentile(g_samples[ours], 0.99), a / b, peer, b, what);
}

}  // namespace

int main(int argc, char** argv) {
    // The module's c-directory: a scratch one.
    char dir[] = "/tmp/ole-thread-bench-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return 1;
    ::setenv("BRAMHOLD_C_DIR", dir, 1);
    bramholdUtil_getConfiguration("DebugLogLevel0 IPCTimeout10000");
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printMedians("BM_MessageRoundTrip", "BM_CondVarPingPong", "thread message round trip");
    printMedians("BM_NullRequest", "BM_CondVarPingPong", "null request 0x808 round trip");
    printMedians("BM_OleThreadStartStop", "BM_StdThreadWithRoundTrip", "OLE thread start and stop");
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
