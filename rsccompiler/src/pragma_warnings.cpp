// The warning-state pragmas: ignore, warn or error, with a push stack of ten
// saved values per state.
#include <cctype>
#include <string>
#include <strings.h>

#include "pragma_state.h"
#include "rsccompiler/diagnostics.h"

namespace {

void warn(const char* text) { rscComp_warning(text, rscComp_position.line); }

bool same(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

void rscPragma_warningState(const char* text, int32_t which) {
  WarningState& state = rscComp_pragmas.warnings[which];
  std::string s = text;
  for (char& c : s)
    if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
  size_t at = s.find_first_not_of(' ');
  s = at == std::string::npos ? "" : s.substr(at);
  if (!s.empty() && s[0] == '=') s = s.substr(1);
  at = s.find_first_not_of(' ');
  s = at == std::string::npos ? "" : s.substr(at);
  while (!s.empty() && s.back() == ' ') s.pop_back();

  bool wantPush = false;
  const size_t blank = s.find(' ');
  if (blank != std::string::npos) {
    const std::string first = s.substr(0, blank);
    std::string rest = s.substr(blank);
    at = rest.find_first_not_of(' ');
    rest = at == std::string::npos ? "" : rest.substr(at);
    const size_t end = rest.find(' ');
    if (end != std::string::npos) rest.resize(end);
    if (same(first, "push")) {
      wantPush = true;
      s = rest;
    } else {
      warn("Expected \"push\".");
      s = first;
    }
  }
  const int32_t before = state.value;
  if (same(s, "ignore")) {
    state.value = 0;
  } else if (same(s, "warn")) {
    state.value = 1;
  } else if (same(s, "error")) {
    state.value = 2;
  } else if (same(s, "pop")) {
    if (state.depth == 0) warn("cannot pop, nothing is pushed");
    else state.value = state.stack[--state.depth];
  } else {
    warn("Expected \"pop\", \"ignore\", \"warn\", or \"error\"");
  }
  if (wantPush) {
    if (state.depth >= RSCWARN_STACK_MAX) warn("Cannot push, too many pushed already");
    else state.stack[state.depth++] = before;
  }
}
