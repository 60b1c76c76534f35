// The state the pragmas set: header version word and title, the character
// translation table, the pending alias, the warning states and the
// switches nothing else reads.
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t RSCWARN_STACK_MAX = 10;
constexpr size_t RSCPRAGMA_IDENT_MAX = 65;

enum RscWarningId : int32_t {
  WARN_INCOMPATIBLE_POINTER_PARAMETERS,
  WARN_INCOMPATIBLE_POINTERS,
  WARN_INCOMPATIBLE_RETURN,
  WARN_UNDECLARED_FUNCTION,
  WARN_NO_ANSI_DECLARATION,
  WARN_NO_RETURN_STATEMENT,
  WARN_COUNT,
};

struct WarningState {
  int32_t value;  // 0 ignore, 1 warn, 2 error
  int32_t depth;
  int32_t stack[RSCWARN_STACK_MAX];
};

struct PragmaState {
  int32_t versionWord = 0;
  bool versionGiven = false;
  std::string title;  // the #pragma Ident argument, quotes included
  bool titleGiven = false;
  uint8_t translation[256] = {};
  bool translateOn = false;
  std::string pendingAlias;
  bool preserveTypedefs = false;
  bool yoqOnly = false;
  WarningState warnings[WARN_COUNT] = {{1, 0, {}}, {1, 0, {}}, {1, 0, {}}, {0, 0, {}}, {0, 0, {}}, {1, 0, {}}};
};
extern PragmaState rscComp_pragmas;

// A new compilation: every state back to its start.
void rscPragma_reset();

// Actions of the pragma words, each on the text after the word.
void rscPragma_version(const char* text);
void rscPragma_ident(const char* text);
void rscPragma_translate(const char* text);
void rscPragma_alias(const char* text);
void rscPragma_pointerToNative(const char* text);
void rscPragma_removeBuiltin(const char* text);
void rscPragma_preserveTypedefs(const char* text);
void rscPragma_warningState(const char* text, int32_t which);
// Actions of the data-property words.
void rscPragma_littleEndian(const char* text);
void rscPragma_bigEndian(const char* text);
void rscPragma_middleEndian();
void rscPragma_vaxdDoubles();
void rscPragma_alignment(const char* text, int32_t word);
void rscPragma_pushDataProps();
void rscPragma_popDataProps();

// Text after white space.
const char* rscPragma_skipSpace(const char* text);
