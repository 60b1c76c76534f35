// The librarian's multi-byte switch: whether the multi-byte character
// configuration is on. The configuration is not read yet, so processing
// stays single-byte.
#include "librarian/librarian.h"

bool librarian_multiByteEnabled() { return false; }
