// The scanner: white space, names with their macro expansion and pasting,
// operators, the dispatch to the literal readers, and the parser's token
// interface (push-back, expect, skip to ';').
#include "rsccompiler/scanner.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "listing.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/tokens.h"
#include "scanner_internal.h"
#include "toollib/hooks.h"

namespace {

ScanState mainState;

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isNameStart(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(int c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

void allocateBuffer(TokenBuffer& buffer) {
  buffer.data = static_cast<char*>(std::malloc(RSCSCAN_TOKEN_STEP));
  if (!buffer.data) rscComp_fatalExit("Error extending token buffer.");
  buffer.size = RSCSCAN_TOKEN_STEP;
  buffer.length = 0;
  buffer.data[0] = '\0';
}

int32_t setToken(int32_t token) {
  rscScan_state->token = token;
  return token;
}

// Reads the rest of a name into the text; the character after it is put back.
void readName(TokenBuffer& text, int first) {
  rscScan_append(text, static_cast<char>(first));
  int c = rscPre_readChar();
  while (isNameChar(c)) {
    rscScan_append(text, static_cast<char>(c));
    c = rscPre_readChar();
  }
  rscScan_terminate(text);
  rscPre_unreadChar(c);
}

// Names joined by paste marks during an expansion: arguments bound now give
// their text (without leading white space), other names stay; the joined
// text is read next.
void paste() {
  ScanState* s = rscScan_state;
  std::string joined;
  std::string name(s->text.data, s->text.length);
  for (;;) {
    Symbol* symbol = rscScan_findSymbol(name.c_str());
    const char* argument = symbol ? rscPre_boundArgument(symbol) : nullptr;
    if (argument) {
      // The argument's text without the white space around it: only names
      // are pasted.
      while (isSpace(static_cast<unsigned char>(*argument))) ++argument;
      size_t length = std::strlen(argument);
      while (length > 0 && isSpace(static_cast<unsigned char>(argument[length - 1]))) --length;
      // A paste mark inside an argument (a byte 1 of the source) would paste
      // the same argument in again without end: it is dropped.
      for (size_t i = 0; i < length; ++i)
        if (argument[i] != RSCPRE_PASTE_MARK) joined += argument[i];
    } else {
      joined += name;
    }
    int c = rscPre_readChar();
    if (c != RSCPRE_PASTE_MARK) {
      rscPre_unreadChar(c);
      break;
    }
    c = rscPre_readChar();
    if (!isNameStart(c)) {
      toolHook_reportError("Incorrect use of ##.");
      rscPre_unreadChar(c);
      break;
    }
    s->text.length = 0;
    readName(s->text, c);
    name.assign(s->text.data, s->text.length);
  }
  rscPre_expandPaste(joined.data(), joined.size());
}

// A name: a keyword, an ordinary name, or a macro to expand (false: the
// expansion was started and scanning goes on).
bool scanName(int first, int32_t& token) {
  ScanState* s = rscScan_state;
  readName(s->text, first);
  if (s->conditionMode) {
    if (std::strcmp(s->text.data, "defined") == 0) {
      s->symbol = &rscScan_definedSymbol;
      token = TOK_PP_DEFINED;
      return true;
    }
    token = rscScan_lookup(s->text.data, TOK_IDENT);
    return true;
  }
  if (rscPre_inExpansion()) {
    int c = rscPre_readChar();
    rscPre_unreadChar(c);
    if (c == RSCPRE_PASTE_MARK) {
      paste();
      return false;
    }
  }
  token = rscScan_lookup(s->text.data, TOK_IDENT);
  if (s->symbol && s->symbol->macro) {
    if (MacroRecord* macro = rscPre_expandable(s->symbol)) {
      rscPre_expandMacro(macro);
      return false;
    }
  }
  return true;
}

// Reads c2 when it follows; true then.
bool follows(int c2) {
  int c = rscPre_readChar();
  if (c == c2) return true;
  rscPre_unreadChar(c);
  return false;
}

// An operator that may take '=' for a compound assignment.
int32_t assignable(int32_t op) {
  if (follows('=')) {
    rscScan_state->assignOp = op;
    return TOK_ASSIGN;
  }
  return op;
}

int32_t scanOperator(int c) {
  switch (c) {
    case '*': return assignable(TOK_STAR);
    case '+': return follows('+') ? TOK_INCREMENT : assignable(TOK_PLUS);
    case '-':
      if (follows('-')) return TOK_DECREMENT;
      if (follows('>')) return TOK_ARROW;
      return assignable(TOK_MINUS);
    case '/': return assignable(TOK_SLASH);
    case '(': return TOK_LPAREN;
    case ')': return TOK_RPAREN;
    case ';': return TOK_SEMICOLON;
    case ':': return follows(':') ? TOK_SCOPE : TOK_COLON;
    case '&': return follows('&') ? TOK_ANDAND : assignable(TOK_AMPERSAND);
    case '|': return follows('|') ? TOK_OROR : assignable(TOK_BAR);
    case '~': return TOK_TILDE;
    case '%': return assignable(TOK_PERCENT);
    case '<':
      if (follows('<')) return assignable(TOK_SHIFTLEFT);
      return follows('=') ? TOK_LESSEQUAL : TOK_LESS;
    case '>':
      if (follows('>')) return assignable(TOK_SHIFTRIGHT);
      return follows('=') ? TOK_GREATEREQUAL : TOK_GREATER;
    case '=': return follows('=') ? TOK_EQUAL : TOK_ASSIGN;
    case '!': return follows('=') ? TOK_NOTEQUAL : TOK_NOT;
    case '^': return assignable(TOK_CARET);
    case '?': return TOK_QUESTION;
    case ',': return TOK_COMMA;
    case '[': return TOK_LBRACKET;
    case ']': return TOK_RBRACKET;
    case '{': return TOK_LBRACE;
    case '}': return TOK_RBRACE;
    default: return 0;
  }
}

// '.', "..." or the invalid "..".
int32_t scanDots() {
  if (!follows('.')) return TOK_DOT;
  if (!follows('.')) toolHook_reportError("\"..\" is not valid.");
  return TOK_ELLIPSIS;
}

int32_t scanOne() {
  ScanState* s = rscScan_state;
  const bool listing = rscList_active();
  for (;;) {
    s->text.length = 0;
    s->text.data[0] = '\0';
    s->assignOp = 0;
    s->symbol = nullptr;
    int c = rscPre_readChar();
    while (isSpace(c) || c == RSCPRE_BOUNDARY) {
      if (listing) rscList_echoChar(c);
      c = rscPre_readChar();
    }
    s->tokenLine = rscComp_position.line;
    if (c == -1) return TOK_EOF;
    if (isNameStart(c)) {
      int32_t token;
      if (scanName(c, token)) return token;
      continue;
    }
    if (c >= '0' && c <= '9') return rscScan_readNumber(c);
    switch (c) {
      case '"': return rscScan_readString();
      case '\'': return rscScan_readCharConst();
      case '.': {
        int n = rscPre_readChar();
        rscPre_unreadChar(n);
        if (n >= '0' && n <= '9') return rscScan_readNumber(c);
        return scanDots();
      }
      case '/': {
        int n = rscPre_readChar();
        if (n == '*') {
          if (listing) rscList_echoText("/*", 2);
          rscScan_skipBlockComment();
          continue;
        }
        if (n == '/') {
          if (listing) rscList_echoText("//", 2);
          rscScan_skipLineComment();
          continue;
        }
        rscPre_unreadChar(n);
        return assignable(TOK_SLASH);
      }
      case RSCPRE_PASTE_MARK:
        toolHook_reportError("Incorrect use of ##.");
        return TOK_PASTE;
      case '#':
        if (follows('#')) {
          toolHook_reportError("Incorrect use of ##.");
          return TOK_PASTE;
        }
        break;
      default:
        if (int32_t op = scanOperator(c)) return op;
        break;
    }
    rscComp_errorf("illegal character '%c' (%d)", static_cast<char>(c ? c : ' '), c);
  }
}

}  // namespace

ScanState* rscScan_state = &mainState;

void rscScan_appendSlow(TokenBuffer& buffer, char c) {
  if (buffer.size > RSCSCAN_TOKEN_MAX) rscComp_fatalExit("token buffer overflow");
  char* grown = static_cast<char*>(std::realloc(buffer.data, buffer.size + RSCSCAN_TOKEN_STEP));
  if (!grown) rscComp_fatalExit("Error extending token buffer.");
  buffer.data = grown;
  buffer.size += RSCSCAN_TOKEN_STEP;
  buffer.data[buffer.length++] = c;
}

void rscScan_init() {
  rscScan_state = &mainState;
  std::free(mainState.text.data);
  mainState = ScanState{};
  allocateBuffer(mainState.text);
}

void rscScan_freeBuffers() {
  // A fatal error inside a #if evaluation leaves its states behind.
  for (ScanState* s = rscScan_state; s && s != &mainState; s = s->outer) std::free(s->text.data);
  rscScan_state = &mainState;
  std::free(mainState.text.data);
  mainState.text = TokenBuffer{};
}

int32_t rscScan_lookup(const char* name, int32_t token) {
  Symbol* symbol = rscScan_symbolFor(name, token);
  rscScan_state->symbol = symbol;
  return symbol ? symbol->token : TOK_IDENT;
}

int32_t rscScan_nextToken() {
  ScanState* s = rscScan_state;
  if (s->hasPushed) {
    s->hasPushed = false;
    s->token = s->pushedToken;
    s->symbol = s->pushedSymbol;
    s->assignOp = s->pushedAssignOp;
    return s->token;
  }
  const int32_t token = setToken(scanOne());
  if (rscList_active()) {
    if (token != TOK_EOF) rscList_echoToken(token, s->assignOp, s->text.data, s->text.length);
    if (!s->trailingSpace.empty()) rscList_echoText(s->trailingSpace.data(), s->trailingSpace.size());
  }
  s->trailingSpace.clear();
  return token;
}

void rscScan_pushBack(int32_t token, Symbol* symbol) {
  ScanState* s = rscScan_state;
  s->pushedToken = s->token;
  s->pushedSymbol = s->symbol;
  s->pushedAssignOp = s->assignOp;
  s->hasPushed = true;
  s->token = token;
  s->symbol = symbol;
  s->assignOp = 0;
}

int rscScan_expect(int32_t token) {
  ScanState* s = rscScan_state;
  if (s->token == TOK_EOF) rscComp_fatalExit("unexpected end of file");
  if (s->token == token) {
    rscScan_nextToken();
    return 0;
  }
  rscComp_errorSeveref("expected %s, got %s", rscScan_tokenName(token), rscScan_tokenName(s->token));
  if (s->token != TOK_RBRACE && s->token != TOK_SEMICOLON) rscScan_nextToken();
  return 1;
}

void rscScan_skipStatement() {
  while (rscScan_state->token != TOK_SEMICOLON && rscScan_state->token != TOK_EOF) rscScan_nextToken();
}

int32_t rscScan_withConditionState(int32_t (*fn)(void*), void* arg) {
  ScanState* outer = rscScan_state;
  ScanState state{};
  allocateBuffer(state.text);
  state.conditionMode = true;
  state.outer = outer;
  rscScan_state = &state;
  const int32_t result = fn(arg);
  rscScan_state = outer;
  std::free(state.text.data);
  return result;
}
