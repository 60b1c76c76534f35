// zelhost: the test host program; loads a module and calls its exports.
#include "zelhost_run.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return vennadok::runZelhost(args, std::cout, std::cerr);
}
