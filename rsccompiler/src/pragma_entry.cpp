// The pragma entry: the word of a #pragma line resolved by prefix against
// the pragma words, the data-property words and the platform names, in this
// order, and the row's action called with the rest of the line.
#include <cstring>
#include <string>

#include "pragma_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "rsccompiler/pragma.h"
#include "toollib/platform.h"

PragmaState rscComp_pragmas;

namespace {

using Action = void (*)(const char* rest, int32_t arg);

struct PragmaRow {
  const char* name;
  Action action;
  int32_t arg;
};

void none(const char*, int32_t) {}
void version(const char* t, int32_t) { rscPragma_version(t); }
void ident(const char* t, int32_t) { rscPragma_ident(t); }
void translate(const char* t, int32_t) { rscPragma_translate(t); }
void alias(const char* t, int32_t) { rscPragma_alias(t); }
void pointerToNative(const char* t, int32_t) { rscPragma_pointerToNative(t); }
void yoqOnly(const char*, int32_t on) { rscComp_pragmas.yoqOnly = on != 0; }
void removeBlt(const char* t, int32_t) { rscPragma_removeBuiltin(t); }
void suppressReq(const char*, int32_t) { rscComp_options.emitReqMacros = false; }
void warningState(const char* t, int32_t which) { rscPragma_warningState(t, which); }
void preserve(const char* t, int32_t) { rscPragma_preserveTypedefs(t); }

const PragmaRow kPragmaWords[] = {
    {"zelWarningsOn", none, 0}, {"zelWarningsOff", none, 0}, {"noAnsiDeclOn", none, 0},
    {"noAnsiDeclOff", none, 0}, {"noDeclOn", none, 0}, {"noDeclOff", none, 0}, {"resourceID", none, 0},
    {"Version", version, 0}, {"Ident", ident, 0}, {"translate", translate, 0}, {"alias", alias, 0},
    {"pointerToNative", pointerToNative, 0}, {"yoqOnlyOn", yoqOnly, 1}, {"yoqOnlyOff", yoqOnly, 0},
    {"removeBlt", removeBlt, 0}, {"unsignedDivide", none, 0}, {"options", none, 0},
    {"suppressREQCmds", suppressReq, 0}, {"dumpOzelInterface", none, 0},
    {"incompatiblePointerParameters", warningState, WARN_INCOMPATIBLE_POINTER_PARAMETERS},
    {"incompatiblePointers", warningState, WARN_INCOMPATIBLE_POINTERS},
    {"incompatibleReturn", warningState, WARN_INCOMPATIBLE_RETURN},
    {"undeclaredFunction", warningState, WARN_UNDECLARED_FUNCTION},
    {"noAnsiDeclaration", warningState, WARN_NO_ANSI_DECLARATION},
    {"noReturnStatement", warningState, WARN_NO_RETURN_STATEMENT},
    {"preserve50Typedefs", preserve, 0},
};

void littleEndian(const char* t, int32_t) { rscPragma_littleEndian(t); }
void bigEndian(const char* t, int32_t) { rscPragma_bigEndian(t); }
void alignment(const char* t, int32_t word) { rscPragma_alignment(t, word); }
void push(const char*, int32_t) { rscPragma_pushDataProps(); }
void pop(const char*, int32_t) { rscPragma_popDataProps(); }
void middleEndian(const char*, int32_t) { rscPragma_middleEndian(); }
void vaxdDoubles(const char*, int32_t) { rscPragma_vaxdDoubles(); }

const PragmaRow kDataWords[] = {
    {"littleEndian", littleEndian, 0}, {"middleEndian", middleEndian, 0}, {"bigEndian", bigEndian, 0},
    {"vaxdDoubles", vaxdDoubles, 0},   {"charAlign", alignment, 0},       {"shortAlign", alignment, 1},
    {"longAlign", alignment, 2},       {"intAlign", alignment, 3},        {"floatAlign", alignment, 4},
    {"doubleAlign", alignment, 5},     {"pushDataProps", push, 0},        {"popDataProps", pop, 0},
};

bool startsWith(const char* name, const std::string& word) { return std::strncmp(name, word.c_str(), word.size()) == 0; }

template <size_t N>
bool run(const PragmaRow (&rows)[N], const std::string& word, const char* rest) {
  for (const PragmaRow& row : rows) {
    if (startsWith(row.name, word)) {
      row.action(rest, row.arg);
      return true;
    }
  }
  return false;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

const char* rscPragma_skipSpace(const char* text) {
  while (*text && isSpace(*text)) ++text;
  return text;
}

void rscPragma_execute(const char* text) {
  text = rscPragma_skipSpace(text);
  if (!*text) return;
  const char* end = text;
  while (*end && !isSpace(*end)) ++end;
  const std::string word(text, end);
  if (run(kPragmaWords, word, end) || run(kDataWords, word, end)) return;
  for (const PlatformEntry* e = dataConv_platformTable; e->name; ++e) {
    if (startsWith(e->name, word)) {
      e->action(end, e->descriptor);
      return;
    }
  }
  rscComp_warning("pragma not recognized.", rscComp_position.line);
}

void rscPragma_reset() { rscComp_pragmas = PragmaState{}; }
