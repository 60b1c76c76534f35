// dbprobe: sends scripts of requests to a database server module.
#include "dbprobe_run.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return dbprobe::runDbprobe(args);
}
