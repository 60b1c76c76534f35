// The symbol table: a hash table of 1013 buckets keyed by the exact
// spelling, loaded at start-up with the keywords and operator spellings.
#include "rsccompiler/symbols.h"

#include <cstdint>

#include "rsccompiler/diagnostics.h"
#include "rsccompiler/pools.h"
#include "rsccompiler/tokens.h"
#include "toollib/hooks.h"
#include "toollib/mem.h"

static_assert(sizeof(Symbol) <= RSCPOOL_SYMBOL_SIZE);

HashTable* rscScan_symbols = nullptr;
Symbol rscScan_definedSymbol = {{nullptr, nullptr, "defined"}, "defined", TOK_PP_DEFINED, nullptr, nullptr,
                                nullptr};

namespace {

HashEntry* makeSymbol(const char* key, void* userArg) {
  auto* symbol = static_cast<Symbol*>(rscPools_record(rscComp_pools.symbols));
  symbol->name = rscComp_copyText(key);
  symbol->entry.key = symbol->name;
  symbol->token = *static_cast<const int32_t*>(userArg);
  return &symbol->entry;
}

void* tableAllocate(size_t size) { return toolMem_calloc(size); }

}  // namespace

void rscScan_initSymbols() {
  rscScan_symbols = hashTable_create(RSCSYM_BUCKETS, makeSymbol, tableAllocate);
  if (!rscScan_symbols) rscComp_fatalExit("Insufficient memory");
  auto enter = [](int32_t code) {
    const char* name = rscScan_tokenName(code);
    rscScan_symbolFor(name, code);
  };
  for (int32_t code = TOK_CHAR; code <= TOK_PASTE; ++code)
    if (code < 7 || code >= TOK_REGISTER) enter(code);
  for (int32_t code = TOK_AT_INTERFACE; code <= TOK_AT_END; ++code) enter(code);
  enter(TOK_NATIVECODE);
  rscScan_definedSymbol.macro = nullptr;
}

void rscScan_freeSymbols() {
  if (rscScan_symbols) toolMem_free(rscScan_symbols);
  rscScan_symbols = nullptr;
}

Symbol* rscScan_symbolFor(const char* name, int32_t token) {
  if (!name || !*name) {
    toolHook_reportError("internal error: null in symbol table");
    return nullptr;
  }
  return reinterpret_cast<Symbol*>(hashTable_find(rscScan_symbols, name, 1, &token));
}

Symbol* rscScan_findSymbol(const char* name) {
  return reinterpret_cast<Symbol*>(hashTable_find(rscScan_symbols, name, 0, nullptr));
}

namespace {
struct WalkArgs {
  SymbolWalkFunc function;
  void* userArg;
};
int walkOne(HashEntry* record, void* userArg) {
  auto* args = static_cast<WalkArgs*>(userArg);
  return args->function(reinterpret_cast<Symbol*>(record), args->userArg);
}
}  // namespace

int rscScan_walkSymbols(SymbolWalkFunc function, void* userArg) {
  WalkArgs args{function, userArg};
  return hashTable_walk(rscScan_symbols, walkOne, &args);
}
