// The top level of the language: one item after the other until the end of
// input, with the -v progress marks and the skip to ';' after a failure.
#include <cstdio>
#include <cstring>
#include <string>

#include "declarations.h"
#include "resource_class.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"
#include "toollib/args.h"

namespace {

int32_t current() { return rscScan_state->token; }
int32_t next() { return rscScan_nextToken(); }

std::string lastPrinted;
int32_t errorsBeforeItem = 0;

void progressMark() {
  if (!rscComp_options.verbose) return;
  const char* name = rscComp_position.fileName ? rscComp_position.fileName : "";
  if (lastPrinted != name) {
    toolOut_print("\n%s: ", name);
    lastPrinted = name;
  }
  toolOut_print("#");
  std::fflush(stdout);
  ++rscComp_diag.progressMarks;
}

// Skips to the next ';' and consumes it.
void skipItem() {
  rscScan_skipStatement();
  if (current() == TOK_SEMICOLON) next();
}

void endItem() {
  if (current() == TOK_SEMICOLON) {
    next();
    return;
  }
  if (current() == TOK_EOF) return;
  // After an error of the item its rest is skipped without a further message.
  if (rscComp_diag.errorCount == errorsBeforeItem)
    rscComp_errorSeveref("expected %s, got %s", rscScan_tokenName(TOK_SEMICOLON), rscScan_tokenName(current()));
  skipItem();
}

void item() {
  if (current() == TOK_RESOURCECLASS) {
    if (rscDef_resourceClass() != 0) skipItem();
    else endItem();
    return;
  }
  bool isTypedef = false;
  for (;;) {
    if (current() == TOK_REGISTER || current() == TOK_EXTERN) {
      rscComp_errorSeveref("%s not supported", current() == TOK_REGISTER ? "register" : "extern");
      next();
    } else if (current() == TOK_TYPEDEF) {
      isTypedef = true;
      next();
    } else {
      break;
    }
  }
  Declaration* named = nullptr;
  RscType* type = &rscType_long;
  if (rscType_startsType()) {
    if (current() == TOK_IDENT) named = rscDecl_typedefOf(rscScan_state->symbol);
    type = rscType_parseSpecifier();
  }
  if (current() == TOK_SEMICOLON) {
    next();
    return;
  }
  if (isTypedef) {
    rscDecl_typedefDeclarators(type);
    endItem();
    return;
  }
  if (!named) {
    rscComp_errorSevere("Syntax not recognized");
    skipItem();
    return;
  }
  if (!named->resourceClass) {
    rscComp_errorMajor("No resource class defined.");
    skipItem();
    return;
  }
  rscDef_definitions(named);
  endItem();
}

}  // namespace

void rscDef_topLevel() {
  lastPrinted.clear();
  next();
  while (current() != TOK_EOF) {
    rscComp_resetStatementLevel();
    progressMark();
    errorsBeforeItem = rscComp_diag.errorCount;
    item();
  }
}
