// The casual portability check of -x: every type must carry a data
// definition whose alignments are sane.
#pragma once
#include <cstdio>
#include <string>

#include "raw_file.h"

// Opens the file through the manager; prints the problems on out and
// returns their number.
int dumpPortabilityCheck(const std::string& name, const RawView& view, FILE* out);
