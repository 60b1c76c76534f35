// The pragma entry. Pragmas are accepted and have no effect yet: the pragma
// tables (words, data properties, platform names) take this place.
#include "rsccompiler/pragma.h"

void rscPragma_execute(const char*) {}
