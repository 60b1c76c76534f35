// The pragmas with arguments of their own: the header's version word and
// title, pointerToNative, removeBlt and preserve50Typedefs.
#include <cctype>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "declarations.h"
#include "pragma_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/scanner.h"
#include "toollib/hooks.h"

void rscPragma_version(const char* text) {
  text = rscPragma_skipSpace(text);
  if (!*text) {
    toolHook_reportError("Hexadecinmal Version expected.");
    return;
  }
  rscComp_pragmas.versionWord = static_cast<int32_t>(std::strtoul(text, nullptr, 16));
  rscComp_pragmas.versionGiven = true;
}

void rscPragma_ident(const char* text) {
  std::string title = rscPragma_skipSpace(text);
  while (!title.empty() && std::isspace(static_cast<unsigned char>(title.back()))) title.pop_back();
  if (title.empty()) {
    toolHook_reportError("Ident string for resource file expected.");
    return;
  }
  if (title.size() > RSCPRAGMA_IDENT_MAX) title.resize(RSCPRAGMA_IDENT_MAX);
  rscComp_pragmas.title = title;
  rscComp_pragmas.titleGiven = true;
}

void rscPragma_pointerToNative(const char* text) {
  std::string names = text;
  for (char& c : names)
    if (c == '(' || c == ')' || c == ',') c = ' ';
  size_t at = 0;
  while ((at = names.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
    size_t end = names.find_first_of(" \t\r\n", at);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(at, end - at);
    at = end;
    Symbol* symbol = rscScan_findSymbol(name.c_str());
    Declaration* d = rscDecl_typedefOf(symbol);
    char message[200];
    if (!d) {
      std::snprintf(message, sizeof message, "'%s': expected a typedef", name.c_str());
      rscComp_errorMajor(message);
    } else {
      // There are no pointer declarators, so no typedef is a function pointer.
      std::snprintf(message, sizeof message, "'%s': expected a function-pointer typedef", name.c_str());
      rscComp_errorMajor(message);
    }
  }
}

void rscPragma_removeBuiltin(const char* text) {
  std::string name = rscPragma_skipSpace(text);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
  rscComp_warningf(rscComp_position.line, "builtin (%s) not found", name.c_str());
}

void rscPragma_preserveTypedefs(const char* text) {
  std::string word = rscPragma_skipSpace(text);
  while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back()))) word.pop_back();
  if (strcasecmp(word.c_str(), "on") == 0) {
    rscComp_pragmas.preserveTypedefs = true;
  } else if (strcasecmp(word.c_str(), "off") == 0) {
    rscComp_pragmas.preserveTypedefs = false;
  } else {
    toolHook_reportError("invalid argument for preserve50Typedefs: expected ON or OFF");
  }
}
