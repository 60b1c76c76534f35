// The metafile translator's record walk over a 20 MB standard metafile made
// with libUEMF (no placeable header): with output suppressed (escape 38),
// and in full into the empty drawing interface, against wmf2svg
// (libwmf-bin) converting the same file and against libUEMF's own record
// walk (U_wmf_onerec_print, output to /dev/null).  Prints the ratios.
#include <benchmark/benchmark.h>

#include "bramhold.h"
#include "gdilite.h"
#include "support/bench_ratio.h"
#include "support/run_program.h"

#include <uwmf.h>
#include <uwmf_print.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// 20 << 20 is 20,971,520 bytes; makeMetafile stops at the first round that reaches it, so the file
// ends slightly larger.
constexpr size_t kTargetBytes = 20u << 20;

// The directory is made on the first call only. main removes it last, so nothing may read a file
// here after that.
std::filesystem::path folder() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = bench::processFolder("ole_walk_bench");
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// The 20 MB metafile, made once: lines, moves and polylines; suppressed
// makes it start with escape 38.
std::vector<uint8_t> makeMetafile(bool suppressed) {
    const std::filesystem::path path = folder() / (suppressed ? "suppressed.wmf" : "full.wmf");
    WMFTRACK* wt = nullptr;
    // The starting buffer is 1 MB larger than the target, which leaves room for the last records
    // without growing.
    wmf_start(path.c_str(), uint32_t(kTargetBytes + (1u << 20)), 1u << 20, &wt);
    // The final 1 hands the record over: libUEMF frees it once it has been copied into the track.
    wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(nullptr, 0)), wt, 1);
    auto add = [&](char* rec) { wmf_append(reinterpret_cast<U_METARECORD*>(rec), wt, 1); };
    if (suppressed) {
        unsigned char on = 1;
        add(U_WMRESCAPE_set(38, 1, &on));
    }
    const U_POINT16 poly[4] = {{1, 1}, {50, 1}, {25, 40}, {1, 1}};
    for (int i = 0; wt->used < kTargetBytes; ++i) {
        // The mask keeps coordinates in 0..16383, inside int16_t: i = 3000 gives y = 21000 &
        // 0x3FFF = 4616.
        const U_POINT16 p = {int16_t(i & 0x3FFF), int16_t((i * 7) & 0x3FFF)};
        add(U_WMRMOVETO_set(p));
        add(U_WMRLINETO_set(p));
        add(U_WMRPOLYLINE_set(4, poly));
    }
    add(U_WMREOF_set());
    // wmf_finish writes the file, so it has to precede both wmf_free and the read below.
    wmf_finish(wt);
    wmf_free(&wt);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first call makes both files, whichever flag it gets, and the references stay valid until
// exit.
const std::vector<uint8_t>& metafile(bool suppressed) {
    static const std::vector<uint8_t> on = makeMetafile(true), off = makeMetafile(false);
    return suppressed ? on : off;
}

void walk(benchmark::State& state, bool suppressed) {
    bramholdUtil_getConfiguration(nullptr);
    const std::vector<uint8_t>& bits = metafile(suppressed);
    for (auto _ : state) {
        // A new handle is made from the bits in every iteration, so that cost is timed together
        // with the walk.
        HMETAFILE h = SetMetaFileBitsEx(UINT(bits.size()), bits.data());
        benchmark::DoNotOptimize(bramhold_buildElmdscrFromMetafile(nullptr, h));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bits.size()));
}

void BM_WalkSuppressed(benchmark::State& state) { walk(state, true); }
void BM_WalkFull(benchmark::State& state) { walk(state, false); }

void BM_Wmf2svg(benchmark::State& state) {
    // Called for its side effect: full.wmf must exist before the converter is timed. The time
    // includes starting the process.
    metafile(false);
    const std::string in = (folder() / "full.wmf").string(), out = (folder() / "full.svg").string();
    for (auto _ : state) bench::runQuiet({"wmf2svg", "-o", out, in}, folder());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(metafile(false).size()));
}

void BM_UemfRecordPrint(benchmark::State& state) {
    const std::vector<uint8_t>& bits = metafile(false);
    const char* contents = reinterpret_cast<const char*>(bits.data());
    // Text already buffered must reach the real stdout before the stream is turned to /dev/null.
    std::fflush(stdout);
    // Keeps the real stdout open under another descriptor, because freopen closes the one in use.
    const int saved = ::dup(1);
    std::FILE* null = std::freopen("/dev/null", "w", stdout);
    for (auto _ : state) {
        size_t offset = size_t(wmfheader_print(contents, contents + bits.size()));
        int record = 0;
        while (offset > 0 && offset < bits.size()) {
            // The return value is the step to the next record; zero or less ends the walk, which
            // could not move forward.
            const int size = U_wmf_onerec_print(contents, contents + bits.size(), record++, offset);
            if (size <= 0) break;
            offset += size_t(size);
        }
    }
    // Flushed while descriptor 1 still leads to /dev/null; after dup2 the leftover records would
    // land in the report.
    std::fflush(stdout);
    if (null != nullptr) ::dup2(saved, 1);
    ::close(saved);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bits.size()));
}

BENCHMARK(BM_WalkSuppressed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WalkFull)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Wmf2svg)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_UemfRecordPrint)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.times();
    // The time is in milliseconds, hence the 1e3: 20 MB in 40 ms prints as 500 MB/s. A benchmark
    // that was filtered out has no entry and prints nothing.
    if (auto it = t.find("BM_WalkSuppressed"); it != t.end() && it->second > 0) {
        std::printf("BM_WalkSuppressed  %.0f MB/s over %.1f MB\n",
                    double(metafile(true).size()) / (1 << 20) / (it->second / 1e3), double(metafile(true).size()) / (1 << 20));
    }
    reporter.printRatio("BM_WalkFull", "BM_Wmf2svg", "the same 20 MB metafile", 12);
    reporter.printRatio("BM_WalkFull", "BM_UemfRecordPrint", "the same 20 MB metafile", 12);
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing.
    std::filesystem::remove_all(folder(), ec);
    return 0;
}
