// The container objects' site interfaces against their plain peers, in one
// run: GetData(CF_TEXT) through the record's data object against the
// server's own GetData called directly (the server rendering the text,
// and the container rendering it for a server that does not), and the
// link container's GetNextLink over 10k objects of which 100 are linked
// against a plain walk of the same list.  Prints the ratios (the aim:
// within 2x).
#include <benchmark/benchmark.h>

#include "bramhold.h"
#include "bramhold_site.h"
#include "fake_servers.h"
#include "olelite.h"
#include "support/bench_ratio.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

using bramhold::ConObject;

// A record over a FakeShapes object (outside the list); the server renders
// CF_TEXT itself when offersText.
struct Site {
    explicit Site(bool offersText) {
        fakeserver::registerServers();
        fakeserver::Behaviour b;
        b.offersText = offersText;
        fakeserver::setBehaviour(b);
        StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                         &storage);
        record = bramhold::newRecord(RECT{0, 0, 100, 100}, 1);
        OleCreate(fakeserver::CLSID_FakeShapes, IID_IOleObject, OLERENDER_DRAW, nullptr, record, storage,
                  reinterpret_cast<void**>(&record->ole));
        record->ole->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&server));
    }
    ConObject* record = nullptr;
    IStorage* storage = nullptr;
    IDataObject* server = nullptr;  // the server's own data object
};

Site& site(bool offersText) {
    static Site own(true), container(false);
    return offersText ? own : container;
}

void getText(benchmark::State& state, IDataObject* data) {
    FORMATETC f{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    for (auto _ : state) {
        STGMEDIUM m{};
        if (FAILED(data->GetData(&f, &m))) {
            state.SkipWithError("GetData failed");
            return;
        }
        ReleaseStgMedium(&m);
    }
}

void BM_SiteGetText(benchmark::State& state) { getText(state, site(true).record); }
void BM_ServerGetText(benchmark::State& state) { getText(state, site(true).server); }
// A server without text: the site asks it, then renders the type name.
void BM_SiteRendersText(benchmark::State& state) { getText(state, site(false).record); }

// 10k listed records, every 100th linked.
void fillList() {
    static const bool filled = [] {
        for (int32_t k = 0; k < 10000; ++k) {
            ConObject* r = bramhold::newRecord(RECT{0, 0, 1, 1}, bramhold::takeNextNumber());
            r->flags = k % 100 == 0 ? bramhold::kObjectLinked : bramhold::kObjectEmbedded;
            bramhold::appendToList(r);
        }
        return true;
    }();
    (void)filled;
}

void BM_GetNextLinkWalk(benchmark::State& state) {
    fillList();
    IOleUILinkContainer& c = bramhold::linkContainer();
    for (auto _ : state) {
        size_t links = 0;
        for (LINKHANDLE l = c.GetNextLink(0); l != 0; l = c.GetNextLink(l)) ++links;
        if (links != 100) state.SkipWithError("wrong count of links");
        benchmark::DoNotOptimize(links);
    }
}

void BM_PlainListWalk(benchmark::State& state) {
    fillList();
    bramhold::ContainerState& s = bramhold::containerState();
    for (auto _ : state) {
        size_t links = 0;
        std::lock_guard guard(s.listLock);
        for (ConObject* o = s.head; o != nullptr; o = o->next)
            if ((o->flags & bramhold::kObjectLinked) != 0) ++links;
        benchmark::DoNotOptimize(links);
    }
}

BENCHMARK(BM_SiteGetText);
BENCHMARK(BM_ServerGetText);
BENCHMARK(BM_SiteRendersText);
BENCHMARK(BM_GetNextLinkWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainListWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    char dir[] = "/tmp/ole-site-bench-XXXXXX";
    if (::mkdtemp(dir) == nullptr) return 1;
    ::setenv("BRAMHOLD_C_DIR", dir, 1);
    bramholdUtil_getConfiguration("DebugLogLevel0");
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_SiteGetText", "BM_ServerGetText", "CF_TEXT through the site, server renders", 20);
    reporter.printRatio("BM_SiteRendersText", "BM_ServerGetText", "CF_TEXT rendered by the container", 20);
    reporter.printRatio("BM_GetNextLinkWalk", "BM_PlainListWalk", "10k objects, 100 linked", 20);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
