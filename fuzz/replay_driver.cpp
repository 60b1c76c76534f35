// Replay driver for fuzz targets when libFuzzer is not in the build (g++):
// feeds the target every seed file named on the command line, then a fixed
// number of deterministic mutations of those seeds (bit flips, truncations,
// insertions, copied runs). The same inputs run every time, so a failure is
// reproducible; the clang "fuzz" preset links the real libFuzzer instead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

void addSeedFile(const std::filesystem::path& p, std::vector<Bytes>& seeds) {
  std::ifstream in(p, std::ios::binary);
  seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void addSeeds(const std::filesystem::path& p, std::vector<Bytes>& seeds) {
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(p, ec))
      if (e.is_regular_file()) addSeedFile(e.path(), seeds);
  } else if (std::filesystem::is_regular_file(p, ec)) {
    addSeedFile(p, seeds);
  }
}

Bytes mutate(const Bytes& seed, std::mt19937& rng) {
  Bytes b = seed;
  int steps = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 7) {
      case 0:  // flip a bit
        if (!b.empty()) b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:  // random byte
        if (!b.empty()) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        break;
      case 2:  // truncate
        if (!b.empty()) b.resize(rng() % b.size());
        break;
      case 3:  // insert random bytes
      {
        size_t at = b.empty() ? 0 : rng() % (b.size() + 1);
        size_t n = 1 + rng() % 8;
        for (size_t i = 0; i < n; ++i) b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(rng()));
        break;
      }
      case 4:  // interesting 32-bit little-endian word
        if (b.size() >= 4) {
          static const uint32_t words[] = {0u, 1u, 0x7fffffffu, 0x80000000u, 0xffffffffu, 0xffffu, 0x10000u, 340u};
          uint32_t w = words[rng() % (sizeof words / sizeof words[0])];
          size_t at = rng() % (b.size() - 3);
          for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(w >> (8 * i));
        }
        break;
      case 5:  // copy a run within the input
        if (b.size() >= 2) {
          size_t from = rng() % b.size(), to = rng() % b.size();
          size_t n = 1 + rng() % std::min<size_t>(64, b.size() - std::max(from, to));
          std::memmove(&b[to], &b[from], n);
        }
        break;
      default:  // grow with zeros
        b.resize(b.size() + rng() % 64, 0);
        break;
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 10000;
  std::vector<Bytes> seeds;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--runs=", 7) == 0) runs = std::strtol(argv[i] + 7, nullptr, 10);
    else addSeeds(argv[i], seeds);
  }
  if (seeds.empty()) seeds.emplace_back();
  std::mt19937 rng(12345);
  for (const Bytes& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
  for (long r = 0; r < runs; ++r) {
    Bytes b = mutate(seeds[static_cast<size_t>(r) % seeds.size()], rng);
    LLVMFuzzerTestOneInput(b.data(), b.size());
  }
  std::printf("replayed %zu seeds and %ld mutations\n", seeds.size(), runs);
  return 0;
}
