// The preprocessor's reader: the push-back character, #if texts, macro
// texts, and the characters of the current file with line continuations,
// CR LF line ends, line counting, line-start directives and the return from
// include files.
#include <cstdint>
#include <cstdlib>

#include "preproc_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "rsccompiler/pools.h"

PreprocessorState rscPre_state;

namespace {

PreprocessorState& pre = rscPre_state;

constexpr int kEndOfFileByte = 0x1A;

// The line count stops at the largest line number (#line can set any).
void countLine() {
  if (rscComp_position.line < INT32_MAX) ++rscComp_position.line;
}

int rawChar() {
  if (pre.fileEnded || !pre.stream) return -1;
  int c = getc_unlocked(pre.stream);
  if (c == EOF || c == kEndOfFileByte) {
    pre.fileEnded = true;
    return -1;
  }
  if (c == '\r') {
    int n = getc_unlocked(pre.stream);
    if (n == '\n') return '\n';
    if (n != EOF) ungetc(n, pre.stream);
  }
  return c;
}

void closeCurrent() {
  if (pre.stream) std::fclose(pre.stream);
  std::free(pre.streamBuffer);
  pre.stream = nullptr;
  pre.streamBuffer = nullptr;
}

// The end of the current file: back to the including file (true), or the
// end of input (false).
bool leaveFile() {
  closeCurrent();
  IncludeEntry* e = pre.includes;
  if (!e) {
    rscPre_listingLine();
    return false;
  }
  pre.includes = e->next;
  --pre.includeDepth;
  rscComp_position.fileName = e->fileName;
  rscComp_position.line = e->line;
  pre.stream = e->stream;
  pre.streamBuffer = e->streamBuffer;
  pre.fileEnded = e->fileEnded;
  pre.logicalAhead = e->logicalAhead;
  std::free(e);
  rscPre_listingLine();
  return true;
}

}  // namespace

int rscPre_fileChar() {
  if (pre.logicalAhead != RSCPRE_NONE) {
    int c = pre.logicalAhead;
    pre.logicalAhead = RSCPRE_NONE;
    return c;
  }
  for (;;) {
    int c = rawChar();
    if (c == '\n') {
      countLine();
      return c;
    }
    if (c != '\\') return c;
    int n = rawChar();
    if (n == '\n') {
      countLine();
      continue;
    }
    if (n != -1) pre.logicalAhead = n;
    return c;
  }
}

void rscPre_startInput(FILE* stream, const char* name) {
  pre.stream = stream;
  pre.streamBuffer = static_cast<char*>(std::malloc(RSCPRE_STREAM_BUFFER));
  if (pre.streamBuffer) setvbuf(stream, pre.streamBuffer, _IOFBF, RSCPRE_STREAM_BUFFER);
  pre.fileEnded = false;
  pre.logicalAhead = RSCPRE_NONE;
  pre.atLineStart = true;
  rscComp_position.fileName = rscComp_copyText(name);
  rscComp_position.line = 1;
}

void rscPre_closeInput() {
  while (pre.frames) rscPre_popFrame();
  closeCurrent();
  while (IncludeEntry* e = pre.includes) {
    pre.includes = e->next;
    if (e->stream) std::fclose(e->stream);
    std::free(e->streamBuffer);
    std::free(e);
  }
  pre.includeDepth = 0;
}

void rscPre_unreadChar(int c) { pre.pushback = c; }

void rscPre_setInComment(bool inComment) { pre.inComment = inComment; }

bool rscPre_inExpansion() { return pre.frames != nullptr; }

int rscPre_readChar() {
  for (;;) {
    if (pre.pushback != RSCPRE_NONE) {
      int c = pre.pushback;
      pre.pushback = RSCPRE_NONE;
      return c;
    }
    if (pre.condition) {
      ConditionSource* src = pre.condition;
      if (*src->pos) return static_cast<unsigned char>(*src->pos++);
      return -1;
    }
    if (ExpansionFrame* f = pre.frames) {
      if (f->pos < f->end) return static_cast<unsigned char>(*f->pos++);
      if (!f->ended) {
        f->ended = true;
        return RSCPRE_BOUNDARY;
      }
      rscPre_popFrame();
      continue;
    }
    if (!pre.stream) return -1;
    int c;
    const bool lineStart = pre.atLineStart;
    pre.atLineStart = false;
    if (lineStart && !pre.inComment) {
      bool skipped = false;
      c = rscPre_fileChar();
      while (c == ' ' || c == '\t') {
        skipped = true;
        c = rscPre_fileChar();
      }
      if (c == '#') {
        rscPre_directive();
        pre.atLineStart = true;
        continue;
      }
      if (skipped) {
        // One blank stands for the indentation; the character after it is
        // read again with the end-of-file and newline handling below.
        if (c != -1) pre.logicalAhead = c;
        return ' ';
      }
    } else {
      c = rscPre_fileChar();
    }
    if (c == -1) {
      if (leaveFile()) {
        pre.atLineStart = true;
        return '\n';
      }
      return -1;
    }
    if (c == '\n') pre.atLineStart = true;
    return c;
  }
}
