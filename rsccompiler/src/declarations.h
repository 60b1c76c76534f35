// Declarations of the language: type specifiers, struct and union bodies,
// declarators with bit-field widths and array dimensions, and the
// declaration records attached to names.
#pragma once
#include <cstdint>

#include "types.h"

struct RscClass;
struct ExprNode;

enum RscDeclKind : int32_t {
  DECLKIND_TYPEDEF = 1,
  DECLKIND_UNDECLARED = 2,  // a name met undeclared in an expression
};

struct Declaration {
  Symbol* symbol;
  int32_t kind;
  RscClass* resourceClass;  // or null
  void* typeEntry;          // the type list entry of the class's type, or null
  RscType* type;
};

enum RscDeclContext : int32_t {
  DECL_MEMBER,    // in a struct body: constants, bit fields, an open first dimension
  DECL_TYPEDEF,   // a name is required; an open first dimension
  DECL_ABSTRACT,  // casts and sizeof: no name
  DECL_PARAMETER, // function parameters: the name is optional
};

struct Declarator {
  Symbol* name = nullptr;
  ExprNode* constant = nullptr;  // a constant member's value
  RscType* type = nullptr;       // the derived type
  bool failed = false;
};

// Deepest nesting of struct bodies and of declarator parentheses.
constexpr int32_t RSCDECL_NESTING_MAX = 100;

// True when the current token starts a type specifier.
bool rscType_startsType();
RscType* rscType_parseSpecifier();
RscType* rscType_parseStruct();
void rscType_parseDeclarator(int32_t context, RscType* base, Declarator* out);
// Attaches a declaration of the kind to the symbol; a symbol with a
// declaration already is the level-2 error "Symbols cannot be redeclared."
// (the old one is kept, null is returned).
Declaration* rscDecl_attach(Symbol* symbol, int32_t kind, RscType* type);
// The typedef declaration of a symbol, or null.
Declaration* rscDecl_typedefOf(const Symbol* symbol);
// Reads the declarators of a typedef up to its ';' and declares each name.
void rscDecl_typedefDeclarators(RscType* base);
