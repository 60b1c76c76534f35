// tovrik against GNU ld.gold: linking 2,000 objects of 50 public functions
// and 100 references each with a library of 500 such members. The ELF
// objects for gold get the same symbols and references (one call site per
// reference), assembled once before the timing. Each iteration runs both
// linkers on their inputs and the counters give the ratio tovrik / gold
// (below 1 is faster than gold).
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

BenchFolder& folder() {
  static BenchFolder f;
  if (f.ready) return f;
  f.dir = bench::processFolder("tovrik_bench");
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
  bench::timeAgainstPeer(state, f.dir, "tovrik", {f.tovrik, "-abench.za", "@zont.rsp"}, "gold",
                         {"ld.gold", "-e", "obj0_f0", "-o", "bench.elf", "@elf.rsp"});
}

}  // namespace

BENCHMARK(BM_LinkObjectsAndLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return bench::runThenRemove(argc, argv, "tovrik_bench"); }
