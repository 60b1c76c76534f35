// The preprocessed listing (-p) and the include trace (-pi) against golden
// files, and plain preprocessing against the system C preprocessor.
#include <cctype>
#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "compiler_fixture.h"

using namespace quarctest;

namespace {

const std::string kGoldenDir = std::string(CADKIT_SOURCE_DIR) + "/rsccompiler/tests/golden";

TEST(QuarcListing, PreprocessedListingMatchesGolden) {
  ScratchDir dir;
  RunResult r = runQuarc({"-p", "listing/main.r", "-o", dir.file("l.rsc")}, kGoldenDir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, golden("listing.stdout"));
}

TEST(QuarcListing, IncludeTraceMatchesGolden) {
  ScratchDir dir;
  RunResult r = runQuarc({"-p", "-pi", "listing/main.r", "-o", dir.file("l.rsc")}, kGoldenDir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, golden("trace.stdout"));
}

// The tokens of a listing (names and numbers, strings, single punctuation
// characters), without comments and the compiler's own lines.
std::vector<std::string> tokens(const std::string& text) {
  std::string kept;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#line ", 0) == 0 || line.rfind("file ", 0) == 0 || line.rfind("Tavromesquin", 0) == 0) continue;
    kept += line + "\n";
  }
  std::vector<std::string> result;
  for (size_t i = 0; i < kept.size();) {
    const unsigned char c = static_cast<unsigned char>(kept[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (kept.compare(i, 2, "/*") == 0) {
      size_t end = kept.find("*/", i + 2);
      i = end == std::string::npos ? kept.size() : end + 2;
    } else if (std::isalnum(c) || c == '_') {
      size_t j = i;
      while (j < kept.size() && (std::isalnum(static_cast<unsigned char>(kept[j])) || kept[j] == '_')) ++j;
      result.push_back(kept.substr(i, j - i));
      i = j;
    } else if (c == '"') {
      size_t j = kept.find('"', i + 1);
      j = j == std::string::npos ? kept.size() : j + 1;
      result.push_back(kept.substr(i, j - i));
      i = j;
    } else {
      result.push_back(std::string(1, static_cast<char>(c)));
      ++i;
    }
  }
  return result;
}

std::string runGcc(const std::string& dir, const std::string& file) {
  return commandOutput("cd '" + dir + "' && gcc -E -P -x c -undef '" + file + "' 2>/dev/null");
}

// Sources where this preprocessor and C's agree: the same tokens in the
// same order (white space aside).
TEST(QuarcListing, AgreesWithTheCPreprocessorOnPlainSources) {
  if (std::system("gcc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gcc not available";
  const std::vector<std::pair<std::string, std::string>> sources = {
      {"objects.r", "#define A 1\n#define B (A + 2)\nx = B * A;\n#undef A\nA B\n"},
      {"functions.r", "#define F(a, b) ((a) * (b))\n#define G(x) F(x, x + 1)\n#define H(x) [x]\nF(1, 2) G(y) G(H(z))\n"},
      {"conditionals.r",
       "#define V 3\n#if V > 2 && V < 5\nin\n#elif V\nmid\n#else\nout\n#endif\n"
       "#ifdef V\nd\n#endif\n#ifndef W\nnw\n#endif\n#if (1 ? 2 : 3) == 2 && !0 && ~0 == -1\nt\n#endif\n"},
      {"includes.r", "#include \"part.h\"\nafter PART\n"},
      {"paste.r", "#define CAT(a,b) a##b\nCAT(foo,bar) CAT(x,1)\n"},
      {"continued.r", "#define LONG 1 + \\\n 2 + \\\n 3\nLONG\n  indented\tline\n/* comment */ kept\n"},
      {"selfref.r", "#define stdin stdin\n#define f(x) x f\nstdin f(1)(2)\n"},
  };
  ScratchDir dir;
  dir.write("part.h", "#define PART part_value\nin_part\n");
  for (const auto& [name, text] : sources) {
    dir.write(name, text);
    // The texts are no resource descriptions: only the listing counts, not
    // the compiler's messages after it.
    RunResult ours = runQuarc({"-p", name}, dir.path());
    std::string listing = ours.out;
    for (const std::string& source : {name, std::string("part.h")})
    for (size_t at; (at = listing.find(source + "(")) != std::string::npos;) {
      const size_t end = listing.find('\n', at);
      listing.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    }
    EXPECT_EQ(tokens(listing), tokens(runGcc(dir.path(), name))) << name << ours.out;
  }
}

}  // namespace
