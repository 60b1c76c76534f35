// The librarian's multi-byte switch: loads the character configuration and
// switches the tool library's table of text routines to the multi-byte or
// the single-byte set; answers whether multi-byte processing is on.
#include "librarian/librarian.h"
#include "toollib/mbchar.h"

bool librarian_multiByteEnabled() {
  int enabled = 0;
  if (mbChar_initialize(&enabled) != 0) enabled = 0;
  mbChar_selectRoutines(enabled);
  return enabled != 0;
}
