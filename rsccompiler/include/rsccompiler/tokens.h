// Token codes of the resource description language and their printed names.
#pragma once
#include <cstdint>

enum RscToken : int32_t {
  TOK_EOF = -1,
  // Base type keywords.
  TOK_CHAR = 1, TOK_SHORT, TOK_INT, TOK_LONG, TOK_FLOAT, TOK_DOUBLE,
  // Keywords 13 to 39.
  TOK_REGISTER = 13, TOK_FAR, TOK_NEAR, TOK_CMDNUMBER, TOK_VOID, TOK_STRUCT, TOK_UNION, TOK_ENUM,
  TOK_UNSIGNED, TOK_RESOURCECLASS, TOK_TYPEDEF, TOK_EXTENDEDATTRIBUTES, TOK_OFFSETOF, TOK_EXTERN,
  TOK_GOTO, TOK_RETURN, TOK_SIZEOF, TOK_BREAK, TOK_CONTINUE, TOK_IF, TOK_ELSE, TOK_FOR, TOK_DO,
  TOK_WHILE, TOK_SWITCH, TOK_CASE, TOK_DEFAULT,
  // Operators 40 to 77.
  TOK_STAR = 40, TOK_PLUS, TOK_MINUS, TOK_SLASH, TOK_LPAREN, TOK_RPAREN, TOK_SEMICOLON, TOK_COLON,
  TOK_INCREMENT, TOK_DECREMENT, TOK_AMPERSAND, TOK_ANDAND, TOK_BAR, TOK_OROR, TOK_TILDE,
  TOK_PERCENT, TOK_SHIFTLEFT, TOK_SHIFTRIGHT, TOK_LESSEQUAL, TOK_GREATEREQUAL, TOK_LESS,
  TOK_GREATER, TOK_EQUAL, TOK_NOTEQUAL, TOK_ASSIGN, TOK_NOT, TOK_CARET, TOK_QUESTION, TOK_COMMA,
  TOK_LBRACKET, TOK_RBRACKET, TOK_DOT, TOK_ARROW, TOK_LBRACE, TOK_RBRACE, TOK_ELLIPSIS,
  TOK_SCOPE, TOK_PASTE,
  // Token classes.
  TOK_ERROR = 78, TOK_IDENT, TOK_STRINGCONST, TOK_CHARCONST, TOK_SHORTCONST, TOK_LONGCONST,
  TOK_NUMBER, TOK_FLOATCONST = 86, TOK_CNVTYPE, TOK_PP_DEFINED, TOK_SAVE_LEFT,
  TOK_NATIVECODE = 99,
  // Integer constants with the suffixes L, U, and both.
  TOK_LONGCONST_L = 100, TOK_LONGCONST_U, TOK_LONGCONST_UL,
  // The '@' keywords (never scanned: '@' is an illegal character).
  TOK_AT_INTERFACE = 103, TOK_AT_IMPLEMENTATION, TOK_AT_PUBLIC, TOK_AT_DEFS, TOK_AT_IMPLEMENTEDAS,
  TOK_AT_END,
};

// Highest token code.
constexpr int32_t TOK_LAST = TOK_AT_END;

// The name diagnostics print for a token code ("comma" for ',', "LONGCONST"
// for every integer constant, "end of file" for -1, "UNKNOWN" for an unused
// code).
const char* rscScan_tokenName(int32_t token);

// True for the integer constant codes 83, 100, 101 and 102.
bool rscScan_isIntegerConstant(int32_t token);
