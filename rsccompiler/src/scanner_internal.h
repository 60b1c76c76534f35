// What the parts of the scanner share: the token buffer and the readers of
// the literal tokens.
#pragma once
#include <cstdint>

#include "rsccompiler/scanner.h"

// Appends one byte to the current token's text (grows the buffer; the fatal
// "token buffer overflow" past its limit).
void rscScan_appendSlow(TokenBuffer& buffer, char c);
inline void rscScan_append(TokenBuffer& buffer, char c) {
  if (buffer.length + 1 >= buffer.size) rscScan_appendSlow(buffer, c);
  else buffer.data[buffer.length++] = c;
}
inline void rscScan_terminate(TokenBuffer& buffer) { buffer.data[buffer.length] = '\0'; }

// Each starts after the first character (already in the text for numbers).
int32_t rscScan_readNumber(int first);
int32_t rscScan_readString();
int32_t rscScan_readCharConst();
// A /* comment (the "/*" read); reports a comment open at the end of input.
void rscScan_skipBlockComment();
// A // comment up to (not including) the newline.
void rscScan_skipLineComment();
