// The signal module of the resource compiler and the linker: one handler for
// the fatal signals, which hands a text to the program's fatal routine.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "toollib/args.h"

namespace {

// The signals in the order they are installed, by this platform's names,
// with the numbers the programs have always printed for them.
struct HandledSignal {
  int signal;
  int traditionalNumber;
};
constexpr HandledSignal kHandledSignals[] = {
    {SIGINT, 2}, {SIGABRT, 22}, {SIGILL, 4}, {SIGSEGV, 11}, {SIGTERM, 15}, {SIGFPE, 8},
};

ToolFatalRoutine fatalRoutine = nullptr;

int traditionalNumber(int signalNumber) {
  for (const HandledSignal& s : kHandledSignals)
    if (s.signal == signalNumber) return s.traditionalNumber;
  return signalNumber;
}

}  // namespace

void toolSignal_install(ToolFatalRoutine fatal) {
  fatalRoutine = fatal;
  for (const HandledSignal& s : kHandledSignals) toolArgs_setSignalHandler(s.signal, toolSignal_handler);
}

void toolSignal_handler(int signalNumber) {
  char text[40];
  if (signalNumber == SIGFPE)
    std::snprintf(text, sizeof text, "Floating point exception");
  else
    std::snprintf(text, sizeof text, "Received signal %d. ", traditionalNumber(signalNumber));
  if (fatalRoutine) fatalRoutine(text);
  std::exit(1);
}
