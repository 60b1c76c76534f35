// The handler of the fatal signals (interrupt, abort, illegal instruction,
// segment violation, termination, floating point, hang-up, broken pipe). It only does what is safe
// inside a signal: it notes the signal, writes the message with plain
// writes, removes the partial application file and ends the program.
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "link_state.h"

namespace {

struct HandledSignal {
  int signal;
  int traditionalNumber;  // the number the message has always shown
};
// A hang-up and a closed pipe end the link the same way, so that no partial
// application file stays behind.
constexpr HandledSignal kSignals[] = {
    {SIGINT, 2}, {SIGABRT, 22}, {SIGILL, 4}, {SIGSEGV, 11}, {SIGTERM, 15}, {SIGFPE, 8}, {SIGHUP, 1}, {SIGPIPE, 13},
};

volatile sig_atomic_t signalReceived = 0;
volatile sig_atomic_t outputSet = 0;
char outputPath[4096];
char currentName[260];

void writeText(const char* text) {
  size_t n = std::strlen(text);
  while (n > 0) {
    ssize_t w = write(STDERR_FILENO, text, n);
    if (w <= 0) return;
    text += w;
    n -= static_cast<size_t>(w);
  }
}

void onSignal(int signalNumber) {
  signalReceived = 1;
  int number = signalNumber;
  for (const HandledSignal& s : kSignals)
    if (s.signal == signalNumber) number = s.traditionalNumber;
  writeText("### ");
  writeText(currentName);
  writeText(": ");
  if (signalNumber == SIGFPE) {
    writeText("Floating point exception\n");
  } else {
    char digits[16];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    unsigned value = static_cast<unsigned>(number);
    do {
      digits[--i] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && i > 0);
    writeText("Received signal ");
    writeText(digits + i);
    writeText(". \n");
  }
  writeText("Fatal error: aborting\n");
  if (outputSet) unlink(outputPath);
  _exit(1);
}

}  // namespace

void linkSignal_install() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (const HandledSignal& s : kSignals) sigaddset(&action.sa_mask, s.signal);
  for (const HandledSignal& s : kSignals) sigaction(s.signal, &action, nullptr);
}

void linkSignal_setOutput(const char* path) {
  outputSet = 0;
  if (!path || std::strlen(path) >= sizeof outputPath) return;
  std::memcpy(outputPath, path, std::strlen(path) + 1);
  outputSet = 1;
}

void linkSignal_removeOutput() {
  if (outputSet) unlink(outputPath);
  outputSet = 0;
}

void linkSignal_setName(const char* name) {
  size_t n = strnlen(name, sizeof currentName - 1);
  std::memcpy(currentName, name, n);
  currentName[n] = '\0';
}
