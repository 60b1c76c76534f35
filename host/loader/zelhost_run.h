// The test host's work: load one module, initialize it, call named exports.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vennadok {

// args: [--host-version N] MODULE [EXPORT ...] (no program name).  Prints
// "refused" and gives 2 when initialize refuses (the module is unloaded),
// gives 1 with a message on err for a usage error, a module that does not
// load or a missing export, and otherwise prints "EXPORT = result" for each
// export (called as int (void)) and gives 0.
int runZelhost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vennadok
