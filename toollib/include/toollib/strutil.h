// Small text helpers of the tool library: character classes, trimming,
// splitting, comparisons, number formatting, and the packing of names into
// 16-bit words (three characters a word). Helpers that change a text change
// it in place. A blank is a space or a tab; white space is the standard
// character class.
#pragma once
#include <cstddef>
#include <cstdint>

#include "toollib/errors.h"

// Character classes: 1 or 0.
int strUtil_isBlank(int character);       // space or tab
int strUtil_isIdentChar(int character);   // letter, digit or '_'
int strUtil_isIdentStart(int character);  // letter or '_'

// The first letter of each blank-separated word upper case, the other
// letters lower case.
void strUtil_capitalizeWords(char* text);
// The number text with ',' after each character followed by a positive
// multiple of three characters, except after a leading '-' or '+'
// ("1234567" gives "1,234,567"). 0, or TOOL_EMPTY (result empty) when it
// does not fit in resultSize bytes.
int strUtil_insertCommas(char* result, size_t resultSize, const char* numberText);
// The text without its ',' characters (result may be text itself).
void strUtil_removeCommas(char* result, const char* text);

// 1 when the lengths and all characters are equal.
int strUtil_equal(const char* a, const char* b);
// The number of equal leading characters.
int strUtil_commonPrefix(const char* a, const char* b);
// 1 when a is the beginning of b.
int strUtil_isPrefix(const char* a, const char* b);
// The first character that is not a blank / not white space.
char* strUtil_skipBlanks(const char* text);
char* strUtil_skipSpace(const char* text);
// The terminating NUL.
char* strUtil_end(const char* text);
// *word becomes *cursor; the next occurrence of character is replaced by NUL
// and *cursor moves behind it (to the end when there is none).
void strUtil_splitAt(char** word, char** cursor, char character);
// Replaces the first occurrence of character by NUL and returns the text
// behind it (the end when there is none).
char* strUtil_cutAt(char* text, char character);
// The first position where pattern occurs, or null (case folded for NoCase).
char* strUtil_find(const char* text, const char* pattern);
char* strUtil_findNoCase(const char* text, const char* pattern);
// Copies from *cursor to end (exclusive) into result (which must hold
// end - *cursor + 1 bytes) and moves *cursor behind end; an end before the
// cursor gives an empty result (the cursor stays).
void strUtil_copyUpTo(char* result, const char** cursor, const char* end);

// Removes trailing blanks / leading and trailing blanks / leading and
// trailing white space / every space, tab, newline and carriage return.
void strUtil_trimRight(char* text);
void strUtil_trimBlanks(char* text);
void strUtil_trim(char* text);
void strUtil_removeWhiteSpace(char* text);

// 1 when every blank-separated word of the abbreviation is, without regard
// to case, the beginning of the text's word at the same place (a missing
// text word fails). Both texts are changed (trimmed, split, upper-cased).
int strUtil_matchAbbreviation(char* text, char* abbreviation);
// Adds step to the last run of digits of text, written back zero-padded to
// the run's length (a longer result widens), the text around it kept, into
// result (resultSize bytes; may be text itself). 0; TOOL_EMPTY when the
// text has no digits or a run longer than 18 (it is copied), or the result
// does not fit (result empty).
int strUtil_incrementNumber(char* result, size_t resultSize, const char* text, int32_t step);
// Removes trailing '0' characters of the fraction of a number text (never
// the first character, never digits before the '.'), then a trailing '.'.
// A text without '.' is left as it is ("100" stays "100", "1.500" gives
// "1.5", "2.000" gives "2").
void strUtil_stripZeros(char* numberText);
// Compares at most n characters without regard to case: 0 equal, -1 or 1.
int strUtil_compareNoCase(const char* a, const char* b, size_t n);

// Packs count characters of text into 16-bit words, three a word, as
// ((c1 x 40) + c2) x 40 + c3 with the codes 'A'..'Z' 1..26, '$' 27, '.' 28,
// '_' 29, '0'..'9' 30..39, anything else 0; a last partial word is filled
// with code 0. Returns the number of words ((count + 2) / 3).
int strUtil_packName(int count, const char* text, uint16_t* words);
// The reverse for (count + 2) / 3 words: code 0 gives a blank; result (which
// holds 3 x words + 1 bytes) ends with NUL. Returns the characters written.
int strUtil_unpackName(int count, const uint16_t* words, char* result);
