// Values of integer and character constants from their token texts.
#pragma once
#include <cstddef>
#include <cstdint>

struct IntegerLiteral {
  uint32_t bits;     // accumulated in 32 bits without overflow check
  bool isUnsigned;   // the U suffix, or a value negative as a signed number
};

// Decimal, octal (leading '0') or hexadecimal ("0x"); the digits stop at a
// suffix letter.
IntegerLiteral rscLit_integerValue(const char* text);
// Up to four characters after escapes; the first sign-extended, each further
// one shifted in from the right; a fifth is the error "too many characters
// in constant.".
int32_t rscLit_charValue(const char* text, size_t length);
// Decodes one character of a string or character constant at text[*i]
// (escapes resolved) and moves *i behind it.
int32_t rscLit_nextChar(const char* text, size_t length, size_t* i);
