// Directive lines: collecting the line (comments removed, strings kept),
// finding the directive word and running its action; #line, #error and the
// words that do nothing.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "preproc_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/pools.h"
#include "rsccompiler/pragma.h"
#include "toollib/hooks.h"

namespace {

PreprocessorState& pre = rscPre_state;

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }

// Collects the directive line into pre.directive: inside double quotes
// nothing is interpreted; a /* comment becomes a blank; a // comment ends
// the line; trailing white space is removed.
void collectLine() {
  std::string& t = pre.directive;
  t.clear();
  bool inQuotes = false;
  for (;;) {
    int c = rscPre_fileChar();
    if (c == -1 || c == '\n') break;
    if (inQuotes) {
      if (c == '"') inQuotes = false;
      t += static_cast<char>(c);
      continue;
    }
    if (c == '"') {
      inQuotes = true;
    } else if (c == '/') {
      int n = rscPre_fileChar();
      if (n == '*') {
        int prev = 0;
        for (;;) {
          int d = rscPre_fileChar();
          if (d == -1) {
            toolHook_reportError("End of file encountered in a comment");
            break;
          }
          if (prev == '*' && d == '/') break;
          prev = d;
        }
        t += ' ';
        continue;
      }
      if (n == '/') {
        int d;
        do d = rscPre_fileChar();
        while (d != -1 && d != '\n');
        break;
      }
      if (n != -1) pre.logicalAhead = n;
    }
    t += static_cast<char>(c);
  }
  while (!t.empty() && (isSpace(static_cast<unsigned char>(t.back())))) t.pop_back();
}

// #line <number> ["file"]
void lineDirective(const char* args, int32_t& lineAfter) {
  const char* p = args;
  if (!std::isdigit(static_cast<unsigned char>(*p))) {
    toolHook_reportError("bad #line syntax");
    return;
  }
  int64_t number = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    if (number < INT32_MAX) number = number * 10 + (*p - '0');
    ++p;
  }
  if (number > INT32_MAX) number = INT32_MAX;
  while (isSpace(static_cast<unsigned char>(*p))) ++p;
  if (*p) {
    const char* close = (*p == '"') ? std::strchr(p + 1, '"') : nullptr;
    if (!close) {
      toolHook_reportError("bad #line syntax");
      return;
    }
    rscComp_position.fileName = rscComp_copyTextN(p + 1, static_cast<size_t>(close - p - 1));
  }
  lineAfter = static_cast<int32_t>(number);
  rscComp_position.line = lineAfter;
  rscPre_listingLine();
}

}  // namespace

void rscPre_directive() {
  // The line has been counted once it is read; messages of the directive
  // carry the line the directive stands on.
  const int32_t directiveLine = rscComp_position.line;
  collectLine();
  int32_t lineAfter = rscComp_position.line;
  rscComp_position.line = directiveLine;

  std::string text = pre.directive;
  const char* p = text.c_str();
  while (isSpace(static_cast<unsigned char>(*p))) ++p;
  const char* wordStart = p;
  while (*p && !isSpace(static_cast<unsigned char>(*p))) ++p;
  const std::string word(wordStart, static_cast<size_t>(p - wordStart));
  while (isSpace(static_cast<unsigned char>(*p))) ++p;
  const char* args = p;

  if (word.empty() || word == "endif" || word == "ident") {
    // nothing to do
  } else if (word == "include" || word == "import") {
    if (rscPre_includeDirective(args, lineAfter)) return;
  } else if (word == "define") {
    rscPre_defineDirective(args);
  } else if (word == "undef") {
    rscPre_undefDirective(args);
  } else if (word == "if") {
    if (rscPre_evalCondition(args) == 0) {
      rscComp_position.line = lineAfter;
      rscPre_skipLines(true);
      return;
    }
  } else if (word == "ifdef" || word == "ifndef") {
    Symbol* symbol = *args ? rscScan_findSymbol(args) : nullptr;
    const bool defined = symbol && symbol->macro;
    if (defined != (word == "ifdef")) {
      rscComp_position.line = lineAfter;
      rscPre_skipLines(true);
      return;
    }
  } else if (word == "else" || word == "elif") {
    rscComp_position.line = lineAfter;
    rscPre_skipLines(false);
    return;
  } else if (word == "line") {
    lineDirective(args, lineAfter);
  } else if (word == "pragma") {
    rscPragma_execute(args);
  } else if (word == "error") {
    toolHook_reportError(args);
  } else {
    rscComp_errorf("bad preprocessor command '%s'", word.c_str());
  }
  rscComp_position.line = lineAfter;
}
