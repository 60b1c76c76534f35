// The preprocessed listing of -p: tokens and white space echoed as they are
// scanned, and the line marks of the preprocessor.
#pragma once
#include <cstddef>
#include <cstdint>

// True while the listing is on (-p, and not inside a #if expression).
bool rscList_active();
void rscList_echoChar(int c);
void rscList_echoText(const char* text, size_t length);
// Echoes a token by its listing form and flushes standard output.
void rscList_echoToken(int32_t token, int32_t assignOp, const char* text, size_t length);
