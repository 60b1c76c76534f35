// The preprocessed listing: white space, comments and tokens echoed on
// standard output as they are scanned, and the "#line" marks.
#include "listing.h"

#include <cstdio>

#include "preproc_state.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/options.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"
#include "toollib/args.h"

bool rscList_active() { return rscComp_options.listing != 0 && !rscScan_state->conditionMode; }

void rscList_echoChar(int c) {
  if (c >= 0) putchar_unlocked(c);
}

void rscList_echoText(const char* text, size_t length) { std::fwrite(text, 1, length, stdout); }

void rscList_echoToken(int32_t token, int32_t assignOp, const char* text, size_t length) {
  switch (token) {
    case TOK_STRINGCONST:
      putchar_unlocked('"');
      rscList_echoText(text, length);
      putchar_unlocked('"');
      break;
    case TOK_CHARCONST:
      putchar_unlocked('\'');
      rscList_echoText(text, length);
      putchar_unlocked('\'');
      break;
    case TOK_COMMA: putchar_unlocked(','); break;
    case TOK_ASSIGN:
      if (assignOp) std::fputs(rscScan_tokenName(assignOp), stdout);
      putchar_unlocked('=');
      break;
    default:
      if (token == TOK_IDENT || token == TOK_FLOATCONST || rscScan_isIntegerConstant(token))
        rscList_echoText(text, length);
      else
        std::fputs(rscScan_tokenName(token), stdout);
      break;
  }
  std::fflush(stdout);
}

void rscPre_listingLine() {
  if (!rscComp_options.listing) return;
  toolOut_print("#line %d \"%s\"\n", static_cast<int>(rscComp_position.line),
                rscComp_position.fileName ? rscComp_position.fileName : "");
}
