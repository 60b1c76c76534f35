// The literal tokens of the scanner: numbers with their error checks,
// string constants (adjacent ones joined), character constants, comments.
#include <cstdio>

#include "listing.h"
#include "multibyte.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/tokens.h"
#include "scanner_internal.h"
#include "toollib/args.h"
#include "toollib/hooks.h"

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isHexDigit(int c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isNameChar(int c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

TokenBuffer& text() { return rscScan_state->text; }

// Appends c and reads the next character.
int take(int c) {
  rscScan_append(text(), static_cast<char>(c));
  return rscPre_readChar();
}

// A quoted text up to the closing quote (a backslash takes the next
// character unread). False when a newline or the end of input cut it off.
bool readQuoted(int quote) {
  int previous = 0;
  for (;;) {
    int c = rscPre_readChar();
    if (c == RSCPRE_BOUNDARY) continue;
    if (c == -1 || c == '\n') {
      rscPre_unreadChar(c);
      return false;
    }
    if (c == quote && !rscMb_isLeadByte(previous)) return true;
    rscScan_append(text(), static_cast<char>(c));
    previous = c;
    if (c == '\\') {
      int n = rscPre_readChar();
      if (n == -1) {
        rscPre_unreadChar(n);
        return false;
      }
      if (n == RSCPRE_BOUNDARY) continue;
      rscScan_append(text(), static_cast<char>(n));
      previous = n;
    }
  }
}

}  // namespace

int32_t rscScan_readNumber(int first) {
  bool hex = false, isFloat = false, badHex = false, octal89 = false, noExponent = false, leftover = false;
  bool suffixL = false, suffixU = false;
  int c = take(first);
  if (first == '.') {
    isFloat = true;
    while (isDigit(c)) c = take(c);
  } else if (first == '0' && (c == 'x' || c == 'X')) {
    hex = true;
    c = take(c);
    int digits = 0;
    for (; isHexDigit(c); ++digits) c = take(c);
    badHex = digits == 0;
  } else {
    const bool octal = first == '0';
    for (; isDigit(c); c = take(c)) octal89 = octal89 || (octal && (c == '8' || c == '9'));
    if (c == '.') {
      isFloat = true;
      c = take(c);
      while (isDigit(c)) c = take(c);
    }
  }
  if (!hex && (c == 'e' || c == 'E')) {
    isFloat = true;
    c = take(c);
    if (c == '+' || c == '-') c = take(c);
    noExponent = !isDigit(c);
    while (isDigit(c)) c = take(c);
  }
  for (;;) {
    if ((c == 'l' || c == 'L') && !suffixL) suffixL = true;
    else if ((c == 'u' || c == 'U') && !suffixU) suffixU = true;
    else break;
    c = take(c);
  }
  while (isNameChar(c)) {
    leftover = true;
    c = take(c);
  }
  rscScan_terminate(text());
  rscPre_unreadChar(c);

  if (hex && (badHex || leftover)) toolHook_reportError("bad hex constant");
  else if (octal89 && !isFloat) toolHook_reportError("8 or 9 in octal constant");
  else if (noExponent) toolHook_reportError("bad floating point constant: exponent expected");
  else if (leftover) toolHook_reportError("bad numeric constant");
  else if (isFloat && (suffixL || suffixU)) toolHook_reportError("bad floating point constant");

  if (isFloat) return TOK_FLOATCONST;
  if (suffixL && suffixU) return TOK_LONGCONST_UL;
  if (suffixL) return TOK_LONGCONST_L;
  if (suffixU) return TOK_LONGCONST_U;
  return TOK_LONGCONST;
}

int32_t rscScan_readString() {
  ScanState* s = rscScan_state;
  for (;;) {
    if (!readQuoted('"')) {
      toolHook_reportError("unterminated string constant");
      break;
    }
    // Another string after white space continues this one.
    std::string& space = s->trailingSpace;
    space.clear();
    int c = rscPre_readChar();
    while (isSpace(c) || c == RSCPRE_BOUNDARY) {
      if (c != RSCPRE_BOUNDARY) space += static_cast<char>(c);
      c = rscPre_readChar();
    }
    if (c != '"') {
      rscPre_unreadChar(c);
      break;
    }
  }
  rscScan_terminate(text());
  return TOK_STRINGCONST;
}

int32_t rscScan_readCharConst() {
  if (!readQuoted('\'')) toolHook_reportError("unterminated character constant");
  rscScan_terminate(text());
  return TOK_CHARCONST;
}

void rscScan_skipBlockComment() {
  const bool listing = rscList_active();
  const char* fileName = rscComp_position.fileName;
  const int32_t line = rscComp_position.line;
  rscPre_setInComment(true);
  int previous = 0;
  for (;;) {
    int c = rscPre_readChar();
    if (c == RSCPRE_BOUNDARY) continue;
    if (c == -1) {
      toolOut_print("%s %d: unterminated comment\n", fileName ? fileName : "", static_cast<int>(line));
      break;
    }
    if (listing) rscList_echoChar(c);
    if (previous == '*' && c == '/') break;
    previous = c;
  }
  rscPre_setInComment(false);
}

void rscScan_skipLineComment() {
  const bool listing = rscList_active();
  for (;;) {
    int c = rscPre_readChar();
    if (c == RSCPRE_BOUNDARY) continue;
    if (c == -1 || c == '\n') {
      rscPre_unreadChar(c);
      return;
    }
    if (listing) rscList_echoChar(c);
  }
}
