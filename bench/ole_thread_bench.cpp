// The OLE thread's messages against plain threads in one run: a message
// round trip between two threads in GetMessageA and a null request (0x808
// on an empty container) against a std::condition_variable ping-pong, and
// an OLE thread's start and stop against a std::thread create and join
// plus one round trip.  Ours and the peer are timed in turn in the same
// iterations; the medians are compared.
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

DWORD echo(void*) {
    MSG m{};
    while (GetMessageA(&m, nullptr, 0, 0)) PostThreadMessageA(DWORD(m.wParam), m.message, 0, 0);
    return 0;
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
    void finish() {
        {
            std::lock_guard g(lock);
            stop = true;
        }
        changed.notify_all();
    }
};

// The round trips, taken in turn in every iteration so that the machine's
// load falls on all of them alike: a thread message there and back, a
// null request (0x808 on an empty container), and the condition-variable
// ping-pong.
void BM_RoundTrips(benchmark::State& state) {
    SetMessageQueue(96);
    DWORD id = 0;
    HANDLE t = CreateThread(nullptr, 0, echo, nullptr, 0, &id);
    while (!w32lite::threadHasQueue(id)) std::this_thread::yield();
    PingPong p;
    std::thread other([&] { p.serve(); });
    bramhold_startOleThread();
    const DWORD self = GetCurrentThreadId();
    MSG m{};
    auto& message = g_samples["BM_MessageRoundTrip"];
    auto& request = g_samples["BM_NullRequest"];
    auto& peer = g_samples["BM_CondVarPingPong"];
    for (auto _ : state) {
        auto t0 = Clock::now();
        PostThreadMessageA(id, WM_USER, self, 0);
        GetMessageA(&m, nullptr, 0, 0);
        auto t1 = Clock::now();
        BramholdStatusBlock block{0};
        bramholdClientStub_saveAllObjectsToFile(&block);
        auto t2 = Clock::now();
        p.roundTrip();
        auto t3 = Clock::now();
        message.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        request.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
        peer.push_back(std::chrono::duration<double, std::nano>(t3 - t2).count());
    }
    bramhold_terminateOleThread();
    p.finish();
    other.join();
    PostThreadMessageA(id, WM_QUIT, 0, 0);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
}

// An OLE thread's start and stop, in turn with a std::thread's create and
// join plus one round trip.
void BM_StartStop(benchmark::State& state) {
    auto& ours = g_samples["BM_OleThreadStartStop"];
    auto& peer = g_samples["BM_StdThreadWithRoundTrip"];
    for (auto _ : state) {
        auto t0 = Clock::now();
        bramhold_startOleThread();
        bramhold_terminateOleThread();
        auto t1 = Clock::now();
        PingPong p;
        std::thread other([&] { p.serve(); });
        p.roundTrip();
        p.finish();
        other.join();
        auto t2 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        peer.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
}

BENCHMARK(BM_RoundTrips);
BENCHMARK(BM_StartStop);

void printMedians(const char* ours, const char* peer, const char* what) {
    const double a = percentile(g_samples[ours], 0.5), b = percentile(g_samples[peer], 0.5);
    if (b <= 0) return;
    std::printf("%-26s median %.0f ns, p99 %.0f ns: %.2fx the median of %s (%.0f ns, p99 %.0f ns; %s)\n",
                ours, a, percentile(g_samples[ours], 0.99), a / b, peer, b, percentile(g_samples[peer], 0.99),
                what);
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
