// Multi-byte text for the scanner: single-byte until the configuration of
// the tool library is loaded here.
#include "multibyte.h"

namespace {
bool enabled = false;
}

bool rscMb_initialize() {
  enabled = false;
  return enabled;
}

bool rscMb_isLeadByte(int) { return false; }
