// Hooks for test binaries: the fatal hook prints "FATAL: <text>" on standard
// error and exits 1; reported errors are counted and kept for inspection;
// platform selections are recorded.
#pragma once
#include <string>
#include <vector>

struct PlatformDescriptor;

namespace testhooks {
// Texts passed to toolHook_reportError since the last reset.
std::vector<std::string>& reportedErrors();

// Calls of toolHook_selectPlatform since the last reset.
struct PlatformSelection {
  std::string restOfOption;
  const PlatformDescriptor* platform;
};
std::vector<PlatformSelection>& selectedPlatforms();

void reset();
}  // namespace testhooks
