// The data-property pragmas: byte orders, alignments and the one-slot push
// and pop of the data properties.
#include <cstdlib>
#include <cstring>
#include <string>

#include "data_props.h"
#include "pragma_state.h"
#include "rsccompiler/diagnostics.h"

namespace {

constexpr int32_t kAlignmentMax = 256;

// The argument word: after white space, up to trailing white space.
std::string argument(const char* text) {
  std::string s = rscPragma_skipSpace(text);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

void setOrders(const char* text, int32_t shortOrder, int32_t longOrder, int32_t doubleOrder) {
  DataLayout& l = rscComp_dataProps.layout;
  const std::string word = argument(text);
  if (word.empty()) {
    l.shortOrder = shortOrder;
    l.longOrder = longOrder;
    l.doubleOrder = doubleOrder;
  } else if (word == "short") {
    l.shortOrder = shortOrder;
  } else if (word == "long") {
    l.longOrder = longOrder;
  } else if (word == "double") {
    l.doubleOrder = doubleOrder;
  }
  dataProps_changed();
}

}  // namespace

void rscPragma_littleEndian(const char* text) { setOrders(text, 0, 0, 0); }
void rscPragma_bigEndian(const char* text) {
  setOrders(text, BYTEORDER_BIG_SHORT, BYTEORDER_BIG_LONG, BYTEORDER_BIG_DOUBLE);
}

void rscPragma_middleEndian() {
  rscComp_dataProps.layout.longOrder = BYTEORDER_MIDDLE;
  dataProps_changed();
}

void rscPragma_vaxdDoubles() {
  rscComp_dataProps.layout.doubleOrder = BYTEORDER_VAXD;
  dataProps_changed();
}

void rscPragma_alignment(const char* text, int32_t word) {
  long value = std::strtol(rscPragma_skipSpace(text), nullptr, 10);
  if (value < 1) value = 1;
  if (value > kAlignmentMax) {
    rscComp_warningf(rscComp_position.line, "alignment too large, %d used", static_cast<int>(kAlignmentMax));
    value = kAlignmentMax;
  }
  DataLayout& l = rscComp_dataProps.layout;
  int32_t* words[] = {&l.charAlign, &l.shortAlign, &l.longAlign, &l.intAlign, &l.floatAlign, &l.doubleAlign};
  *words[word] = static_cast<int32_t>(value);
  dataProps_changed();
}

void rscPragma_pushDataProps() {
  if (rscComp_dataProps.pushed) {
    rscComp_warning("Data properties cannot be pushed again", rscComp_position.line);
    return;
  }
  dataProps_save(&rscComp_dataProps.saved);
  rscComp_dataProps.pushed = true;
}

void rscPragma_popDataProps() {
  if (!rscComp_dataProps.pushed) {
    rscComp_warning("There are no pushed properties to be popped", rscComp_position.line);
    return;
  }
  dataProps_restore(&rscComp_dataProps.saved);
  rscComp_dataProps.pushed = false;
}
