// Helpers of the compiler tests: a scratch folder, running the quarc
// program as a child process, and scanning a source in-process.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quarctest {

// A fresh folder under the build tree, removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // Writes the bytes to name (folders made as needed); returns the full name.
  std::string write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs quarc with the words in folder cwd; env adds or (with an empty value
// and unset = true) overrides variables. RSC_COMP, YOQTOOLS_ERROR and
// YOQTOOLS_WARN are removed unless given.
RunResult runQuarc(const std::vector<std::string>& words, const std::string& cwd,
                   const std::map<std::string, std::string>& env = {});

// Runs any program the same way.
RunResult runProgram(const std::string& program, const std::vector<std::string>& words, const std::string& cwd,
                     const std::map<std::string, std::string>& env = {});

// Standard output of a shell command.
std::string commandOutput(const std::string& command);

// Standard output without the banner line.
std::string withoutBanner(const std::string& out);

struct Token {
  int32_t code;
  std::string text;
};

struct ScanResult {
  std::vector<Token> tokens;
  std::string output;  // what the scan printed on standard output
  // The tokens' texts (names, constants; operators by their names) joined by blanks.
  std::string joined() const;
};

// Scans the file to its end in-process after the compiler's start-up; the
// words are parsed as options first ("quarc" and the file name added).
ScanResult scanFile(const std::string& fileName, const std::vector<std::string>& options = {});
// Writes text to a scratch file named name and scans it.
ScanResult scanText(const ScratchDir& dir, const std::string& text, const std::vector<std::string>& options = {},
                    const std::string& name = "src.r");

// Reads a file of the golden folder.
std::string golden(const std::string& name);

}  // namespace quarctest
