// Helpers of the compiler tests: scratch folders, the quarc child process,
// in-process scans with the compiler's own start-up.
#include "compiler_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "rsccompiler/diagnostics.h"
#include "rsccompiler/driver.h"
#include "rsccompiler/options.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"

namespace fs = std::filesystem;

namespace quarctest {

namespace {
std::atomic<int> counter{0};

std::string slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

ScratchDir::ScratchDir() {
  // A folder of its own under the temporary folder.
  path_ = (fs::temp_directory_path() /
           ("quarc_scratch." + std::to_string(getpid()) + "." + std::to_string(counter++)))
              .string();
  fs::remove_all(path_);
  fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::string ScratchDir::write(const std::string& name, const std::string& bytes) const {
  const std::string full = file(name);
  fs::create_directories(fs::path(full).parent_path());
  std::ofstream out(full, std::ios::binary);
  out << bytes;
  return full;
}

std::string ScratchDir::read(const std::string& name) const { return slurp(file(name)); }

bool ScratchDir::exists(const std::string& name) const { return fs::exists(file(name)); }

RunResult runQuarc(const std::vector<std::string>& words, const std::string& cwd,
                   const std::map<std::string, std::string>& env) {
  return runProgram(QUARC_PATH, words, cwd, env);
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& words, const std::string& cwd,
                     const std::map<std::string, std::string>& env) {
  // Captured streams go to files of this test process's own: several tests
  // may run quarc in one folder at the same time.
  static int runs = 0;
  const std::string stem =
      (fs::temp_directory_path() / ("quarc." + std::to_string(getpid()) + "." + std::to_string(++runs))).string();
  const std::string outName = stem + ".stdout", errName = stem + ".stderr";
  pid_t pid = fork();
  if (pid == 0) {
    int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    unsetenv("RSC_COMP");
    unsetenv("YOQTOOLS_ERROR");
    unsetenv("YOQTOOLS_WARN");
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = slurp(outName);
  r.err = slurp(errName);
  fs::remove(outName);
  fs::remove(errName);
  return r;
}

std::string commandOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

std::string withoutBanner(const std::string& out) {
  const std::string banner = "Tavromesquin Resource Compiler 05.07.01\n";
  return out.rfind(banner, 0) == 0 ? out.substr(banner.size()) : out;
}

std::string ScanResult::joined() const {
  std::string s;
  for (const Token& t : tokens) {
    if (!s.empty()) s += ' ';
    if (t.code == TOK_STRINGCONST) s += "\"" + t.text + "\"";
    else if (t.code == TOK_CHARCONST) s += "'" + t.text + "'";
    else s += t.text;
  }
  return s;
}

ScanResult scanFile(const std::string& fileName, const std::vector<std::string>& options) {
  ScanResult result;
  ::testing::internal::CaptureStdout();
  rscComp_startUp();
  std::vector<std::string> words{"quarc"};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(fileName);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  const int parsed = rscOpt_parse(static_cast<int>(argv.size()), argv.data());
  FILE* input = parsed == RSCOPT_OK ? std::fopen(rscComp_options.inputName.c_str(), "r") : nullptr;
  if (input) {
    rscPre_startInput(input, rscComp_options.inputName.c_str());
    rscPre_defineMacro("resource", nullptr, "(1)");
    rscPre_defineUnitMacros();
    for (;;) {
      const int32_t code = rscScan_nextToken();
      if (code == TOK_EOF) break;
      std::string text = rscScan_text();
      if (!(code == TOK_IDENT || code == TOK_STRINGCONST || code == TOK_CHARCONST || code == TOK_FLOATCONST ||
            rscScan_isIntegerConstant(code)))
        text = rscScan_tokenName(code);
      if (code == TOK_ASSIGN && rscScan_state->assignOp) text = std::string(rscScan_tokenName(rscScan_state->assignOp)) + "=";
      result.tokens.push_back({code, text});
    }
  }
  rscComp_release();
  std::fflush(stdout);
  result.output = ::testing::internal::GetCapturedStdout();
  return result;
}

ScanResult scanText(const ScratchDir& dir, const std::string& text, const std::vector<std::string>& options,
                    const std::string& name) {
  ScanResult r = scanFile(dir.write(name, text), options);
  // Messages name the files relative to the scratch folder.
  const std::string prefix = dir.path() + "/";
  for (size_t at; (at = r.output.find(prefix)) != std::string::npos;) r.output.erase(at, prefix.size());
  return r;
}

std::string golden(const std::string& name) {
  return slurp(std::string(CADKIT_SOURCE_DIR) + "/rsccompiler/tests/golden/" + name);
}

}  // namespace quarctest
