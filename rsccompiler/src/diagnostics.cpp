// Warnings, errors with the statement error levels and the error limit, and
// the message formats (YOQTOOLS_ERROR, YOQTOOLS_WARN).
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "toollib/args.h"
#include "toollib/hooks.h"

SourcePosition rscComp_position = {nullptr, 0};
DiagnosticState rscComp_diag = {0, false, 0, 0};

namespace {

constexpr const char* kDefaultErrorFormat = "%s(%d): %s";
constexpr const char* kDefaultWarningFormat = "%s(%d) : warning: %s";
constexpr size_t kTextMax = 400;

struct MessageFormats {
  bool errorRead = false;
  bool warningRead = false;
  std::string error;
  std::string warning;
};
MessageFormats formats;

// A format from the environment is used only when its conversions are
// exactly a text, a number and a text, in this order (flags, width and
// precision allowed; "%%" is a plain percent sign). Anything else would make
// printf read arguments that are not there.
bool formatFits(const char* format) {
  static const char kExpected[] = {'s', 'd', 's'};
  size_t seen = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::string_view("-+ #0").find(*p) != std::string_view::npos) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    char conversion = *p == 'i' ? 'd' : *p;
    if (seen >= 3 || conversion != kExpected[seen]) return false;
    ++seen;
    if (!*p) return false;
  }
  return seen == 3;
}

const char* formatFrom(const char* variable, const char* fallback, bool& read, std::string& kept) {
  if (!read) {
    const char* value = std::getenv(variable);
    kept = (value && formatFits(value)) ? value : fallback;
    read = true;
  }
  return kept.c_str();
}

void endProgressLine() {
  if (rscComp_options.verbose && rscComp_diag.progressMarks) toolOut_print("\n");
  rscComp_diag.progressMarks = 0;
}

const char* currentName() { return rscComp_position.fileName ? rscComp_position.fileName : "quarc"; }

void printMessage(const char* format, int32_t line, const char* text) {
  std::string full = format;
  full += "\n";
  toolOut_print(full.c_str(), currentName(), static_cast<int>(line), text);
}

}  // namespace

void toolHook_reportError(const char* text) {
  const int32_t taken = rscComp_diag.errorCount++;
  if (taken > RSCDIAG_ERROR_LIMIT) rscComp_fatalExit("Exceeded limit for errors.");
  const char* format = formatFrom("YOQTOOLS_ERROR", kDefaultErrorFormat, formats.errorRead, formats.error);
  rscComp_diag.errorFlag = true;
  endProgressLine();
  printMessage(format, rscComp_position.line, text);
}

void rscComp_errorMinor(const char* text) {
  if (rscComp_diag.statementLevel != 0) return;
  rscComp_diag.statementLevel = 1;
  toolHook_reportError(text);
}

void rscComp_errorMajor(const char* text) {
  if (rscComp_diag.statementLevel == 3) return;
  rscComp_diag.statementLevel = 2;
  toolHook_reportError(text);
}

void rscComp_errorSevere(const char* text) {
  rscComp_diag.statementLevel = 3;
  toolHook_reportError(text);
}

void rscComp_resetStatementLevel() { rscComp_diag.statementLevel = 0; }

void rscComp_warning(const char* text, int32_t line) {
  if (rscComp_diag.statementLevel != 0) return;
  const char* format =
      formatFrom("YOQTOOLS_WARN", kDefaultWarningFormat, formats.warningRead, formats.warning);
  endProgressLine();
  printMessage(format, line, text);
}

void rscComp_warnOrError(const char* text, int32_t line, int32_t state) {
  if (state == 1) rscComp_warning(text, line);
  else if (state == 2) rscComp_errorMajor(text);
}

namespace {
std::string formatted(const char* format, va_list args) {
  char text[kTextMax];
  std::vsnprintf(text, sizeof text, format, args);
  return text;
}
}  // namespace

void rscComp_errorf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  toolHook_reportError(text.c_str());
}

void rscComp_errorSeveref(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  rscComp_errorSevere(text.c_str());
}

void rscComp_warningf(int32_t line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  rscComp_warning(text.c_str(), line);
}

void rscComp_fatalf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatted(format, args);
  va_end(args);
  rscComp_fatalExit(text.c_str());
}

void rscComp_resetDiagnostics() {
  formats = MessageFormats{};
  rscComp_diag = DiagnosticState{0, false, 0, 0};
}
