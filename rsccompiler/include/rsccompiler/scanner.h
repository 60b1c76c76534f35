// The scanner: tokens of the resource description language from the
// character stream of the preprocessor, with one token of push-back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "rsccompiler/symbols.h"

// The token buffer starts at 2000 bytes and grows by 2000; once it is larger
// than RSCSCAN_TOKEN_MAX and full, the fatal "token buffer overflow".
constexpr size_t RSCSCAN_TOKEN_STEP = 2000;
constexpr size_t RSCSCAN_TOKEN_MAX = 200000;

struct TokenBuffer {
  char* data;
  size_t size;
  size_t length;
};

struct ScanState {
  int32_t token;          // current token code
  Symbol* symbol;         // symbol of the last name scanned
  int32_t assignOp;       // for '=': the operator of a compound assignment, or 0
  TokenBuffer text;       // text of the current token (no quotes for strings and characters)
  bool hasPushed;         // a token waits to be read next
  int32_t pushedToken;
  Symbol* pushedSymbol;
  int32_t pushedAssignOp;
  bool conditionMode;     // reading a #if expression: `defined` known, no expansion
  ScanState* outer;       // the state a #if evaluation interrupted
  int32_t tokenLine;      // the line the current token began on
  std::string trailingSpace;  // white space read after a string, echoed after it by -p
};

// The active scanner state (the #if evaluation runs a state of its own).
extern ScanState* rscScan_state;

// The main state and its token buffer (the buffer is freed at exit).
void rscScan_init();
void rscScan_freeBuffers();

// Finds or creates the symbol of a name, makes it the current symbol and
// returns its token code.
int32_t rscScan_lookup(const char* name, int32_t token);
// Advances to the next token (the pushed-back one first); returns its code.
int32_t rscScan_nextToken();
// Makes token (with symbol) current and keeps the current one to be read next.
void rscScan_pushBack(int32_t token, Symbol* symbol);
// 0 when the current token is token (the next one is read); otherwise the
// level-3 error "expected %s, got %s", the current token skipped unless it
// is '}' or ';', and 1. At the end of input the fatal "unexpected end of file".
int rscScan_expect(int32_t token);
// Skips tokens up to (not including) the next ';' or the end of input.
void rscScan_skipStatement();

// Text of the current token and its length.
inline const char* rscScan_text() { return rscScan_state->text.data; }
inline size_t rscScan_textLength() { return rscScan_state->text.length; }

// Runs fn with a fresh scanner state in condition mode (the caller's state,
// push-back and token text untouched) and returns its result.
int32_t rscScan_withConditionState(int32_t (*fn)(void*), void* arg);
