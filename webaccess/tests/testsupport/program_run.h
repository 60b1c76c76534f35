// Runs a program to its end and collects its exit status and output.
#pragma once

#include <string>
#include <vector>

namespace webtest {

struct ProgramResult {
    int status = -1;  // exit status; -1 when it did not run or was killed
    std::string out;
    std::string err;
};

// Runs argv in directory cwd with extra environment entries ("NAME=value")
// added to ours; output goes through files in scratch.
ProgramResult runProgram(const std::vector<std::string>& argv, const std::string& cwd,
                         const std::vector<std::string>& extraEnv, const std::string& scratch);

}  // namespace webtest
