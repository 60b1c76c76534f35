// Running the fennic program (and rscprobe) from the tests: exit status,
// standard output and standard error of one run, and the fixture folder the
// generator fills once per test binary.
#pragma once
#include <string>
#include <vector>

struct RunResult {
  int status = -1;  // exit status, -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs bin/<program> of the build with the arguments in directory dir.
// rscComp, when not null, is the value of RSC_COMP for the run (else the
// variable is unset).
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                     const char* rscComp = nullptr);

// Runs fennic on the fixture folder and fails the test when the run changed
// any byte of a file there.
RunResult runFennic(const std::vector<std::string>& args, const char* rscComp = nullptr);

// The folder holding the generated fixtures (made at the first call).
const std::string& fixtureDir();
std::string fixturePath(const std::string& name);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// The lines of text, each without its '\n'.
std::vector<std::string> linesOf(const std::string& text);
// True when every one of wanted occurs in text, in this order.
bool containsInOrder(const std::string& text, const std::vector<std::string>& wanted);
