// sarnel against GNU ar on a library of 2,000 object members, 100 MB in
// all: replacing one member, and listing the contents. Each iteration runs
// both programs on the same members and the counters give the ratio
// sarnel / ar (below 1 is faster than ar).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "zfix_builder.h"

namespace fs = std::filesystem;

namespace {

using bench::runQuiet;
using bench::writeFile;

constexpr int kMembers = 2000;
constexpr size_t kCodeBytes = 50 * 1024;  // 2,000 x 50 KiB: about 100 MB

struct BenchFolder {
  fs::path dir;
  std::vector<std::string> members;
  std::string sarnel;
  bool ready = false;
};

Bytes memberObject(int i) {
  FixObject o;
  o.code.assign(kCodeBytes, static_cast<uint8_t>(i));
  o.data.assign(64, 0);
  for (const char* suffix : {"_init", "_run", "_table"}) {
    FixSymbol s;
    s.name = "member" + std::to_string(i) + suffix;
    s.isPublic = true;
    o.symbols.push_back(s);
  }
  return fixBuild_object(o);
}

BenchFolder& folder() {
  static BenchFolder f;
  if (f.ready) return f;
  f.dir = bench::processFolder("sarnel_bench");
  fs::create_directories(f.dir);
  f.sarnel = (fs::read_symlink("/proc/self/exe").parent_path() / "sarnel").string();
  for (int i = 0; i < kMembers; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "m%04d.zo", i);
    f.members.push_back(name);
    writeFile(f.dir / name, memberObject(i));
  }
  writeFile(f.dir / "new.zo", memberObject(kMembers));
  std::vector<std::string> sarnel = {f.sarnel, "ac", "base.zl"};
  std::vector<std::string> ar = {"ar", "rc", "base.a"};
  sarnel.insert(sarnel.end(), f.members.begin(), f.members.end());
  ar.insert(ar.end(), f.members.begin(), f.members.end());
  if (runQuiet(sarnel, f.dir) != 0 || runQuiet(ar, f.dir) != 0) return f;
  f.ready = true;
  return f;
}

void BM_ReplaceOneMember(benchmark::State& state) {
  BenchFolder& f = folder();
  if (!f.ready) {
    state.SkipWithError("could not build the libraries (is ar installed?)");
    return;
  }
  bench::timeAgainstPeer(state, f.dir, "sarnel", {f.sarnel, "a", "base.zl", "new.zo"}, "ar",
                         {"ar", "r", "base.a", "new.zo"});
}

void BM_TableOfContents(benchmark::State& state) {
  BenchFolder& f = folder();
  if (!f.ready) {
    state.SkipWithError("could not build the libraries (is ar installed?)");
    return;
  }
  bench::timeAgainstPeer(state, f.dir, "sarnel", {f.sarnel, "t", "base.zl"}, "ar", {"ar", "t", "base.a"});
}

}  // namespace

BENCHMARK(BM_ReplaceOneMember)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_TableOfContents)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) { return bench::runThenRemove(argc, argv, "sarnel_bench"); }
