// Tests of the signal module: which signals it takes over and the text its
// handler hands to the program's fatal routine.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toollib/args.h"

namespace {

[[noreturn]] void fatalRoutine(const char* text) {
  std::fprintf(stderr, "fatal<%s>", text);
  std::fflush(stderr);
  std::_Exit(3);
}

void noFatal(const char*) {}

ToolSignalFunc currentHandler(int sig) {
  struct sigaction sa {};
  sigaction(sig, nullptr, &sa);
  return sa.sa_handler;
}

struct SignalCase {
  int signal;
  const char* text;
};
const SignalCase kCases[] = {
    {SIGINT, "Received signal 2. "},  {SIGABRT, "Received signal 22. "},
    {SIGILL, "Received signal 4. "},  {SIGSEGV, "Received signal 11. "},
    {SIGTERM, "Received signal 15. "}, {SIGFPE, "Floating point exception"},
    {SIGHUP, "Received signal 1. "},  {SIGPIPE, "Received signal 13. "},
};

std::string quoted(const std::string& text) {
  std::string re;
  for (char c : text) {
    if (std::string("\\.^$|()[]{}*+?").find(c) != std::string::npos) re += '\\';
    re += c;
  }
  return re;
}

TEST(SignalDeathTest, EachSignalReachesTheFatalRoutineWithItsTraditionalNumber) {
  for (const SignalCase& c : kCases) {
    EXPECT_EXIT(
        {
          toolSignal_install(fatalRoutine);
          std::raise(c.signal);
        },
        ::testing::ExitedWithCode(3), "^fatal<" + quoted(c.text) + ">$")
        << "signal " << c.signal;
  }
}

TEST(SignalDeathTest, HandlerEndsTheProgramWhenTheRoutineReturns) {
  EXPECT_EXIT(
      {
        toolSignal_install(noFatal);
        std::raise(SIGTERM);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST(SignalDeathTest, InstallsByNameAndLeavesOtherSignalsAlone) {
  EXPECT_EXIT(
      {
        // 22 is another signal here; the abort signal is taken by its name.
        const ToolSignalFunc before22 = currentHandler(22);
        toolSignal_install(fatalRoutine);
        bool ok = currentHandler(22) == before22;
        for (const SignalCase& c : kCases) ok = ok && currentHandler(c.signal) == toolSignal_handler;
        std::exit(ok ? 0 : 9);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SignalHandlerSetting, ReturnsThePreviousHandler) {
  const ToolSignalFunc original = toolArgs_setSignalHandler(SIGUSR1, SIG_IGN);
  EXPECT_EQ(toolArgs_setSignalHandler(SIGUSR1, original), SIG_IGN);
  EXPECT_EQ(currentHandler(SIGUSR1), original);
}

}  // namespace
