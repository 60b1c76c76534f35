// The three program hooks as the test binaries define them.
#include "test_hooks.h"

#include <cstdio>
#include <cstdlib>

#include "toollib/hooks.h"

namespace testhooks {
std::vector<std::string>& reportedErrors() {
  static std::vector<std::string> errors;
  return errors;
}
std::vector<PlatformSelection>& selectedPlatforms() {
  static std::vector<PlatformSelection> selections;
  return selections;
}
void reset() {
  reportedErrors().clear();
  selectedPlatforms().clear();
}
}  // namespace testhooks

void toolHook_fatalError(const char* text) {
  std::fprintf(stderr, "FATAL: %s\n", text);
  std::fflush(stderr);
  std::exit(1);
}

void toolHook_reportError(const char* text) { testhooks::reportedErrors().emplace_back(text); }

int toolHook_selectPlatform(const char* restOfOption, const PlatformDescriptor* platform) {
  testhooks::selectedPlatforms().push_back({restOfOption ? restOfOption : "", platform});
  return 0;
}
