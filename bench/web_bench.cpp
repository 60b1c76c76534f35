// Web access benchmarks: the module's transfers against the curl command
// line on the same URLs in the same run, from nginx serving tmpfs (and our
// stalling test server for the idle case).  Each case reports our time,
// curl's and the ratio (ours / curl).
#include "pomerin.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Child {
    pid_t pid = -1;
    double cpuSeconds = 0;
};

pid_t spawn(const std::vector<std::string>& argv, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Runs a program to its end: wall seconds, and its CPU seconds in cpu.
double runTimed(const std::vector<std::string>& argv, const std::string& log, double* cpu = nullptr) {
    const auto start = Clock::now();
    pid_t pid = spawn(argv, log);
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    if (cpu) {
        *cpu = use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec + use.ru_stime.tv_usec / 1e6;
    }
    return since(start);
}

double processCpu() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec + use.ru_stime.tv_usec / 1e6;
}

int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

bool waitListening(int port) {
    for (int i = 0; i < 2000; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void writeBytes(const std::string& path, size_t size, char fill) {
    std::ofstream out(path, std::ios::binary);
    std::string block(1 << 20, fill);
    for (size_t done = 0; done < size; done += block.size()) out.write(block.data(), std::min(block.size(), size - done));
}

// nginx on tmpfs, the stalling server, the files and the module.
struct Bench {
    std::string dir;
    int nginxPort = 0;
    int slowPort = 0;
    pid_t nginx = -1;
    pid_t slow = -1;

    Bench() {
        char name[] = "/dev/shm/webbench.XXXXXX";
        dir = mkdtemp(name);
        fs::create_directories(dir + "/www/s");
        fs::create_directories(dir + "/tmp");
        fs::create_directories(dir + "/out");
        writeBytes(dir + "/www/big.bin", size_t(1) << 30, 'b');
        for (int i = 0; i < 2000; ++i) writeBytes(dir + "/www/s/" + std::to_string(i), 4096, 's');
        nginxPort = freePort();
        std::ofstream conf(dir + "/nginx.conf");
        conf << "daemon off; master_process off; worker_processes 1;\n"
             << "error_log " << dir << "/error.log; pid " << dir << "/nginx.pid;\n"
             << "events { worker_connections 4096; }\n"
             << "http { access_log off; sendfile on; tcp_nopush on; keepalive_requests 1000000;\n"
             << "  client_body_temp_path " << dir << "/tmp;\n"
             << "  server { listen 127.0.0.1:" << nginxPort << "; root " << dir << "/www; } }\n";
        conf.close();
        nginx = spawn({"/usr/sbin/nginx", "-p", dir, "-c", dir + "/nginx.conf"}, dir + "/nginx.log");
        waitListening(nginxPort);
        const std::string servers = fs::path(__FILE__).parent_path().string() + "/../webaccess/tests/servers";
        slow = spawn({"/usr/bin/python3", servers + "/http_server.py", dir + "/www"}, dir + "/slow.log");
        for (int i = 0; i < 2000 && slowPort == 0; ++i) {
            std::ifstream in(dir + "/slow.log");
            std::string word;
            if (!(in >> word >> slowPort) || word != "PORT") slowPort = 0;
            if (!slowPort) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        webDlm_initialize();
    }
    ~Bench() {
        webDlm_unload();
        for (pid_t p : {nginx, slow}) {
            if (p > 0) {
                kill(p, SIGKILL);
                waitpid(p, nullptr, 0);
            }
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(nginxPort) + path; }
    std::string slowUrl() const { return "http://127.0.0.1:" + std::to_string(slowPort) + "/slow"; }
    std::string out(const std::string& name) const { return dir + "/out/" + name; }
    void clearOut() const {
        std::error_code ec;
        fs::remove_all(dir + "/out", ec);
        fs::create_directories(dir + "/out");
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

WebJob* begin(const std::string& url, const std::string& file) {
    return webDlm_urlRequestBegin("GET", url.c_str(), file.c_str(), nullptr, 0, 0);
}

int32_t stateOf(WebJob* job) {
    int32_t state = 0;
    webDlm_getUrlProgress(job, nullptr, nullptr, &state);
    return state;
}

// Polls a job to its end, as a host does: without pause for the latency
// cases, every pause otherwise; gives its final state.
int32_t finish(WebJob* job, std::chrono::microseconds pause = std::chrono::microseconds(0)) {
    int32_t state;
    while ((state = stateOf(job)) < WEBJOB_FAILED) {
        if (pause.count() > 0) {
            std::this_thread::sleep_for(pause);
        } else {
            std::this_thread::yield();
        }
    }
    webDlm_getUrlFinish(job);
    return state;
}

void report(benchmark::State& state, double ours, double peer) {
    state.counters["ours_s"] = ours;
    state.counters["curl_s"] = peer;
    state.counters["ratio"] = ours / peer;
}

// Writes a curl config naming each URL and its output file.
std::string curlConfig(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& name) {
    const std::string path = bench().dir + "/" + name;
    std::ofstream cfg(path);
    for (const auto& [u, o] : pairs) cfg << "url = \"" << u << "\"\noutput = \"" << o << "\"\n";
    return path;
}

// Three rounds of ours (timed here) and of the peer (timing itself), each
// on an empty output folder; the best of each is kept and reported.
template <typename Ours, typename Peer>
void bestOfThree(benchmark::State& state, Ours ours, Peer peer) {
    Bench& b = bench();
    for (auto _ : state) {
        double oursBest = 1e9, peerBest = 1e9;
        for (int round = 0; round < 3; ++round) {
            b.clearOut();
            auto t = Clock::now();
            ours();
            oursBest = std::min(oursBest, since(t));
            b.clearOut();
            peerBest = std::min(peerBest, peer());
        }
        state.SetIterationTime(oursBest);
        report(state, oursBest, peerBest);
    }
}

void BM_Download1GiB(benchmark::State& state) {
    Bench& b = bench();
    bestOfThree(
        state, [&] { finish(begin(b.url("/big.bin"), b.out("ours.bin")), std::chrono::microseconds(200)); },
        [&] {
            return runTimed({"/usr/bin/curl", "-s", "-o", b.out("curl.bin"), b.url("/big.bin")}, b.dir + "/curl.log");
        });
}

void BM_Parallel2000x4KiB(benchmark::State& state) {
    Bench& b = bench();
    auto ours = [&] {
        std::vector<WebJob*> flight;
        int next = 0;
        while (next < 2000 || !flight.empty()) {
            while (next < 2000 && flight.size() < 32) {
                flight.push_back(begin(b.url("/s/" + std::to_string(next)), b.out("o" + std::to_string(next))));
                ++next;
            }
            for (size_t i = 0; i < flight.size();) {
                if (stateOf(flight[i]) >= WEBJOB_FAILED) {
                    webDlm_getUrlFinish(flight[i]);
                    flight[i] = flight.back();
                    flight.pop_back();
                } else {
                    ++i;
                }
            }
            // A host sweeping its jobs now and then, not hammering the job lock.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    };
    auto peer = [&] {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (int i = 0; i < 2000; ++i) pairs.emplace_back(b.url("/s/" + std::to_string(i)), b.out("c" + std::to_string(i)));
        const std::string cfg = curlConfig(pairs, "parallel.cfg");
        return runTimed({"/usr/bin/curl", "-s", "-Z", "--parallel-max", "32", "-K", cfg}, b.dir + "/curl.log");
    };
    bestOfThree(state, ours, peer);
}

void BM_Stalled20Cpu(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        b.clearOut();
        std::vector<WebJob*> jobs;
        for (int i = 0; i < 20; ++i) jobs.push_back(begin(b.slowUrl(), b.out("stall" + std::to_string(i))));
        while (std::any_of(jobs.begin(), jobs.end(), [](WebJob* j) { return stateOf(j) < WEBJOB_RECEIVING; }))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double before = processCpu();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double ours = processCpu() - before;
        for (WebJob* j : jobs) webDlm_stopBrowser(j);
        for (WebJob* j : jobs) finish(j);
        std::vector<std::pair<std::string, std::string>> pairs;
        for (int i = 0; i < 20; ++i) pairs.emplace_back(b.slowUrl(), b.out("cstall" + std::to_string(i)));
        const std::string cfg = curlConfig(pairs, "stall.cfg");
        double peer = 0;
        runTimed({"/usr/bin/curl", "-s", "-Z", "--parallel-max", "20", "--max-time", "10", "-K", cfg},
                 b.dir + "/curl.log", &peer);
        state.SetIterationTime(ours);
        report(state, ours, peer);
    }
}

void BM_Sequential1000x4KiB(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        // Three rounds each, the best kept, over a warm connection.
        std::vector<double> each;
        double ours = 1e9, peer = 1e9;
        for (int round = 0; round < 3; ++round) {
            b.clearOut();
            finish(begin(b.url("/s/0"), b.out("warm")));
            std::vector<double> times;
            auto t = Clock::now();
            for (int i = 0; i < 1000; ++i) {
                auto r = Clock::now();
                finish(begin(b.url("/s/" + std::to_string(i)), b.out("q" + std::to_string(i))));
                times.push_back(since(r));
            }
            const double total = since(t);
            if (total < ours) {
                ours = total;
                each = times;
            }
            std::vector<std::pair<std::string, std::string>> pairs;
            for (int i = 0; i < 1000; ++i) {
                pairs.emplace_back(b.url("/s/" + std::to_string(i)), b.out("cq" + std::to_string(i)));
            }
            const std::string cfg = curlConfig(pairs, "seq.cfg");
            peer = std::min(peer, runTimed({"/usr/bin/curl", "-s", "-K", cfg}, b.dir + "/curl.log"));
        }
        std::sort(each.begin(), each.end());
        // The stop latency: from the stop call to state 7, on a stalled transfer.
        std::vector<double> stops;
        for (int i = 0; i < 20; ++i) {
            WebJob* job = begin(b.slowUrl(), b.out("stop"));
            while (stateOf(job) < WEBJOB_RECEIVING) std::this_thread::yield();
            auto s = Clock::now();
            webDlm_stopBrowser(job);
            while (stateOf(job) < WEBJOB_FAILED) std::this_thread::yield();
            stops.push_back(since(s));
            webDlm_getUrlFinish(job);
        }
        std::sort(stops.begin(), stops.end());
        state.SetIterationTime(ours);
        report(state, ours, peer);
        state.counters["median_us"] = each[each.size() / 2] * 1e6;
        state.counters["p99_us"] = each[each.size() * 99 / 100] * 1e6;
        state.counters["stop_median_us"] = stops[stops.size() / 2] * 1e6;
    }
}

BENCHMARK(BM_Download1GiB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parallel2000x4KiB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stalled20Cpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sequential1000x4KiB)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
