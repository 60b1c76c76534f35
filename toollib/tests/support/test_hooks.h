// Hooks for test binaries: the fatal hook prints "FATAL: <text>" on standard
// error and exits 1; reported errors are counted and kept for inspection.
#pragma once
#include <string>
#include <vector>

namespace testhooks {
// Texts passed to toolHook_reportError since the last reset.
std::vector<std::string>& reportedErrors();
void reset();
}  // namespace testhooks
