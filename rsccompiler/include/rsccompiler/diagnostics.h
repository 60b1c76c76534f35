// The compiler's diagnostics: warnings, errors with the per-statement
// suppression of follow-on errors and the error limit, fatal errors, and the
// single way out of the program.
#pragma once
#include <cstdint>

// Where the compiler is reading: the current file name and line, kept up to
// date by the preprocessor and printed by every message.
struct SourcePosition {
  const char* fileName;
  int32_t line;
};
extern SourcePosition rscComp_position;

// Diagnostic state.
constexpr int32_t RSCDIAG_ERROR_LIMIT = 50;
struct DiagnosticState {
  int32_t errorCount;
  bool errorFlag;        // set by every error and fatal error
  int32_t statementLevel;  // 0 to 3
  int32_t progressMarks;   // "#" marks printed by -v on the current line
};
extern DiagnosticState rscComp_diag;

// Level 1: reported only as the first error of a statement.
void rscComp_errorMinor(const char* text);
// Level 2: reported unless a level-3 error was reported in the statement.
void rscComp_errorMajor(const char* text);
// Level 3: always reported.
void rscComp_errorSevere(const char* text);
// Resets the statement error level (start of a top-level item, struct
// member or resource definition).
void rscComp_resetStatementLevel();
// A warning for the given line; suppressed after any error of the statement.
void rscComp_warning(const char* text, int32_t line);
// State 1: a warning; state 2: a level-2 error; otherwise nothing.
void rscComp_warnOrError(const char* text, int32_t line, int32_t state);
// Formatting front ends of the above: the text is formatted into a bounded
// buffer first.
void rscComp_errorf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void rscComp_errorSeveref(const char* format, ...) __attribute__((format(printf, 1, 2)));
void rscComp_warningf(int32_t line, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A fatal error: printed on standard error, the output file deleted,
// everything released, exit code 1. Never returns.
[[noreturn]] void rscComp_fatalExit(const char* text);
[[noreturn]] void rscComp_fatalf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Releases everything the compilation holds (input, pools, symbol table,
// token buffers, arena, dump streams); safe to call more than once.
void rscComp_release();
// Releases everything and ends the process with the code.
[[noreturn]] void rscComp_exit(int code);
// For test harnesses that run many compilations in one process: called by
// rscComp_exit after the release instead of ending the process; it must not
// return (null restores the normal end).
using RscExitHandler = void (*)(int code);
void rscComp_setExitHandler(RscExitHandler handler);

// The async-signal-safe fatal routine handed to the signal module: writes
// the fatal line with write(2), unlinks the output file and calls _exit(1).
void rscComp_signalFatal(const char* text);

// Forgets the message formats and the diagnostic state (a new compilation).
void rscComp_resetDiagnostics();
