// SQL debug output: the parser's and the tree builders' texts, printed with
// printf while the module's SQL debug switch (KV_SQLDEBUG "1") is on.
#pragma once

// Prints text as it stands when SQL debug printing is on.
void sqlParseDebug_print(const char* text);
// Names the routine that answers whether printing is on, and what it is
// asked about (null: never on).
void sqlParseDebug_setSwitch(bool (*isOn)(void* context), void* context);
