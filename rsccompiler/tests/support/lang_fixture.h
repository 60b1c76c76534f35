// Helpers of the language tests: compiling a source in-process up to the end
// of its top level and looking at what it declared, and evaluating
// constant expressions.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "compiler_fixture.h"

struct RscType;

namespace quarctest {

// Compiles text (written to name in dir) in-process with the options; while
// the compilation's state is alive, inspect runs. Returns the messages
// printed on standard output (file names relative to dir).
std::string compileInProcess(const ScratchDir& dir, const std::string& text, const std::function<void()>& inspect = {},
                             const std::vector<std::string>& options = {}, const std::string& name = "src.r");

// The type a typedef name declares, or null.
RscType* typedefType(const char* name);

struct MemberLayout {
  std::string name;
  int32_t offset;  // bit fields: the unit's offset
  int32_t bit;     // bit fields: offset * 8 + shift; -1 otherwise
};
// The members of a struct type.
std::vector<MemberLayout> membersOf(const RscType* type);

struct ExprValue {
  bool isDouble = false;
  bool isUnsigned = false;
  bool isError = false;
  uint32_t bits = 0;
  double real = 0;
};
// Every expression of the list, separated by ';' in one source, folded.
std::vector<ExprValue> evaluate(const ScratchDir& dir, const std::vector<std::string>& expressions,
                                std::string* messages = nullptr);

}  // namespace quarctest
