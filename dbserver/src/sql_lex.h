// The SQL lexer: statement text to tokens, through the host's character
// routines.
#pragma once

#include "sql_token_value.h"

#include <cstddef>

// Copies text (host heap) and starts reading it; false without memory.
// With a length, the text ends there or at a NUL before it.
bool sqlLex_setText(const char* text);
bool sqlLex_setText(const char* text, size_t length);
// The next token code (0 at the end), its value in *value; a token the
// dialect cannot have (an unterminated comment, a token longer than 1023
// bytes, an integer beyond 64 bits) is SQL_SQLYYUNDEF.
int sqlLex_next(SqlTokenValue* value);
// Why the last token was refused, or the unterminated string that ended
// the text; null when nothing was wrong.
const char* sqlLex_problem();
// Lines read so far (line feeds skipped, counting from 1).
int sqlLex_line();
// Frees the copy of the text and the token texts.
void sqlLex_release();
// The keyword token of a word (any mix of case), or 0 for none.
int sqlLex_keyword(const char* word, size_t length);
