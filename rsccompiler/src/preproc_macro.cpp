// Macros: #define and #undef, the records on the names, expansion frames,
// arguments read from the character stream and bound to the parameter
// names, and pasted texts.
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "preproc_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/pools.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"
#include "toollib/args.h"
#include "toollib/hooks.h"

static_assert(sizeof(MacroRecord) <= RSCPOOL_MACRO_SIZE);

namespace {

PreprocessorState& pre = rscPre_state;

bool isNameChar(int c) { return std::isalnum(c) || c == '_'; }
bool isSpaceChar(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

MacroRecord* definitionOf(const Symbol* symbol) {
  MacroRecord* r = symbol->macro;
  while (r && r->level != 0) r = r->next;
  return r;
}

void unlinkRecord(MacroRecord* record) {
  for (MacroRecord** link = &record->symbol->macro; *link; link = &(*link)->next) {
    if (*link == record) {
      *link = record->next;
      record->next = nullptr;
      return;
    }
  }
}

// Takes a definition off its name; a record in use by an expansion stays
// alive until its frame ends.
void dropDefinition(MacroRecord* record) {
  unlinkRecord(record);
  if (record->flags & RSCMACRO_EXPANDING) record->flags |= RSCMACRO_RELEASED;
  else rscPre_freeRecord(record);
}

MacroRecord* newRecord(Symbol* symbol, const char* params, const char* body, int32_t level) {
  auto* record = static_cast<MacroRecord*>(rscPools_record(rscComp_pools.macros));
  record->params = params ? rscComp_copyText(params) : nullptr;
  record->body = rscComp_copyText(body);
  record->level = level;
  record->symbol = symbol;
  record->next = symbol->macro;
  symbol->macro = record;
  return record;
}

ExpansionFrame* pushFrame(int32_t kind, const char* text, size_t length) {
  auto* frame = static_cast<ExpansionFrame*>(rscPools_record(rscComp_pools.frames));
  frame->below = pre.frames;
  frame->pos = text;
  frame->end = text + length;
  frame->savedPushback = pre.pushback;
  frame->savedDepth = pre.depth;
  frame->kind = kind;
  pre.pushback = RSCPRE_NONE;
  pre.frames = frame;
  return frame;
}

// The parameter names of a parameter text; a name that is not one prints
// "bad at <rest>: " and is the error "bad argument name".
std::vector<std::string> parameterNames(const char* params) {
  std::vector<std::string> names;
  const char* p = params;
  while (isSpaceChar(static_cast<unsigned char>(*p))) ++p;
  if (!*p) return names;
  for (;;) {
    while (isSpaceChar(static_cast<unsigned char>(*p))) ++p;
    const char* start = p;
    while (*p && *p != ',') ++p;
    std::string name(start, static_cast<size_t>(p - start));
    while (!name.empty() && isSpaceChar(static_cast<unsigned char>(name.back()))) name.pop_back();
    bool valid = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
    for (char c : name) valid = valid && isNameChar(static_cast<unsigned char>(c));
    if (!valid) {
      toolOut_print("bad at %s: ", start);
      toolHook_reportError("bad argument name");
    }
    names.push_back(valid ? name : std::string());
    if (!*p) break;
    ++p;
  }
  return names;
}

// Reads the arguments of a call from the character stream: a '(' after
// white space, then texts separated by commas outside parentheses, string
// and character constants, up to the matching ')'.
bool readArguments(std::vector<std::string>& args) {
  int c = rscPre_readChar();
  while (isSpaceChar(c) || c == RSCPRE_BOUNDARY) c = rscPre_readChar();
  if (c != '(') {
    toolHook_reportError("expected macro arguments\n");
    rscPre_unreadChar(c);
    return false;
  }
  args.emplace_back();
  int parens = 0;
  int quote = 0;
  for (;;) {
    c = rscPre_readChar();
    if (c == RSCPRE_BOUNDARY) continue;
    if (c == -1) {
      toolHook_reportError("unexpected end of file");
      return true;
    }
    std::string& arg = args.back();
    if (quote) {
      arg += static_cast<char>(c);
      if (c == '\\') {
        int n = rscPre_readChar();
        if (n == -1) continue;
        if (n != RSCPRE_BOUNDARY) arg += static_cast<char>(n);
      } else if (c == quote || c == '\n') {
        quote = 0;
      }
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    else if (c == '(') ++parens;
    else if (c == ')' && parens-- == 0) return true;
    else if (c == ',' && parens == 0) {
      args.emplace_back();
      continue;
    }
    arg += static_cast<char>(c);
  }
}

bool onlySpace(const std::string& text) {
  for (char c : text)
    if (!isSpaceChar(static_cast<unsigned char>(c))) return false;
  return true;
}

// Binds the arguments to the parameter names at the depth of the expansion.
MacroRecord* bindArguments(const MacroRecord* macro) {
  const std::vector<std::string> names = parameterNames(macro->params);
  std::vector<std::string> args;
  if (!readArguments(args)) return nullptr;
  // Reading the arguments may have left frames: the depth is taken now.
  const int32_t level = pre.depth + 1;
  if (names.empty() && args.size() == 1 && onlySpace(args[0])) args.clear();
  if (args.size() > names.size()) toolHook_reportError("too many arguments to macro");
  else if (args.size() < names.size()) toolHook_reportError("not enough arguments to macro");
  MacroRecord* bound = nullptr;
  for (size_t i = 0; i < args.size() && i < names.size(); ++i) {
    if (names[i].empty()) continue;
    Symbol* symbol = rscScan_symbolFor(names[i].c_str(), TOK_IDENT);
    MacroRecord* record = newRecord(symbol, nullptr, args[i].c_str(), level);
    record->nextBound = bound;
    bound = record;
  }
  return bound;
}

}  // namespace

void rscPre_freeRecord(MacroRecord* record) {
  rscComp_freeText(const_cast<char*>(record->params));
  rscComp_freeText(const_cast<char*>(record->body));
  fixedmem_free(record);
}

void rscPre_defineMacro(const char* name, const char* params, const char* body) {
  Symbol* symbol = rscScan_symbolFor(name, TOK_IDENT);
  if (!symbol) return;
  if (MacroRecord* old = definitionOf(symbol)) {
    if (std::strcmp(old->body, body) != 0)
      rscComp_warningf(rscComp_position.line, "macro %.60s previously defined as %.60s.", name, old->body);
    dropDefinition(old);
  }
  newRecord(symbol, params, body, 0);
}

void rscPre_defineIfUndefined(const char* name, const char* params, const char* body) {
  Symbol* symbol = rscScan_symbolFor(name, TOK_IDENT);
  if (symbol && !definitionOf(symbol)) newRecord(symbol, params, body, 0);
}

void rscPre_defineDirective(const char* args) {
  // "##" outside strings, with the white space around it, becomes the mark.
  std::string text;
  bool inQuotes = false;
  for (const char* p = args; *p; ++p) {
    if (*p == '"') inQuotes = !inQuotes;
    if (!inQuotes && p[0] == '#' && p[1] == '#') {
      while (!text.empty() && isSpaceChar(static_cast<unsigned char>(text.back()))) text.pop_back();
      p += 2;
      while (isSpaceChar(static_cast<unsigned char>(*p))) ++p;
      text += static_cast<char>(RSCPRE_PASTE_MARK);
      --p;
      continue;
    }
    text += *p;
  }
  const char* p = text.c_str();
  const char* nameStart = p;
  while (isNameChar(static_cast<unsigned char>(*p))) ++p;
  const std::string name(nameStart, static_cast<size_t>(p - nameStart));
  std::string params;
  bool hasParams = false;
  if (*p == '(') {
    const char* close = std::strchr(p, ')');
    bool legal = close != nullptr;
    for (const char* q = p + 1; legal && q < close; ++q)
      legal = isNameChar(static_cast<unsigned char>(*q)) || isSpaceChar(static_cast<unsigned char>(*q)) || *q == ',';
    if (!legal) {
      toolHook_reportError("illegal macro argument");
      return;
    }
    params.assign(p + 1, static_cast<size_t>(close - p - 1));
    hasParams = true;
    p = close + 1;
  }
  while (isSpaceChar(static_cast<unsigned char>(*p))) ++p;
  rscPre_defineMacro(name.c_str(), hasParams ? params.c_str() : nullptr, p);
}

void rscPre_undefDirective(const char* args) {
  Symbol* symbol = *args ? rscScan_findSymbol(args) : nullptr;
  if (!symbol) return;
  MacroRecord* record = definitionOf(symbol);
  if (!record) return;
  if (record->flags & RSCMACRO_FIXED) {
    rscComp_errorf("%s cannot be undef'ed", args);
    return;
  }
  dropDefinition(record);
}

MacroRecord* rscPre_expandable(Symbol* symbol) {
  for (MacroRecord* r = symbol->macro; r; r = r->next) {
    if (r->level == 0 ? !(r->flags & RSCMACRO_EXPANDING) : r->level == pre.depth) return r;
  }
  return nullptr;
}

const char* rscPre_boundArgument(Symbol* symbol) {
  for (MacroRecord* r = symbol->macro; r; r = r->next)
    if (r->level != 0 && r->level == pre.depth) return r->body;
  return nullptr;
}

void rscPre_expandMacro(MacroRecord* macro) {
  if (macro->level != 0) {
    // An argument's text is read one level further out.
    const int32_t depth = pre.depth;
    ExpansionFrame* frame = pushFrame(FRAME_ARGUMENT, macro->body, std::strlen(macro->body));
    frame->savedDepth = depth;
    pre.depth = depth - 1;
    return;
  }
  macro->flags |= RSCMACRO_EXPANDING;
  rscPre_refreshFixed(macro);
  MacroRecord* bound = nullptr;
  if (macro->params) bound = bindArguments(macro);
  const int32_t depth = pre.depth;
  ExpansionFrame* frame = pushFrame(FRAME_MACRO, macro->body, std::strlen(macro->body));
  frame->macro = macro;
  frame->bound = bound;
  frame->savedDepth = depth;
  pre.depth = depth + 1;
}

void rscPre_expandPaste(const char* text, size_t length) {
  char* pasted = rscComp_copyTextN(text, length);
  ExpansionFrame* frame = pushFrame(FRAME_PASTE, pasted, std::strlen(pasted));
  frame->pasted = pasted;
}

void rscPre_popFrame() {
  ExpansionFrame* frame = pre.frames;
  pre.frames = frame->below;
  pre.pushback = frame->savedPushback;
  pre.depth = frame->savedDepth;
  if (frame->kind == FRAME_MACRO) {
    for (MacroRecord* r = frame->bound; r;) {
      MacroRecord* next = r->nextBound;
      unlinkRecord(r);
      rscPre_freeRecord(r);
      r = next;
    }
    MacroRecord* macro = frame->macro;
    macro->flags &= ~RSCMACRO_EXPANDING;
    if (macro->flags & RSCMACRO_RELEASED) rscPre_freeRecord(macro);
  } else if (frame->kind == FRAME_PASTE) {
    rscComp_freeText(frame->pasted);
  }
  fixedmem_free(frame);
}
