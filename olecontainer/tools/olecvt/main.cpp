// olecvt: turns a metafile into design elements through the OLE container.
#include "olecvt_run.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return bramhold::runOlecvt(args, std::cout, std::cerr);
}
