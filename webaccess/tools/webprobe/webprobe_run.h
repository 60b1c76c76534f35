// webprobe's work: load pomerin.so as the host does and run one request
// through its exports, printing every state it passes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace pomerin {

// args (no program name):
//   [--method M] [--cred USER:PASS] [--ims T] [--opt PROTO:KEY=VALUE]...
//   [--stop-after MS] URL FILE
// Prints "state=S" at every state change and ends with
// "state=S result=R received=N expected=N lastmod=T".  Gives 0 for state 8,
// 1 for state 7, 2 when the request is refused (a line on err says why)
// and 3 for a usage error or a module that does not load.
int runWebprobe(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pomerin
