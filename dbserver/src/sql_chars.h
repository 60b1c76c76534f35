// The character routines the SQL lexer and the tree builders work through:
// the host's multi-byte aware name compare, name folding and character
// classes, and the byte length of the character at a position.
#pragma once

#include <cstddef>

struct SqlCharRoutines {
    int (*compare)(const char* a, const char* b);  // 0 = equal, case ignored
    void (*foldName)(char* text);                  // in place, to upper case
    int (*isBlank)(int c);
    int (*isLetter)(int c);
    int (*isDigit)(int c);
    int (*isLetterOrDigit)(int c);
    int (*charBytes)(const char* position);  // bytes of the character there
};

// The routines in use: the host's, unless a test put others in their place.
const SqlCharRoutines& sqlChars();
// Puts routines in place of the host's (null: the host's again).  Tests only.
void sqlChars_replace(const SqlCharRoutines* routines);

// Bytes of the character at p, never past the text's NUL (at least 1).
// Bytes below 0x80 are characters of their own: no character set leads a
// character with one.
size_t sqlChars_length(const char* p);

// The classes of single bytes, asked of the routines once for each byte
// value and kept until sqlChars_forgetClasses (called for every new text,
// since the host's character set may change between texts).
void sqlChars_forgetClasses();
bool sqlChars_isBlank(unsigned char c);
bool sqlChars_isLetter(unsigned char c);
bool sqlChars_isDigit(unsigned char c);
bool sqlChars_isLetterOrDigit(unsigned char c);
// Cuts text in place to at most limit bytes without splitting a character.
void sqlChars_cut(char* text, size_t limit);
