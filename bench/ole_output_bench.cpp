// The metafile translator's output into the host stand-in (call log off):
// 20 MB of polylines and texts, and 20 MB of polygons, each against
// wmf2svg converting the same file; and the polygons-with-holes rule on
// 20k vertices and 100 holes against a bare Clipper intersection of the
// same loops.  Prints the ratios.
#include <benchmark/benchmark.h>

#include "bramhold.h"
#include "gdilite.h"
#include "support/bench_ratio.h"
#include "support/run_program.h"
#include "vennadok_test.h"
#include "wmfxlate_output.h"
#include "wmfxlate_walk.h"

#include <clipper.hpp>
#include <uwmf.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// 20 MiB, or 20,971,520 bytes. The writing loop stops at the first pass that reaches this size, so
// the finished file is slightly larger; the extra 1 MiB asked of wmf_start leaves room for that.
constexpr size_t kTargetBytes = 20u << 20;

std::filesystem::path folder() {
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = bench::processFolder("ole_output_bench");
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// Writes a placeable WMF under folder() and returns its bytes. Both results matter: the translator
// works from the bytes in memory, while wmf2svg reads the file that stays on disk under this name.
std::vector<uint8_t> makeMetafile(const char* name, bool polygons) {
    const std::filesystem::path path = folder() / name;
    WMFTRACK* wt = nullptr;
    wmf_start(path.c_str(), uint32_t(kTargetBytes + (1u << 20)), 1u << 20, &wt);
    U_PAIRF size = {4.0, 4.0};
    // 4 inches at 1000 units per inch gives 4000 units a side, matching the window extent set
    // below.
    wmf_header_append(reinterpret_cast<U_METARECORD*>(U_WMRHEADER_set(&size, 1000)), wt, 1);
    // The last argument hands the record over: wmf_append frees it once it is copied into the
    // track, so records built inline need no cleanup here.
    auto add = [&](char* rec) { wmf_append(reinterpret_cast<U_METARECORD*>(rec), wt, 1); };
    U_POINT16 origin = {0, 0}, extent = {4000, 4000};
    add(U_WMRSETWINDOWORG_set(origin));
    add(U_WMRSETWINDOWEXT_set(extent));
    // The default pen and brush: wmf2svg refuses objects beyond the
    // header's object count, which libUEMF leaves at 0 here.
    for (int i = 0; wt->used < kTargetBytes; ++i) {
        // The corner stays within 0 to 3799, so x + 100 and y + 80 remain inside the 4000-unit
        // window and fit in int16_t. For i = 100, x is 3700 and y is 9100 % 3800 = 1500.
        const int16_t x = int16_t((i * 37) % 3800), y = int16_t((i * 91) % 3800);
        const U_POINT16 p[5] = {{x, y}, {int16_t(x + 100), y}, {int16_t(x + 100), int16_t(y + 80)},
                                {x, int16_t(y + 80)}, {x, y}};
        // A polygon record closes itself, so four points are enough; the polyline needs the fifth
        // point, a repeat of the first, to draw the same closed outline.
        if (polygons) {
            add(U_WMRPOLYGON_set(4, p));
        } else {
            add(U_WMRPOLYLINE_set(5, p));
            add(U_WMRTEXTOUT_set(p[0], const_cast<char*>("label")));
        }
    }
    add(U_WMREOF_set());
    // The file must be finished and its track freed before it is read back below.
    wmf_finish(wt);
    wmf_free(&wt);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Built on the first call and kept for the rest of the run, so later calls cost nothing and the
// file on disk is written once.
const std::vector<uint8_t>& linesAndTexts() {
    static const std::vector<uint8_t> bits = makeMetafile("lines.wmf", false);
    return bits;
}
const std::vector<uint8_t>& polygonFile() {
    static const std::vector<uint8_t> bits = makeMetafile("polygons.wmf", true);
    return bits;
}

// Times the path from raw bits to a freed element chain. Making the metafile handle is inside the
// loop and counts towards the result; stripping the header is not. The host's call log is off
// meanwhile and is turned on again at the end.
void translate(benchmark::State& state, const std::vector<uint8_t>& file) {
    vennadokTest_setCallLog(0);
    bramholdUtil_getConfiguration(nullptr);
    // The file's bits without its placeable header.
    const std::vector<uint8_t> bits(file.begin() + 22, file.end());
    for (auto _ : state) {
        ZelElmdscr* chain = nullptr;
        HMETAFILE h = SetMetaFileBitsEx(UINT(bits.size()), bits.data());
        benchmark::DoNotOptimize(bramhold_buildElmdscrFromMetafile(&chain, h));
        zelElmdscr_freeAll(&chain);
    }
    vennadokTest_setCallLog(1);
}

// Each iteration starts a new process, so program start, reading the input and writing out.svg are
// part of the time. The input must already exist, which is why the callers build it first.
void wmf2svg(benchmark::State& state, const char* name) {
    const std::string in = (folder() / name).string(), out = (folder() / "out.svg").string();
    for (auto _ : state) {
        if (bench::runQuiet({"wmf2svg", "-o", out, in}, folder()) != 0) state.SkipWithError("wmf2svg failed");
    }
}

void BM_LinesAndTexts(benchmark::State& state) { translate(state, linesAndTexts()); }
void BM_Wmf2svgLinesAndTexts(benchmark::State& state) {
    // Called for its side effect: lines.wmf must be on disk even when a filter leaves out the
    // benchmark that would otherwise create it.
    linesAndTexts();
    wmf2svg(state, "lines.wmf");
}
void BM_Polygons(benchmark::State& state) { translate(state, polygonFile()); }
void BM_Wmf2svgPolygons(benchmark::State& state) {
    polygonFile();
    wmf2svg(state, "polygons.wmf");
}

// An outer loop of 20000 vertices (a circle) and 100 square holes.
std::vector<VuLoop> holedLoops() {
    std::vector<VuLoop> loops(1);
    // The radius of 10000 exceeds the 9000 half-width of the clip box used below, while the box
    // corners lie about 12728 from the centre. The clipped outline therefore mixes arcs with
    // straight box sides.
    for (int i = 0; i < 20000; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / 20000;
        loops[0].push_back({10000 * std::cos(a), 10000 * std::sin(a)});
    }
    for (int i = 0; i < 100; ++i) {
        // A 10 by 10 grid with a pitch of 1000 and squares of 300, so holes never touch. For i =
        // 37 the corner is (2500, -1500). The farthest coordinate is 4800, well inside circle and
        // clip box, so clipping cuts no hole.
        const double x = -4500 + (i % 10) * 1000, y = -4500 + (i / 10) * 1000;
        loops.push_back({{x, y}, {x + 300, y}, {x + 300, y + 300}, {x, y + 300}});
    }
    return loops;
}

void BM_PolygonsWithHoles(benchmark::State& state) {
    vennadokTest_setCallLog(0);
    const std::vector<VuLoop> loops = holedLoops();
    wmfxlate::TranslatorState& s = wmfxlate::translatorState();
    // The clip is set after the state's set-up and before the loop; the same state then serves all
    // iterations until it is torn down.
    wmfxlate::setUpState(s);
    s.current().clip = {-9000, -9000, 9000, 9000};
    const wmfxlate::Symbology y{};
    for (auto _ : state) {
        wmfxlate::polygonsWithHoles(s, loops, y, false, nullptr);
        // Frees the chain held in the state, so that output does not pile up from one iteration to
        // the next.
        zelElmdscr_freeAll(&s.chain);
    }
    wmfxlate::tearDownState(s);
    vennadokTest_setCallLog(1);
}

void BM_ClipperIntersection(benchmark::State& state) {
    const std::vector<VuLoop> loops = holedLoops();
    ClipperLib::Paths subject;
    for (const VuLoop& loop : loops) {
        ClipperLib::Path path;
        // Clipper works on integers, so coordinates are scaled by 1024 to keep a fraction: 10000
        // becomes 10,240,000. The clip box uses the same scale. This conversion happens once,
        // outside the timed loop.
        for (const VuPoint& p : loop) path.emplace_back(ClipperLib::cInt(p.x * 1024), ClipperLib::cInt(p.y * 1024));
        subject.push_back(std::move(path));
    }
    const ClipperLib::Path clip = {{-9000 * 1024, -9000 * 1024}, {9000 * 1024, -9000 * 1024},
                                   {9000 * 1024, 9000 * 1024}, {-9000 * 1024, 9000 * 1024}};
    for (auto _ : state) {
        // A fresh Clipper for each iteration, so loading the paths is timed along with the
        // intersection.
        ClipperLib::Clipper c;
        c.AddPaths(subject, ClipperLib::ptSubject, true);
        c.AddPath(clip, ClipperLib::ptClip, true);
        ClipperLib::PolyTree tree;
        // Even-odd filling makes the inner loops holes whatever their winding direction, and the
        // PolyTree result records which hole belongs to which outline.
        c.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
        benchmark::DoNotOptimize(tree.Total());
    }
}

BENCHMARK(BM_LinesAndTexts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Wmf2svgLinesAndTexts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Polygons)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Wmf2svgPolygons)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PolygonsWithHoles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipperIntersection)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Our benchmark is named first and its peer second; the names must match the registered
    // functions.
    reporter.printRatio("BM_LinesAndTexts", "BM_Wmf2svgLinesAndTexts", "20 MB of polylines and texts", 22);
    reporter.printRatio("BM_Polygons", "BM_Wmf2svgPolygons", "20 MB of polygons", 22);
    reporter.printRatio("BM_PolygonsWithHoles", "BM_ClipperIntersection", "20k vertices, 100 holes", 22);
    benchmark::Shutdown();
    std::error_code ec;
    // Removal waits until the benchmarks are done, since they share the metafiles in this folder.
    // With the error code, a failed removal does not throw.
    std::filesystem::remove_all(folder(), ec);
    return 0;
}
