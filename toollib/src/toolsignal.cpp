// The signal module of the resource compiler and the linker: one handler for
// the fatal signals, which hands a text to the program's fatal routine.
#include <unistd.h>

#include <csignal>

#include "toollib/args.h"

namespace {

// The signals in the order they are installed, by this platform's names,
// with the numbers the programs have always printed for them.
struct HandledSignal {
  int signal;
  int traditionalNumber;
};
// A hang-up and a closed pipe (a listing read through `head`) end the
// program the same way, so that no partial output stays behind.
constexpr HandledSignal kHandledSignals[] = {
    {SIGINT, 2}, {SIGABRT, 22}, {SIGILL, 4}, {SIGSEGV, 11}, {SIGTERM, 15}, {SIGFPE, 8}, {SIGHUP, 1}, {SIGPIPE, 13},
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

// Builds the text by hand: the handler runs in signal context, where the
// formatting functions of the C library are not safe to call.
void toolSignal_handler(int signalNumber) {
  char text[40] = "Floating point exception";
  if (signalNumber != SIGFPE) {
    static constexpr char kLead[] = "Received signal ";
    char* p = text;
    for (const char* q = kLead; *q; ++q) *p++ = *q;
    int n = traditionalNumber(signalNumber);
    if (n < 0) {
      *p++ = '-';
      n = -n;
    }
    char digits[12];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n > 0 && count < 11);
    while (count > 0) *p++ = digits[--count];
    *p++ = '.';
    *p++ = ' ';
    *p = '\0';
  }
  if (fatalRoutine) fatalRoutine(text);
  _exit(1);
}
