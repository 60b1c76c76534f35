// dbprobe: drives a database server module the way the host does, from
// scripts of directives and SQL statements, and prints the answers line by
// line.
#pragma once

#include <string>
#include <vector>

namespace dbprobe {

// args (no program name):
//   -m MODULE [-d BASE] [-c NAME=VALUE]... [-l] [-r] [-e SCRIPT | FILE | -]...
// Runs the scripts in order on the process's standard streams.  Gives 0 when
// every request answered 0, 1 or 4081, 1 when any answered another status,
// and 2 for a usage error or a module that does not load (a message on
// stderr).
int runDbprobe(const std::vector<std::string>& args);

}  // namespace dbprobe
