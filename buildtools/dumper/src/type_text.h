// A four-character type id printed as its four characters ("%c%c%c%c"),
// first character the most significant byte.
#pragma once
#include <cstdint>
#include <cstdio>

void dumpPutType(FILE* out, uint32_t type);
