// Installing a signal handler for a program.
#include <csignal>

#include "toollib/args.h"

ToolSignalFunc toolArgs_setSignalHandler(int signalNumber, ToolSignalFunc handler) {
  return std::signal(signalNumber, handler);
}
