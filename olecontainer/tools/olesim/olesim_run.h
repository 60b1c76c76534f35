// olesim: plays the host's thread against bramhold.so, one command a line
// (see the module's README); the library part, which knows nothing of argv.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace bramhold {

// Runs olesim with its arguments (without the program name); the exit
// status (0 at the end of the script, 2 for usage errors and bad commands).
int runOlesim(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace bramhold
