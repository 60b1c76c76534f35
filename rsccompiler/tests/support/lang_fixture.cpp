// Helpers of the language tests: in-process compilation and expression
// evaluation over the compiler's own start-up.
#include "lang_fixture.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "declarations.h"
#include "expr.h"
#include "resource_index.h"
#include "rsccompiler/compile_steps.h"
#include "rsccompiler/diagnostics.h"
#include "rsccompiler/driver.h"
#include "rsccompiler/options.h"
#include "rsccompiler/preproc.h"
#include "rsccompiler/scanner.h"
#include "rsccompiler/tokens.h"

namespace quarctest {

namespace {

std::string relative(const ScratchDir& dir, std::string text) {
  const std::string prefix = dir.path() + "/";
  for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
  return text;
}

// Starts a compilation of the file; false when the options were refused.
bool start(const std::string& fileName, const std::vector<std::string>& options, const std::string& outName) {
  rscComp_startUp();
  std::vector<std::string> words{"quarc", "-o", outName};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(fileName);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  if (rscOpt_parse(static_cast<int>(argv.size()), argv.data()) != RSCOPT_OK) return false;
  FILE* input = std::fopen(rscComp_options.inputName.c_str(), "r");
  if (!input) return false;
  rscPre_startInput(input, rscComp_options.inputName.c_str());
  rscPre_defineMacro("resource", nullptr, "(1)");
  rscPre_defineUnitMacros();
  return true;
}

}  // namespace

std::string compileInProcess(const ScratchDir& dir, const std::string& text, const std::function<void()>& inspect,
                             const std::vector<std::string>& options, const std::string& name) {
  const std::string file = dir.write(name, text);
  ::testing::internal::CaptureStdout();
  if (start(file, options, dir.file("out.rsc"))) {
    rscComp_runTopLevel();
    if (inspect) inspect();
  }
  rscComp_release();
  rscIndex_reset();
  std::fflush(stdout);
  return relative(dir, ::testing::internal::GetCapturedStdout());
}

RscType* typedefType(const char* name) {
  Declaration* d = rscDecl_typedefOf(rscScan_findSymbol(name));
  return d ? d->type : nullptr;
}

std::vector<MemberLayout> membersOf(const RscType* type) {
  std::vector<MemberLayout> result;
  for (const RscMember* m = type ? type->members : nullptr; m; m = m->next) {
    const bool bits = rscType_isBitField(m->type);
    result.push_back({m->name ? m->name->name : "", m->offset, bits ? m->offset * 8 + m->type->bitShift : -1});
  }
  return result;
}

std::vector<ExprValue> evaluate(const ScratchDir& dir, const std::vector<std::string>& expressions,
                                std::string* messages) {
  std::string text;
  for (const std::string& e : expressions) text += e + ";\n";
  const std::string file = dir.write("expr.r", text);
  std::vector<ExprValue> values;
  ::testing::internal::CaptureStdout();
  if (start(file, {}, dir.file("out.rsc"))) {
    rscScan_nextToken();
    while (rscScan_state->token != TOK_EOF) {
      rscComp_resetStatementLevel();
      ExprNode* n = rscExpr_parse();
      ExprValue v;
      v.isError = rscExpr_isError(n) || !rscExpr_isConstant(n);
      if (!v.isError) {
        v.isDouble = n->type->kind == TYPE_DOUBLE;
        v.isUnsigned = rscType_isUnsigned(n->type);
        v.bits = n->bits;
        v.real = n->real;
      }
      rscExpr_free(n);
      values.push_back(v);
      while (rscScan_state->token != TOK_SEMICOLON && rscScan_state->token != TOK_EOF) rscScan_nextToken();
      if (rscScan_state->token == TOK_SEMICOLON) rscScan_nextToken();
    }
  }
  rscComp_release();
  std::fflush(stdout);
  const std::string out = relative(dir, ::testing::internal::GetCapturedStdout());
  if (messages) *messages = out;
  return values;
}

}  // namespace quarctest
