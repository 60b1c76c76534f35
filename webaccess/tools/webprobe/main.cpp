// webprobe: runs one URL request through the web access module.
#include "webprobe_run.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return pomerin::runWebprobe(args, std::cout, std::cerr);
}
