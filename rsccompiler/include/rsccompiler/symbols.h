// The symbol table: one record per distinct spelling, holding its token
// code, its macro definitions and what it declares.
#pragma once
#include <cstdint>

#include "toollib/containers.h"

struct MacroRecord;

struct Symbol {
  HashEntry entry;       // key: the spelling
  const char* name;      // the spelling, a private copy (same text as entry.key)
  int32_t token;         // TOK_IDENT, or the keyword's or operator's code
  MacroRecord* macro;    // newest first: definitions and arguments bound during expansions
  void* declaration;     // what the name declares, or null
  void* structTag;       // the struct or union with the name as tag, or null
};

constexpr uint32_t RSCSYM_BUCKETS = 1013;

extern HashTable* rscScan_symbols;
// `defined`: outside the table, recognised only in #if expressions.
extern Symbol rscScan_definedSymbol;

// Creates the symbol table and enters the keywords and operator spellings.
void rscScan_initSymbols();
// Releases the table's block (its records live in the symbols pool).
void rscScan_freeSymbols();
// Finds or creates the symbol of a name with the given token code for a new
// one. An empty name is the error "internal error: null in symbol table"
// (null is returned then).
Symbol* rscScan_symbolFor(const char* name, int32_t token);
// The symbol of a name, or null when the name was never entered.
Symbol* rscScan_findSymbol(const char* name);
// Calls function for every symbol; the first non-zero result ends the walk.
using SymbolWalkFunc = int (*)(Symbol* symbol, void* userArg);
int rscScan_walkSymbols(SymbolWalkFunc function, void* userArg);
