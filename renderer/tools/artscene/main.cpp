// artscene: runs a scene script through the renderer module glistova.
#include "artscene_run.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return artscene::runArtscene(args, std::cin, std::cout, std::cerr);
}
