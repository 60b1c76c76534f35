// The layout check of -x and -x2: every section of the file in bounds, no
// two overlapping, and at level 2 no gaps between them.
#pragma once
#include <cstdio>

#include "raw_file.h"

// Prints the check's texts on out; the number of corruptions (a directory
// that cannot be read counts as one).
int dumpCheckLayout(FILE* stream, const RawView& view, int level, FILE* out);
