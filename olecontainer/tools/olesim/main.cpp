// olesim: plays the host's thread against the OLE container.
#include "olesim_run.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return bramhold::runOlesim(args, std::cin, std::cout, std::cerr);
}
