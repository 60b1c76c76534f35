// Drawing a container object for the host: the draw request (0x805) on a
// FakeShapes object whose picture has 10k primitives, plus the translation
// of the metafile it gives, against drawing the same primitives straight
// into a gdilite metafile on the calling thread and translating that, in
// one run.  Prints the ratio (the aim: within 1.5x).
#include <benchmark/benchmark.h>

#include "bramhold.h"
#include "fake_servers.h"
#include "gdilite.h"
#include "olelite.h"
#include "support/bench_ratio.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// 10k primitives: lines, rectangles, polygons and texts with pens and
// brushes among them.
std::string picture() {
    std::string s = "pen 0 1 0xff;brush 0x00ff00";
    for (int k = 0; k < 10000; ++k) {
        const int x = k % 500, y = k / 500;
        switch (k % 4) {
        case 0: s += ";line " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 9) + " 3"; break;
        case 1: s += ";rect " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x + 5) + " " + std::to_string(y + 5); break;
        case 2: s += ";poly " + std::to_string(x) + " 0 " + std::to_string(x + 3) + " 4 " + std::to_string(x + 6) + " 1"; break;
        default: s += ";text " + std::to_string(x) + " " + std::to_string(y) + " w" + std::to_string(k); break;
        }
    }
    return s;
}

const std::string& script() {
    static const std::string s = picture();
    return s;
}

void translate(void* metafile) {
    ZelElmdscr* chain = nullptr;
    benchmark::DoNotOptimize(bramhold_buildElmdscrFromMetafile(&chain, metafile));
    zelElmdscr_freeAll(&chain);
}

// The object: inserted once through the dialog on a running OLE thread.
void* insertedObject() {
    static void* object = [] {
        fakeserver::registerServers();
        fakeserver::Behaviour b;
        b.script = script();
        fakeserver::setBehaviour(b);
        olelite::queueInsertAnswer(olelite::InsertAnswer{OLEUI_OK, IOF_SELECTCREATEFROMFILE,
                                                         fakeserver::CLSID_FakeShapes, "c:\\picture.src"});
        bramhold_startOleThread();
        BramholdInsertBlock block{0, 0, 0, 0, 0, 0, 100, 100, nullptr};
        bramholdClientStub_insertObjectIntoDgn(&block);
        BramholdObjectCursor cursor{nullptr};
        int32_t number = 0;
        return bramholdConObject_enumGetNextObjectNumber(&cursor, &number) == 1 ? cursor.object : nullptr;
    }();
    return object;
}

void BM_DrawRequestAndTranslate(benchmark::State& state) {
    void* object = insertedObject();
    if (object == nullptr) {
        state.SkipWithError("no object");
        return;
    }
    for (auto _ : state) {
        BramholdDrawBlock block{1, object, nullptr};
        bramholdClientStub_askObjectToDrawMetafile(&block);
        translate(block.metafile);
    }
}

void BM_StraightMetafileAndTranslate(benchmark::State& state) {
    for (auto _ : state) {
        HDC dc = CreateMetaFileA(nullptr);
        fakeserver::drawScript(dc, script());
        translate(CloseMetaFile(dc));
    }
}

BENCHMARK(BM_DrawRequestAndTranslate)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StraightMetafileAndTranslate)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    char dir[] = "/tmp/ole-draw-bench-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return 1;
    ::setenv("BRAMHOLD_C_DIR", dir, 1);
    bramholdUtil_getConfiguration("DebugLogLevel0 IPCTimeout60000");
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_DrawRequestAndTranslate", "BM_StraightMetafileAndTranslate",
                        "draw request of 10k primitives and translation", 28);
    bramhold_terminateOleThread();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
