// Conditionals: skipping the lines of a false branch, and the value of a
// #if expression, whose names stand for the values of their macro bodies.
#include <cctype>
#include <cstring>
#include <string>

#include "if_evaluator.h"
#include "preproc_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/scanner.h"
#include "toollib/hooks.h"

namespace {

PreprocessorState& pre = rscPre_state;
constexpr int32_t kConditionNestingMax = 200;

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r'; }

// Reads one raw line (continuations joined); false at the end of the file
// before any character.
bool readRawLine(std::string& line) {
  line.clear();
  int c = rscPre_fileChar();
  if (c == -1) return false;
  while (c != -1 && c != '\n') {
    line += static_cast<char>(c);
    c = rscPre_fileChar();
  }
  return true;
}

bool startsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int32_t evaluateCurrent(void*) {
  rscScan_nextToken();
  return rscIf_evaluate();
}

}  // namespace

void rscPre_skipLines(bool lookForElse) {
  int32_t depth = 0;
  std::string line;
  for (;;) {
    const int32_t lineNumber = rscComp_position.line;
    if (!readRawLine(line)) rscComp_fatalExit("unexpected end of file");
    const char* p = line.c_str();
    while (isBlank(static_cast<unsigned char>(*p))) ++p;
    if (*p != '#') continue;
    ++p;
    while (isBlank(static_cast<unsigned char>(*p))) ++p;
    if (startsWith(p, "if")) {
      ++depth;
    } else if (startsWith(p, "endif")) {
      if (--depth < 0) break;
    } else if (lookForElse && depth == 0) {
      if (startsWith(p, "else")) break;
      if (startsWith(p, "elif")) {
        const int32_t after = rscComp_position.line;
        rscComp_position.line = lineNumber;
        const int32_t value = rscPre_evalCondition(p + 4);
        rscComp_position.line = after;
        if (value != 0) break;
      }
    }
  }
  pre.atLineStart = true;
}

int32_t rscPre_evalCondition(const char* text) {
  // Macro bodies evaluated inside bodies nest on the stack: keep them bounded.
  int32_t& nesting = pre.conditionNesting;
  if (nesting >= kConditionNestingMax) {
    rscComp_errorSevere("#if expression nested too deeply");
    return 0;
  }
  ++nesting;
  const int savedPushback = pre.pushback;
  pre.pushback = RSCPRE_NONE;
  ConditionSource source{text, pre.condition};
  pre.condition = &source;
  const int32_t value = rscScan_withConditionState(evaluateCurrent, nullptr);
  pre.condition = source.below;
  pre.pushback = savedPushback;
  --nesting;
  return value;
}

int32_t rscPre_isDefined(const Symbol* symbol) { return symbol && symbol->macro ? 1 : 0; }

int32_t rscPre_nameValue(Symbol* symbol) {
  MacroRecord* record = symbol ? symbol->macro : nullptr;
  while (record && record->level != 0) record = record->next;
  if (!record) return 0;
  if (record->params && *record->params) {
    rscComp_errorSevere("expansion of macro arguments not allowed here.");
    return 0;
  }
  // A macro met again inside its own body (#define X X+1) counts as 0
  // instead of being evaluated without end.
  if (record->flags & RSCMACRO_EVALUATING) return 0;
  rscPre_refreshFixed(record);
  const char* body = record->body;
  while (isBlank(static_cast<unsigned char>(*body))) ++body;
  if (!*body) return 0;
  record->flags |= RSCMACRO_EVALUATING;
  const int32_t value = rscPre_evalCondition(record->body);
  record->flags &= ~RSCMACRO_EVALUATING;
  return value;
}
