// Start-up helpers of every console program: the argument vector with
// environment words and @file response files, the banner line, the signal
// handler, and the console output wrappers.
#pragma once
#include <cstdarg>

// ---------------------------------------------------------------------------
// Argument vector.
//
// An ArgVector is an array of word pointers: argv[0], then the words, then a
// null entry, then (one place behind the null) the head of the list of
// buffers the build allocated (an ArgBuffer*, stored in a char* slot). The
// array itself is one of those buffers; toolArgs_free releases everything.
// ---------------------------------------------------------------------------
using ArgVector = char**;

struct ArgBuffer {
  ArgBuffer* next;
  void* buffer;
};

// The words gathered while building, in order.
struct ArgWord {
  ArgWord* next;
  char* word;
};
struct ArgWordList {
  ArgWord* head;
  ArgWord* tail;
};

// Longest response-file chunk: a longer line continues as further chunks.
constexpr int TOOLARGS_CHUNK = 599;
// Deepest nesting of response files.
constexpr int TOOLARGS_MAX_NEST = 3;

// Builds the vector: argv[0], the words of the environment variable envName
// (when given and set; split into words, quotes handled), then argv[1] ..
// argv[argc - 1] as they are; words beginning with '@' (in either) name
// response files whose words stand in their place. *count receives the word
// count (argv[0] included). Response-file and memory failures print their
// message on standard error and end the program with exit code 1.
ArgVector toolArgs_build(const char* envName, int argc, char** argv, int* count);

// Adds the words of one response file to the list (and *count). Used by the
// build; ends the program on failure as above.
void toolArgs_readResponseFile(const char* fileName, ArgWordList* words, int* count);

// Releases every buffer and record of the list (the vector included).
void toolArgs_free(ArgBuffer* buffers);

// The buffer list that stands behind the vector's null entry.
inline ArgBuffer* toolArgs_bufferList(ArgVector vector, int count) {
  return reinterpret_cast<ArgBuffer*>(vector[count + 1]);
}

// Prints "<title> <version>\n" on standard output, the version cut at its
// first '(' and then before its last '.' ("05.07.01.14 " gives "05.07.01");
// at most 79 characters of the version text are used.
void toolArgs_printBanner(const char* title, const char* versionText);

// Installs handler for the signal with the standard signal call; returns the
// previous handler.
using ToolSignalFunc = void (*)(int);
ToolSignalFunc toolArgs_setSignalHandler(int signalNumber, ToolSignalFunc handler);

// ---------------------------------------------------------------------------
// Console output: each wrapper formats into at most TOOLOUT_MAX characters
// (longer output is cut) and writes that text unchanged. Return the number of
// characters written.
// ---------------------------------------------------------------------------
constexpr int TOOLOUT_MAX = 399;
int toolOut_print(const char* format, ...) __attribute__((format(printf, 1, 2)));
int toolOut_printError(const char* format, ...) __attribute__((format(printf, 1, 2)));
int toolOut_printArgs(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// At the end of a program: flushes standard output and answers result, or,
// when the output could not be written whole, says so on standard error and
// answers 1 (or result when that already is an error).
int toolOut_finishStdout(int result);

// ---------------------------------------------------------------------------
// Signal module shared by the resource compiler and the linker.
// ---------------------------------------------------------------------------
// The program's fatal routine: prints the text as a fatal error and ends the
// program (it must not return).
using ToolFatalRoutine = void (*)(const char* text);

// Installs toolSignal_handler for interrupt, abort, illegal instruction,
// segment violation, termination and floating point, in this order, and
// remembers fatal for it.
void toolSignal_install(ToolFatalRoutine fatal);

// The handler (given the signal number of this platform): passes
// "Received signal %d. " with the signal's traditional number (interrupt 2,
// abort 22, illegal instruction 4, segment violation 11, termination 15), or
// "Floating point exception" for floating point, to the installed fatal
// routine. Ends the program with exit code 1 should the routine return.
void toolSignal_handler(int signalNumber);
