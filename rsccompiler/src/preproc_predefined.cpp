// The preprocessor's start: its pools, the predefined macros __LINE__,
// __FILE__, __DATE__ and __TIME__, and the macros every unit gets.
#include <cstdio>
#include <ctime>
#include <string>

#include "multibyte.h"
#include "preproc_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/pools.h"
#include "rsccompiler/scanner.h"
#include "toollib/args.h"
#include "toollib/hooks.h"

namespace {

PreprocessorState& pre = rscPre_state;

constexpr size_t kFileNameMax = 125;
Symbol* lineSymbol = nullptr;
Symbol* fileSymbol = nullptr;

FixedPool* makePool(uint32_t size, uint32_t perBlock) {
  FixedPool* pool = fixedmem_create(size, perBlock);
  if (!pool) toolHook_fatalError("Insufficient memory");
  return pool;
}

void defineFixed(const char* name, const std::string& body) {
  rscPre_defineMacro(name, nullptr, body.c_str());
  Symbol* symbol = rscScan_findSymbol(name);
  symbol->macro->flags |= RSCMACRO_FIXED;
}

std::string quotedFileName() {
  std::string name = rscComp_position.fileName ? rscComp_position.fileName : "";
  if (name.size() > kFileNameMax) name.resize(kFileNameMax);
  std::string body = "\"";
  for (char c : name) {
    body += c;
    if (c == '\\') body += '\\';
  }
  return body + "\"";
}

void replaceBody(MacroRecord* record, const std::string& body) {
  rscComp_freeText(const_cast<char*>(record->body));
  record->body = rscComp_copyText(body.c_str());
}

}  // namespace

void rscPre_init() {
  pre = PreprocessorState{};
  rscComp_pools.frames = makePool(RSCPOOL_FRAME_SIZE, 5);
  rscComp_pools.macros = makePool(RSCPOOL_MACRO_SIZE, 5);
  if (rscMb_initialize()) toolOut_print("Multi-byte character processing enabled\n");

  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32], time[32];
  std::snprintf(date, sizeof date, "\"%s %2d %4d\"", kMonths[local.tm_mon % 12], local.tm_mday,
                local.tm_year + 1900);
  std::snprintf(time, sizeof time, "\"%02d:%02d:%02d\"", local.tm_hour, local.tm_min, local.tm_sec);
  defineFixed("__LINE__", "0");
  defineFixed("__FILE__", "\"\"");
  defineFixed("__DATE__", date);
  defineFixed("__TIME__", time);
  lineSymbol = rscScan_findSymbol("__LINE__");
  fileSymbol = rscScan_findSymbol("__FILE__");
}

void rscPre_defineUnitMacros() {
  rscComp_position.line = 1;
  for (const char* name : {"winNT", "win32", "_VISCXX", "_X86_"}) rscPre_defineIfUndefined(name, nullptr, "(1)");
  char version[16];
  std::snprintf(version, sizeof version, "(%d)", 900);
  rscPre_defineIfUndefined("_MSC_VER", nullptr, version);
}

void rscPre_refreshFixed(MacroRecord* record) {
  if (!(record->flags & RSCMACRO_FIXED)) return;
  // __LINE__ is the line its name began on (the scanner has read past it).
  if (record->symbol == lineSymbol) replaceBody(record, std::to_string(rscScan_state->tokenLine));
  else if (record->symbol == fileSymbol) replaceBody(record, quotedFileName());
}

void rscPre_release() {
  pre.onceOnly.clear();
  pre.included.clear();
  pre.directive.clear();
  pre.frames = nullptr;
  pre.condition = nullptr;
  pre.pushback = RSCPRE_NONE;
  pre.depth = 0;
}
