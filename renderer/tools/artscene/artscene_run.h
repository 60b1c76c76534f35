// artscene: runs a scene script through the renderer module, loaded the
// host's way, and prints what the calls answer.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace artscene {

// Exit codes.
enum ExitCode {
    EXIT_DONE = 0,
    EXIT_REJECTED = 1,   // usage, or the script rejected before anything ran
    EXIT_NO_MODULE = 2,  // not loaded, or initialize did not answer 0
    EXIT_LEAKS = 3,      // --leaks: renderer blocks remain after the exit
    EXIT_FAILED = 4,     // a statement failed while running
};

// args: the words after the program name.  in: standard input (SCRIPT "-").
int runArtscene(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace artscene
