// The printed names of the token codes.
#include "rsccompiler/tokens.h"

namespace {

const char* const kNames[TOK_LAST + 1] = {
    nullptr, "char", "short", "int", "long", "float", "double",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "register", "far", "near", "cmdNumber", "void", "struct", "union", "enum", "unsigned",
    "resourceclass", "typedef", "extendedAttributes", "offsetof", "extern", "goto", "return",
    "sizeof", "break", "continue", "if", "else", "for", "do", "while", "switch", "case", "default",
    "*", "+", "-", "/", "(", ")", ";", ":", "++", "--", "&", "&&", "|", "||", "~", "%", "<<", ">>",
    "<=", ">=", "<", ">", "==", "!=", "=", "!", "^", "?", "comma", "[", "]", ".", "->", "{", "}",
    "...", "::", "##",
    "ERROR", "IDENT", "STRINGCONST", "CHARCONST", "SHORTCONST", "LONGCONST", "NUMBER", nullptr,
    "FLOATCONST", "CNVTYPE", "PP_DEFINED", "SAVE_LEFT",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "nativeCode", "LONGCONST", "LONGCONST", "LONGCONST",
    "@interface", "@implementation", "@public", "@defs", "@implementedAs", "@end",
};

}  // namespace

const char* rscScan_tokenName(int32_t token) {
  if (token == TOK_EOF) return "end of file";
  if (token < 0 || token > TOK_LAST || !kNames[token]) return "UNKNOWN";
  return kNames[token];
}

bool rscScan_isIntegerConstant(int32_t token) {
  return token == TOK_LONGCONST || (token >= TOK_LONGCONST_L && token <= TOK_LONGCONST_UL);
}
