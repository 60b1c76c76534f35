// The preprocessor's state shared by its parts: the current file and the
// include stack, the expansion frames, the push-back character and the
// line-start handling.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "rsccompiler/pools.h"
#include "rsccompiler/preproc.h"

constexpr int RSCPRE_NONE = -3;  // no character waiting
constexpr size_t RSCPRE_STREAM_BUFFER = 10000;

struct IncludeEntry {
  const char* fileName;
  int32_t line;
  FILE* stream;
  char* streamBuffer;
  bool fileEnded;
  int logicalAhead;
  IncludeEntry* next;
};

enum FrameKind : int32_t { FRAME_MACRO, FRAME_ARGUMENT, FRAME_PASTE };

struct ExpansionFrame {
  ExpansionFrame* below;
  const char* pos;
  const char* end;
  int32_t savedPushback;
  int32_t savedDepth;
  int32_t kind;
  bool ended;            // the boundary was delivered; the next read leaves the frame
  MacroRecord* macro;    // FRAME_MACRO
  MacroRecord* bound;    // FRAME_MACRO: the arguments bound for it
  char* pasted;          // FRAME_PASTE: the joined text
};
static_assert(sizeof(ExpansionFrame) <= RSCPOOL_FRAME_SIZE);

// A #if text being read by the scanner.
struct ConditionSource {
  const char* pos;
  ConditionSource* below;
};

struct PreprocessorState {
  FILE* stream = nullptr;          // the current file
  char* streamBuffer = nullptr;
  bool fileEnded = false;          // end of file or 0x1A seen
  int logicalAhead = RSCPRE_NONE;  // a character of the file read ahead
  IncludeEntry* includes = nullptr;
  int32_t includeDepth = 0;
  ExpansionFrame* frames = nullptr;
  int32_t depth = 0;               // expansion depth
  int pushback = RSCPRE_NONE;
  bool atLineStart = true;
  bool inComment = false;
  ConditionSource* condition = nullptr;
  int32_t conditionNesting = 0;    // #if texts being evaluated inside each other
  std::unordered_set<std::string> onceOnly;
  std::unordered_set<std::string> included;  // every file an #include opened, also under -zi
  std::string directive;           // text of the directive line being executed
};
extern PreprocessorState rscPre_state;

// The next character of the current file: CR LF read as LF, backslash-newline
// removed, the line counted; -1 at the end of the file or at 0x1A.
int rscPre_fileChar();
// Leaves the frame on top of the stack (restores its push-back and depth).
void rscPre_popFrame();
// Executes the directive on the rest of the current line (after the '#').
void rscPre_directive();
// Skips lines of a false conditional; with lookForElse an else or a true
// elif at the same depth ends the skip, else only the matching endif.
void rscPre_skipLines(bool lookForElse);
// Directive actions of their parts.
// True when the file was entered (it is current now, at its line 1).
bool rscPre_includeDirective(const char* args, int32_t lineAfter);
void rscPre_defineDirective(const char* args);
void rscPre_undefDirective(const char* args);
// Refreshes the bodies of __LINE__ and __FILE__ when the record is theirs.
void rscPre_refreshFixed(MacroRecord* record);
// Prints the listing line "#line %d \"%s\"" with -p.
void rscPre_listingLine();
// Releases a macro record and its texts.
void rscPre_freeRecord(MacroRecord* record);
