// Database server frame benchmark: one million DS_GetErrorInformation
// requests through nelvatum.so's extmain_processRequest, loaded the host's
// way, against one million sqlite3_step/sqlite3_reset of a prepared
// "SELECT 1" on an in-memory database, in the same run.
#include "dbrequest.h"
#include "loaded_module.h"
#include "support/bench_ratio.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kRequests = 1000000;

// <build>/lib/nelvatum.so beside this program's <build>/bin.
std::string modulePath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "lib" / "nelvatum.so").string();
}

void BM_DbErrorInformation(benchmark::State& state) {
    std::string error;
    std::unique_ptr<vennadok::LoadedModule> module = vennadok::LoadedModule::load(modulePath(), error);
    int initialized = -1;
    if (!module || !module->initialize(ZEL_HOST_VERSION, initialized, error) || initialized != 0) {
        state.SkipWithError(("cannot load nelvatum: " + error).c_str());
        return;
    }
    auto* process = module->function<int(void*)>("extmain_processRequest");
    std::array<uint8_t, dbreq::kRecordSize> record{};
    dbreq::Record r(record.data());
    // One error first, so that every answer carries a text.
    r.setI32(dbreq::kService, dbreq::DS_DescribeDatabase);
    process(record.data());
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            r.setI32(dbreq::kService, dbreq::DS_GetErrorInformation);
            process(record.data());
        }
        benchmark::DoNotOptimize(record.data());
    }
    if (r.i32(dbreq::kStatus) != 0 || r.i32(dbreq::kNumber) != -2011) state.SkipWithError("wrong answer");
}

void BM_SqliteStepSelect1(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1", -1, &stmt, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

BENCHMARK(BM_DbErrorInformation)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteStepSelect1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_DbErrorInformation", "BM_SqliteStepSelect1", "1M requests", 22);
    benchmark::Shutdown();
    return 0;
}
