// The resource-file manager against its peers, each pair in one run:
// loading and freeing 100,000 resources of 16 bytes in id order and in
// random order against a prepared keyed SELECT in SQLite over the same
// data; opening the file against one fread pass over its directory bytes;
// and compacting a file that is half free space (1 GiB by default, set
// RSCMGR_BENCH_COMPACT_MIB) against copying its live bytes with cp (and,
// for scale, with cp followed by sync). Prints each one's time relative to
// its peer at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/bench_ratio.h"
#include "toollib/rscfile.h"

namespace {

constexpr int32_t kResources = 100'000;
constexpr uint32_t kType = 0x42454E43;  // 'BENC'

const std::string& benchDir() {
  static const std::string dir = [] {
    char t[] = "/tmp/rscbenchXXXXXX";
    return std::string(mkdtemp(t));
  }();
  return dir;
}

std::string rscName() { return benchDir() + "/small.rsc"; }

void payload(int32_t id, uint8_t out[16]) {
  for (int i = 0; i < 16; ++i) out[i] = uint8_t(id * 31 + i);
}

// The resource file and the SQLite database with the same 100,000 rows.
void prepareData() {
  static bool done = false;
  if (done) return;
  done = true;
  rscMgr_createFile(rscName().c_str(), nullptr, 0);
  rfHandle h = 0;
  rscMgr_openFile(&h, rscName().c_str(), RSCOPEN_WRITE);
  uint8_t b[16];
  for (int32_t id = 0; id < kResources; ++id) {
    payload(id, b);
    rscMgr_add(h, kType, id, b, 16, nullptr);
  }
  rscMgr_closeFile(h);
  sqlite3* db = nullptr;
  sqlite3_open((benchDir() + "/small.db").c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE r(id INTEGER PRIMARY KEY, data BLOB); BEGIN;", nullptr, nullptr, nullptr);
  sqlite3_stmt* ins = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO r VALUES(?, ?)", -1, &ins, nullptr);
  for (int32_t id = 0; id < kResources; ++id) {
    payload(id, b);
    sqlite3_bind_int(ins, 1, id);
    sqlite3_bind_blob(ins, 2, b, 16, SQLITE_TRANSIENT);
    sqlite3_step(ins);
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

std::vector<int32_t> order(bool random) {
  std::vector<int32_t> ids(kResources);
  std::iota(ids.begin(), ids.end(), 0);
  if (random) std::shuffle(ids.begin(), ids.end(), std::mt19937(5));
  return ids;
}

void loadAll(benchmark::State& state, bool random) {
  prepareData();
  std::vector<int32_t> ids = order(random);
  rfHandle h = 0;
  rscMgr_openFile(&h, rscName().c_str(), RSCOPEN_NOCOMPACT);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int32_t id : ids) {
      auto* d = static_cast<uint8_t*>(rscMgr_load(h, kType, id));
      if (!d) state.SkipWithError("load failed");
      sum += d ? d[15] : 0;
      rscMgr_free(d);
    }
    benchmark::DoNotOptimize(sum);
  }
  rscMgr_closeFile(h);
}

void selectAll(benchmark::State& state, bool random) {
  prepareData();
  std::vector<int32_t> ids = order(random);
  sqlite3* db = nullptr;
  sqlite3_open((benchDir() + "/small.db").c_str(), &db);
  sqlite3_stmt* sel = nullptr;
  sqlite3_prepare_v2(db, "SELECT data FROM r WHERE id = ?", -1, &sel, nullptr);
  for (auto _ : state) {
    uint32_t sum = 0;
    for (int32_t id : ids) {
      sqlite3_bind_int(sel, 1, id);
      if (sqlite3_step(sel) == SQLITE_ROW) sum += static_cast<const uint8_t*>(sqlite3_column_blob(sel, 0))[15];
      sqlite3_reset(sel);
    }
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(sel);
  sqlite3_close(db);
}

void BM_RscLoadInOrder(benchmark::State& state) { loadAll(state, false); }
void BM_SqliteInOrder(benchmark::State& state) { selectAll(state, false); }
void BM_RscLoadRandom(benchmark::State& state) { loadAll(state, true); }
void BM_SqliteRandom(benchmark::State& state) { selectAll(state, true); }

void BM_RscOpen(benchmark::State& state) {
  prepareData();
  for (auto _ : state) {
    rfHandle h = 0;
    if (rscMgr_openFile(&h, rscName().c_str(), RSCOPEN_NOCOMPACT)) state.SkipWithError("open failed");
    rscMgr_closeFile(h);
  }
}

void BM_FreadDirectory(benchmark::State& state) {
  prepareData();
  RscEntryInfo info{};
  FILE* f = std::fopen(rscName().c_str(), "rb");
  uint8_t header[128];
  size_t got = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  uint32_t table = 0, dir = 0;
  std::memcpy(&table, header + 76, 4);
  std::vector<uint8_t> entry(24), bytes(size_t(kResources) * 32);
  (void)info;
  (void)got;
  for (auto _ : state) {
    f = std::fopen(rscName().c_str(), "rb");
    fseeko(f, table, SEEK_SET);
    size_t n = std::fread(entry.data(), 1, 24, f);
    std::memcpy(&dir, entry.data() + 12, 4);
    fseeko(f, dir, SEEK_SET);
    n += std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(n);
  }
}

// ---------------------------------------------------------------------------
// Compaction of a file that is half free space.
// ---------------------------------------------------------------------------
size_t compactMiB() {
  const char* v = std::getenv("RSCMGR_BENCH_COMPACT_MIB");
  long n = v ? std::atol(v) : 1024;
  return size_t(std::max(16L, n));
}

constexpr int32_t kChunk = 1 << 20;

void BM_RscCompact(benchmark::State& state) {
  std::string name = benchDir() + "/big.rsc";
  std::vector<uint8_t> chunk(kChunk, 0x5A);
  for (auto _ : state) {
    state.PauseTiming();
    rscMgr_createFile(name.c_str(), nullptr, 0);
    rfHandle h = 0;
    rscMgr_openFile(&h, name.c_str(), RSCOPEN_WRITE);
    int32_t n = int32_t(compactMiB());
    for (int32_t id = 0; id < n; ++id) rscMgr_add(h, kType, id, chunk.data(), kChunk, nullptr);
    rscMgr_closeFile(h);
    rscMgr_openFile(&h, name.c_str(), RSCOPEN_WRITE);
    for (int32_t id = 0; id < n; id += 2) rscMgr_delete(h, kType, id, nullptr);
    state.ResumeTiming();
    rscMgr_closeFile(h);  // flush and compaction; releasing the old file's blocks is part of it
    state.PauseTiming();
    if (std::filesystem::file_size(name) > size_t(n / 2 + 1) * kChunk) state.SkipWithError("not compacted");
    std::filesystem::remove(name);
    state.ResumeTiming();
  }
}

void copyLive(benchmark::State& state, bool sync) {
  std::string from = benchDir() + "/live.bin", to = benchDir() + "/copy.bin";
  {
    std::vector<uint8_t> chunk(kChunk, 0x5A);
    FILE* f = std::fopen(from.c_str(), "wb");
    for (size_t i = 0; i < compactMiB() / 2; ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);
    std::fclose(f);
  }
  std::string command = "cp " + from + " " + to + (sync ? " && sync " + to : "");
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    state.PauseTiming();
    std::filesystem::remove(to);
    state.ResumeTiming();
  }
  std::filesystem::remove(from);
}

void BM_CpLive(benchmark::State& state) { copyLive(state, false); }
void BM_CpSyncLive(benchmark::State& state) { copyLive(state, true); }

BENCHMARK(BM_RscLoadInOrder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteInOrder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RscLoadRandom)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SqliteRandom)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RscOpen)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_FreadDirectory)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_RscCompact)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CpLive)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CpSyncLive)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatio("BM_RscLoadInOrder", "BM_SqliteInOrder", "target <= 1", 18);
  reporter.printRatio("BM_RscLoadRandom", "BM_SqliteRandom", "target <= 5", 18);
  reporter.printRatio("BM_RscOpen", "BM_FreadDirectory", "target <= 1.5", 18);
  reporter.printRatio("BM_RscCompact", "BM_CpLive", "target <= 1.5", 18);
  reporter.printRatio("BM_RscCompact", "BM_CpSyncLive", "the peer also syncs its copy", 18);
  rscMgr_closeAll();
  std::error_code ec;
  std::filesystem::remove_all(benchDir(), ec);
  benchmark::Shutdown();
  return 0;
}
