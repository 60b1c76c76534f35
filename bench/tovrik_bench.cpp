// tovrik against GNU ld.gold: linking 2,000 objects of 50 public functions
// and 100 references each with a library of 500 such members. The ELF
// objects for gold get the same symbols and references (one call site per
// reference), assembled once before the timing. Each iteration runs both
// linkers on their inputs and the counters give the ratio tovrik / gold
// (below 1 is faster than gold).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zfix_builder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kObjects = 2000;
constexpr int kMembers = 500;
constexpr int kPublics = 50;
constexpr int kReferences = 100;
constexpr int kObjectRefs = 80;  // of the references: to other objects, the rest to the library

struct BenchFolder {
  fs::path dir;
  std::string tovrik;
  bool ready = false;
};

int runQuiet(const std::vector<std::string>& words, const fs::path& dir) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string cwd = fs::current_path().string();
  fs::current_path(dir);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  fs::current_path(cwd);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double secondsOf(const std::vector<std::string>& words, const fs::path& dir) {
  auto start = std::chrono::steady_clock::now();
  runQuiet(words, dir);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string objectSymbol(int object, int k) { return "obj" + std::to_string(object) + "_f" + std::to_string(k); }
std::string librarySymbol(int member, int k) { return "lib" + std::to_string(member) + "_f" + std::to_string(k); }

// The names a unit defines and references: objects refer to other objects
// and to the library, library members to other members.
std::vector<std::string> publicsOf(bool library, int i) {
  std::vector<std::string> out;
  for (int k = 0; k < kPublics; ++k) out.push_back(library ? librarySymbol(i, k) : objectSymbol(i, k));
  return out;
}
std::vector<std::string> referencesOf(bool library, int i) {
  std::vector<std::string> out;
  for (int k = 0; k < kReferences; ++k) {
    if (library)
      out.push_back(librarySymbol((i + 1 + k) % kMembers, k % kPublics));
    else if (k < kObjectRefs)
      out.push_back(objectSymbol((i + 1 + k) % kObjects, k % kPublics));
    else
      out.push_back(librarySymbol((i * 7 + k) % kMembers, k % kPublics));
  }
  return out;
}

Bytes zontUnit(bool library, int i) {
  FixObject o;
  o.code.assign(4 * kReferences + 4 * kPublics, 0);
  if (!library && i == 0) o.entry = 0;
  int32_t site = 0;
  for (const std::string& name : referencesOf(library, i)) {
    FixSymbol s;
    s.name = name;
    s.codeSites = {site};
    site += 4;
    o.symbols.push_back(s);
  }
  for (const std::string& name : publicsOf(library, i)) {
    FixSymbol s;
    s.name = name;
    s.isPublic = true;
    s.offset = site;
    site += 4;
    o.symbols.push_back(s);
  }
  return fixBuild_object(o);
}

std::string elfUnit(bool library, int i) {
  std::string s = "\t.text\n";
  std::vector<std::string> refs = referencesOf(library, i);
  size_t r = 0;
  for (const std::string& name : publicsOf(library, i)) {
    s += "\t.globl " + name + "\n" + name + ":\n";
    for (int j = 0; j < kReferences / kPublics; ++j) s += "\tcall " + refs[r++] + "\n";
  }
  return s;
}

void writeFile(const fs::path& p, const Bytes& b) {
  std::ofstream o(p, std::ios::binary | std::ios::trunc);
  o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

BenchFolder& folder() {
  static BenchFolder f;
  if (f.ready) return f;
  f.dir = fs::temp_directory_path() / ("tovrik_bench_" + std::to_string(getpid()));
  fs::create_directories(f.dir / "asm");
  f.tovrik = (fs::read_symlink("/proc/self/exe").parent_path() / "tovrik").string();
  std::ofstream zontList(f.dir / "zont.rsp"), elfList(f.dir / "elf.rsp");
  std::vector<FixMember> members;
  for (int i = 0; i < kObjects; ++i) {
    std::string n = "o" + std::to_string(i);
    writeFile(f.dir / (n + ".zo"), zontUnit(false, i));
    std::ofstream(f.dir / "asm" / (n + ".s")) << elfUnit(false, i);
    zontList << n << ".zo\n";
    elfList << "asm/" << n << ".o\n";
  }
  for (int i = 0; i < kMembers; ++i) {
    std::string n = "m" + std::to_string(i);
    members.push_back(FixMember{n + ".zo", zontUnit(true, i), -1});
    std::ofstream(f.dir / "asm" / (n + ".s")) << elfUnit(true, i);
  }
  writeFile(f.dir / "bench.zl", fixBuild_library(members));
  zontList << "bench.zl\n";
  elfList << "libbench.a\n";
  zontList.close();
  elfList.close();
  // Assemble the ELF units and archive the members (not timed).
  const std::string assemble =
      "cd asm && ls *.s | xargs -P 8 -n 1 sh -c 'as -o \"${0%.s}.o\" \"$0\"' && ar rcs ../libbench.a m*.o";
  if (runQuiet({"sh", "-c", assemble}, f.dir) != 0) return f;
  if (runQuiet({f.tovrik, "-abench.za", "@zont.rsp"}, f.dir) != 0) return f;
  if (runQuiet({"ld.gold", "-e", "obj0_f0", "-o", "bench.elf", "@elf.rsp"}, f.dir) != 0) return f;
  f.ready = true;
  return f;
}

void BM_LinkObjectsAndLibrary(benchmark::State& state) {
  BenchFolder& f = folder();
  if (!f.ready) {
    state.SkipWithError("could not prepare the inputs (are as, ar and ld.gold installed?)");
    return;
  }
  double ours = 0, peer = 0;
  int rounds = 0;
  for (auto _ : state) {
    double t = secondsOf({f.tovrik, "-abench.za", "@zont.rsp"}, f.dir);
    double g = secondsOf({"ld.gold", "-e", "obj0_f0", "-o", "bench.elf", "@elf.rsp"}, f.dir);
    state.SetIterationTime(t);
    ours += t;
    peer += g;
    ++rounds;
  }
  state.counters["tovrik_ms"] = 1000 * ours / rounds;
  state.counters["gold_ms"] = 1000 * peer / rounds;
  state.counters["ratio_tovrik_to_gold"] = ours / peer;
}

}  // namespace

BENCHMARK(BM_LinkObjectsAndLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(fs::temp_directory_path() / ("tovrik_bench_" + std::to_string(getpid())), ec);
  return 0;
}
