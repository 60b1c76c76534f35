// The node print routines (see node_print.h): all three return -1.
#include "node_print.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

namespace {

NodePrintHook printHook = nullptr;

// Formats for the hook, when there is one; the text goes nowhere else.
int discard(const char* format, va_list args) {
    if (printHook != nullptr) {
        char text[2048];
        std::vsnprintf(text, sizeof text, format, args);
        printHook(text);
    }
    return -1;
}

}  // namespace

void nodePrint_setHook(NodePrintHook hook) { printHook = hook; }

int nodePrint_perror(const char* text) {
    if (printHook != nullptr) {
        const std::string line = std::string(text != nullptr ? text : "") + ": " + std::strerror(errno) + "\n";
        printHook(line.c_str());
    }
    return -1;
}

int nodePrint_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = discard(format, args);
    va_end(args);
    return result;
}

int nodePrint_fprintf(FILE* /*stream*/, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int result = discard(format, args);
    va_end(args);
    return result;
}
