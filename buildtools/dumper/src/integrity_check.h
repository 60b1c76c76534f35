// The low-level check that every run makes (header and type table read raw
// and bounded by the file), and at -x / -x2 the layout and portability
// checks.
#pragma once
#include "dumper/dumper.h"
#include "options.h"
#include "raw_file.h"

// 0 when the low-level check passed (whatever the portability check said),
// 1 when it failed ("*** Failed the low level integrity check. ***" printed).
// view receives the header and the type table.
int dumpIntegrityCheck(const DumpOptions& options, const DumpStreams& streams, RawView* view);
