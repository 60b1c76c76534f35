// The preprocessor: the characters the scanner reads, from the input file
// and its include files, with directives executed, false conditionals
// skipped and macros expanded.
#pragma once
#include <cstdint>
#include <cstdio>

#include "rsccompiler/symbols.h"

// Delivered at the end of every macro text before the text's frame is left,
// so that a name or number ends with its text; the scanner ignores it.
constexpr int RSCPRE_BOUNDARY = -2;
// The mark that stands in a macro body for "##" and the blanks around it.
constexpr int RSCPRE_PASTE_MARK = 1;
// Deepest nesting of include files.
constexpr int RSCPRE_INCLUDE_DEPTH_MAX = 200;

struct MacroRecord {
  const char* params;     // null: object-like; "" for "()"
  const char* body;
  int32_t level;          // 0: a definition; else the expansion depth it was bound at
  MacroRecord* next;      // the older record of the same name
  uint32_t flags;         // RSCMACRO_* bits
  Symbol* symbol;         // the name it hangs on
  MacroRecord* nextBound; // the other arguments bound for the same expansion
};
constexpr uint32_t RSCMACRO_EXPANDING = 1;   // being expanded
constexpr uint32_t RSCMACRO_EVALUATING = 2;  // its body is being evaluated by #if
constexpr uint32_t RSCMACRO_RELEASED = 4;    // undefined while in use: freed when its frame ends
constexpr uint32_t RSCMACRO_FIXED = 8;       // __LINE__, __FILE__, __DATE__, __TIME__

// Creates the two preprocessor pools, loads the multi-byte configuration and
// defines __LINE__, __FILE__, __DATE__ and __TIME__.
void rscPre_init();
// Sets the current line to 1 and defines the unit macros (winNT, win32,
// _VISCXX, _X86_, _MSC_VER) unless defined.
void rscPre_defineUnitMacros();
// Makes stream (named name) the current input file at line 1.
void rscPre_startInput(FILE* stream, const char* name);
// Closes every open input file (include files too).
void rscPre_closeInput();

// The next character for the scanner, RSCPRE_BOUNDARY at the end of a macro
// text, or -1 at the end of input.
int rscPre_readChar();
// Puts one character back; it is read next.
void rscPre_unreadChar(int c);
// The scanner is inside a comment: a '#' at a line start is no directive.
void rscPre_setInComment(bool inComment);
// True while a macro text is being read.
bool rscPre_inExpansion();

void rscPre_defineMacro(const char* name, const char* params, const char* body);
void rscPre_defineIfUndefined(const char* name, const char* params, const char* body);
// The record a name expands to now (a definition not being expanded, or an
// argument bound at the current depth), or null.
MacroRecord* rscPre_expandable(Symbol* symbol);
// Starts the expansion of a record found by rscPre_expandable.
void rscPre_expandMacro(MacroRecord* macro);
// Starts reading a pasted text (the scanner joined names around paste marks).
void rscPre_expandPaste(const char* text, size_t length);
// The text of an argument bound at the current depth, or null.
const char* rscPre_boundArgument(Symbol* symbol);

// The integer value of a #if expression.
int32_t rscPre_evalCondition(const char* text);
// For the #if expression parser: 1 when the name has a macro record.
int32_t rscPre_isDefined(const Symbol* symbol);
// For the #if expression parser: the value of a name (0 for no macro; the
// value of the body of a macro without parameters; an error and 0 for one
// with parameters or one whose body is being evaluated already).
int32_t rscPre_nameValue(Symbol* symbol);

// Releases preprocessor state not held by pools (include stack, once-only list).
void rscPre_release();
