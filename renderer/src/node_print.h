// The node print routines: every diagnostic of node code goes through them,
// and they discard it.  A test may set a hook that receives each text.
#pragma once

#include <cstdio>

int nodePrint_perror(const char* text);
int nodePrint_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int nodePrint_fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Receives each formatted text (perror's with ": <error text>\n"); null
// (the default) formats nothing.
using NodePrintHook = void (*)(const char* text);
void nodePrint_setHook(NodePrintHook hook);
