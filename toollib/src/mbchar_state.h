// The multi-byte configuration as the text routines see it: the byte ranges
// of each position of a character and the ten character classes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toollib/mbchar.h"

struct MbRange {
  uint8_t low, high;
};

struct MbClass {
  std::string text;  // single characters that belong to the class
  std::vector<MbRange> included, excluded;
};

struct MbConfig {
  bool loaded = false;
  int positions = 0;  // bytes per character; 0 or 1: single-byte text
  int jis = 0;        // codes of two-byte characters are JIS X 0208
  std::vector<std::vector<MbRange>> ranges;  // per position
  bool hasClasses = false;
  MbClass classes[MBCHAR_CLASSES];
};

MbConfig& mbChar_config();
bool mbChar_inRanges(const std::vector<MbRange>& ranges, uint8_t byte);
// A byte belongs to a class when it is not 0 and occurs in the class's text
// or lies in an included range and in no excluded one.
bool mbChar_inClass(int cls, uint8_t byte);
