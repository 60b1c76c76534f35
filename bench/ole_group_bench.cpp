// Replacing a graphic group of 10k elements in a design of 1M elements
// (scan, fit into the old box, cell, add) against the host stand-in's own
// delete-and-add of the same elements at known positions, in one run (call
// log off).  Prints the ratio.
#include <benchmark/benchmark.h>

#include "bramhold.h"
#include "bramhold_graphic_group.h"
#include "support/bench_ratio.h"
#include "vennadok_test.h"

#include <vector>

namespace {

constexpr int kDesign = 1000000;
constexpr int kGroup = 10000;

ZelElmdscr* segment(double x, double y) {
    const ZelDPoint3d p[] = {{x, y, 0}, {x + 10, y + 5, 0}};
    ZelElmdscr* d = nullptr;
    zelLine_create(&d, nullptr, p);
    return d;
}

void addElement(double x, double y, uint32_t group) {
    ZelElmdscr* d = segment(x, y);
    if (group != 0) {
        const BramholdObjectKey key{int32_t(group), 0};
        zelElmdscr_setProperties(d, nullptr, &group, nullptr);
        bramhold_attachOleLinkageToDescr(&d, &key);
    }
    vennadokTest_designAdd(d);
    zelElmdscr_freeAll(&d);
}

// The host, once: the module configured, the call log off, 1M elements of
// group 1.
void prepareHost() {
    static const bool ready = [] {
        vennadokTest_reset();
        vennadokTest_setCallLog(0);
        initialize(0, 0, nullptr, 0x500);
        bramholdUtil_getConfiguration(nullptr);
        for (int i = 0; i < kDesign; ++i) addElement(i % 1000 * 20.0, i / 1000 * 20.0, 1);
        return true;
    }();
    (void)ready;
}

// A fresh group of 10k elements at the design's end; their positions.
std::vector<int32_t> addGroup(uint32_t group) {
    std::vector<int32_t> positions;
    for (int i = 0; i < kGroup; ++i) {
        positions.push_back(vennadokTest_designCount());
        addElement(i % 100 * 30.0, i / 100 * 30.0, group);
    }
    return positions;
}

// The new picture: 10k elements twice the size of the old ones.
ZelElmdscr* newChain(uint32_t group) {
    ZelElmdscr* chain = nullptr;
    for (int i = 0; i < kGroup; ++i) zelElmdscr_initOrAddToChain(&chain, segment(i % 100 * 60.0, i / 100 * 60.0));
    zelElmdscr_setProperties(chain, nullptr, &group, nullptr);
    const BramholdObjectKey key{int32_t(group), 0};
    bramhold_attachOleLinkageToDescr(&chain, &key);
    return chain;
}

uint32_t g_nextGroup = 2;

void BM_ReplaceGroup(benchmark::State& state) {
    prepareHost();
    for (auto _ : state) {
        state.PauseTiming();
        const uint32_t group = g_nextGroup++;
        addGroup(group);
        ZelElmdscr* chain = newChain(group);
        state.ResumeTiming();
        bramhold_replaceEdpByGG(chain, group);
    }
}

void BM_HostDeleteAndAdd(benchmark::State& state) {
    prepareHost();
    for (auto _ : state) {
        state.PauseTiming();
        const uint32_t group = g_nextGroup++;
        const std::vector<int32_t> positions = addGroup(group);
        ZelElmdscr* chain = newChain(group);
        state.ResumeTiming();
        for (int32_t p : positions) {
            ZelElmdscr* d = nullptr;
            zelElmdscr_readToMaster(&d, p);
            zelElmdscr_undoableDelete(d, p, 1);
            zelElmdscr_freeAll(&d);
        }
        zelElmdscr_add(chain);
        zelElmdscr_freeAll(&chain);
    }
}

BENCHMARK(BM_ReplaceGroup)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostDeleteAndAdd)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_ReplaceGroup", "BM_HostDeleteAndAdd", "10k-element group in a 1M-element design", 20);
    benchmark::Shutdown();
    return 0;
}
