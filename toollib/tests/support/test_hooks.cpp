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
void reset() { reportedErrors().clear(); }
}  // namespace testhooks

void toolHook_fatalError(const char* text) {
  std::fprintf(stderr, "FATAL: %s\n", text);
  std::fflush(stderr);
  std::exit(1);
}

void toolHook_reportError(const char* text) { testhooks::reportedErrors().emplace_back(text); }

int toolHook_selectPlatform(const char*, const PlatformDesc*) { return 0; }
