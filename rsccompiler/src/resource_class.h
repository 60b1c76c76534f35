// Resource classes and the top level of the language: class declarations,
// typedefs, resource definitions with their initialisers and extended
// attribute lists.
#pragma once
#include <cstdint>

#include "declarations.h"

struct RscClass {
  uint32_t typeId;
  int32_t scheme;  // 0 none, 1 ascending
  int16_t level;   // ascending: the struct nesting level checked
  int16_t member;  // ascending: the 1-based member checked (0: none)
  int32_t extendedAttributes;
};
static_assert(sizeof(RscClass) == 16);

constexpr int32_t RSCCLASS_ASCENDING = 1;
constexpr uint32_t RSCTYPE_XATL = 0x7841744C;  // 'xAtL'

struct AscendingCheck {
  const RscClass* resourceClass = nullptr;
  int32_t level = 0;
  int32_t member = 1;
  double last = -1;
  bool insideArray = false;
};

// Reads top-level items until the end of input.
void rscDef_topLevel();
// One item of each kind; the current token starts it. 0, or 1 after a
// failure (the caller skips to ';').
int rscDef_resourceClass();
void rscDef_definitions(Declaration* declaration);

// Writes the initialiser of a type at the current output position; returns
// the number of bytes written.
int32_t init_list(RscType* type, bool topLevel, AscendingCheck* check);
// The ascending check of one value written for a member.
void rscDef_checkAscending(AscendingCheck* check, double value);
// The type list entry of a class's type, entered (with its data definition
// unless -r) on first use.
void* rscDef_typeEntryOf(Declaration* declaration);
