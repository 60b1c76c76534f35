// Storage files against libgsf's gsf tool, cp and python3-olefile in one
// run: saving 100 objects of 256 KiB each (a sub-storage with one stream
// per object and the "Contain" stream) against gsf createole on the same
// tree and cp of the result, and opening it with every stream read against
// gsf list plus gsf cat of every stream and python3-olefile reading every
// stream.  Each iteration times ours and the peers in turn; the medians are
// compared.
#include "bramhold_container_object.h"
#include "bramhold_storage_contain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// 100 objects of 256 KiB make 25 MiB of payload, before the "Contain" stream and the storage's own
// structures.
constexpr int kObjects = 100;
constexpr size_t kObjectBytes = 256 * 1024;
constexpr DWORD kMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

// Times in milliseconds, keyed by the label that ratio() later looks up, so the labels in
// BM_SaveAndOpen and main must agree exactly.
std::map<std::string, std::vector<double>> g_samples;
std::string g_dir;

// Takes a copy, so sorting leaves the samples in their order. With 7 samples it returns the fourth
// smallest; an empty list gives 0, which ratio() relies on.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Eight lower-case hex digits: 10 gives "0000000a" and 100 gives "00000064". It names the
// directories on disk and the matching gsf arguments.
std::string name(int n) {
    char text[12];
    std::snprintf(text, sizeof text, "%08x", unsigned(n));
    return text;
}

// The tree on disk (for gsf createole) and in memory (the working storage).
IStorage* makeTrees() {
    // The fixed seed gives the same bytes in each run, so runs compare like with like.
    std::mt19937 random(7);
    IStorage* working = nullptr;
    StgCreateDocfile(nullptr, kMode | STGM_DELETEONRELEASE, 0, &working);
    std::vector<bramhold::ContainRecord> records;
    std::vector<char> bytes(kObjectBytes);
    for (int n = 1; n <= kObjects; ++n) {
        for (char& c : bytes) c = char(random());
        std::filesystem::create_directories(g_dir + "/tree/" + name(n));
        // The temporary stream closes at the end of this statement, so the data is flushed before
        // gsf reads the file.
        std::ofstream(g_dir + "/tree/" + name(n) + "/data", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        IStorage* sub = nullptr;
        working->CreateStorage(bramhold::subStorageName(n).c_str(), kMode, 0, 0, &sub);
        IStream* s = nullptr;
        sub->CreateStream(olelite::wide("data").c_str(), kMode, 0, 0, &s);
        s->Write(bytes.data(), ULONG(bytes.size()), nullptr);
        s->Release();
        sub->Release();
        records.push_back({n, RECT{0, 0, 100, 100}});
    }
    // The header carries 101, one past the highest object number used here.
    bramhold::writeContainStream(working, bramhold::ContainHeader{bramhold::kContainMarker, kObjects + 1, {}}, records);
    IStream* contain = nullptr;
    working->OpenStream(olelite::wide("Contain").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &contain);
    // Room for 24 bytes plus 2120 for each record, 212,024 in total. The stream is copied to disk
    // with the length actually read, so that gsf packs the same "Contain" bytes as our storage
    // holds.
    std::vector<char> head(24 + 2120 * kObjects);
    ULONG read = 0;
    contain->Read(head.data(), ULONG(head.size()), &read);
    contain->Release();
    std::ofstream(g_dir + "/tree/Contain", std::ios::binary).write(head.data(), std::streamsize(read));
    return working;
}

// Walks the storage depth first and reads each stream to its end, discarding the data. A 256 KiB
// stream takes four full reads of the 64 KiB buffer, then one that returns nothing and ends the
// loop.
void readAll(IStorage* s) {
    IEnumSTATSTG* e = nullptr;
    s->EnumElements(0, nullptr, 0, &e);
    STATSTG st{};
    ULONG n = 0;
    std::vector<char> buffer(1 << 16);
    while (e->Next(1, &st, &n) == S_OK && n == 1) {
        if (st.type == STGTY_STORAGE) {
            IStorage* sub = nullptr;
            s->OpenStorage(st.pwcsName, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &sub);
            readAll(sub);
            sub->Release();
        } else {
            IStream* stream = nullptr;
            s->OpenStream(st.pwcsName, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream);
            ULONG got = 0;
            while (SUCCEEDED(stream->Read(buffer.data(), ULONG(buffer.size()), &got)) && got != 0) {
            }
            stream->Release();
        }
        // The enumerator allocates the name for the caller, who frees it after the element has
        // been opened by that name.
        CoTaskMemFree(st.pwcsName);
    }
    e->Release();
}

// Wall-clock time in milliseconds. It covers child processes too, because std::system waits for
// the command to end.
double timed(const std::function<void()>& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

// The trees are built once, untimed. Within an iteration the order matters: "save ours" writes
// ours.ole, which cp and the three open steps then read.
void BM_SaveAndOpen(benchmark::State& state) {
    IStorage* working = makeTrees();
    const std::string ours = g_dir + "/ours.ole";
    std::string members;
    for (int n = 1; n <= kObjects; ++n) members += " " + name(n) + "/data";
    for (auto _ : state) {
        g_samples["save ours"].push_back(timed([&] {
            IStorage* root = nullptr;
            StgCreateDocfile(olelite::wide(ours).c_str(), kMode, 0, &root);
            // With no exclusions given, the copy takes in the sub-storages and streams together.
            // Commit and Release are inside the timing, so closing the file counts as part of the
            // save.
            working->CopyTo(0, nullptr, nullptr, root);
            root->Commit(STGC_DEFAULT);
            root->Release();
        }));
        g_samples["save gsf createole"].push_back(timed([&] {
            std::string names;
            for (int n = 1; n <= kObjects; ++n) names += " " + name(n);
            // Running inside the tree keeps the member names relative, which the later "gsf cat"
            // paths depend on; the result lands one level up, beside ours.ole.
            run("cd '" + g_dir + "/tree' && gsf createole ../gsf.ole" + names + " Contain >/dev/null");
        }));
        g_samples["save cp"].push_back(timed([&] { run("cp '" + ours + "' '" + g_dir + "/copy.ole'"); }));
        g_samples["open ours"].push_back(timed([&] {
            IStorage* root = nullptr;
            StgOpenStorage(olelite::wide(ours).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root);
            readAll(root);
            root->Release();
        }));
        g_samples["open gsf list and cat"].push_back(timed([&] {
            // Two gsf processes, one to list and one to read, so two program starts are in this
            // sample.
            run("gsf list '" + ours + "' >/dev/null && cd '" + g_dir + "' && gsf cat ours.ole" + members +
                " Contain >/dev/null");
        }));
        g_samples["open python3-olefile"].push_back(timed([&] {
            // The script needs real line breaks because Python does not accept a for statement
            // after a semicolon. The path arrives as sys.argv[1], the first argument after the -c
            // text.
            run("/usr/bin/python3 -c \"import olefile,sys\no=olefile.OleFileIO(sys.argv[1])\nfor e in o.listdir(): "
                "o.openstream(e).read()\" '" +
                ours + "'");
        }));
    }
    working->Release();
}

// An odd count gives the median a true middle sample. The time the library itself reports spans
// the six steps together; the comparison comes from g_samples.
BENCHMARK(BM_SaveAndOpen)->Iterations(7)->Unit(benchmark::kMillisecond);

// Prints our median over the peer's: 30 ms against 20 ms shows as 1.50x. A peer without samples
// has median 0, so nothing is printed and no division by zero occurs.
void ratio(const char* ours, const char* peer) {
    const double a = median(g_samples[ours]), b = median(g_samples[peer]);
    if (b > 0) std::printf("%-10s median %.1f ms: %.2fx the median of %s (%.1f ms)\n", ours, a, a / b, peer, b);
}

}  // namespace

int main(int argc, char** argv) {
    char dir[] = "/tmp/ole-storage-bench-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return 1;
    // Must be set before the benchmarks run, since the trees and the output files are placed under
    // it.
    g_dir = dir;
    ::setenv("BRAMHOLD_C_DIR", dir, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ratio("save ours", "save gsf createole");
    ratio("save ours", "save cp");
    ratio("open ours", "open gsf list and cat");
    ratio("open ours", "open python3-olefile");
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
