// The linker's message lines: errors and warnings prefixed with the current
// input's names, the "Previously defined in" lines, and progress lines.
#include <cstdarg>
#include <cstdio>

#include "link_state.h"

namespace {
constexpr int kNameCut = 256;

void printLine(const char* marker, const char* format, va_list args) {
  const LinkState& s = linkState();
  std::fflush(stdout);
  std::fprintf(stderr, "%s %.*s", marker, kNameCut, s.currentDisplay.c_str());
  if (!s.currentFile.empty() && s.currentFile != s.currentDisplay)
    std::fprintf(stderr, " (%.*s)", kNameCut, s.currentFile.c_str());
  std::fputs(": ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}
}  // namespace

void linkError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  printLine("###", format, args);
  va_end(args);
  linkState().errorFlag = true;
}

void linkWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  printLine("###Warning", format, args);
  va_end(args);
}

void linkProgress(int level, const char* format, ...) {
  if (linkState().options.verbosity < level) return;
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
}

std::string linkInputLabel(const std::string& display, const std::string& file) {
  if (file.empty() || file == display) return display;
  return display + " (" + file + ")";
}

void linkPreviouslyDefined(const char* text, const LinkInput* input) {
  std::fflush(stdout);
  std::string label = input ? linkInputLabel(input->displayName, input->fileName) : std::string();
  std::fprintf(stderr, "%s%s\n", text, label.c_str());
}

void linkSetCurrent(const std::string& file, const std::string& display) {
  LinkState& s = linkState();
  s.currentFile = file;
  s.currentDisplay = display;
  linkSignal_setName(display.c_str());
}
