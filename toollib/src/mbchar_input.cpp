// Reading the trail byte of a two-byte character typed on standard input.
#include <cstdio>

#include "mbchar_state.h"

int mbChar_readTrailByte(char* result, uint8_t lead) {
  if (mbChar_config().positions < 2 || !mbChar_isValidByte(lead, 0)) return 0;
  int next = std::getchar();
  result[0] = char(lead);
  result[1] = next == 0 || next == EOF ? ' ' : char(next);
  result[2] = 0;
  return 2;
}
