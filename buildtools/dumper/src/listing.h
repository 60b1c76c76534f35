// The listing: every resource class of the file and its resources, with -v
// also their contents.
#pragma once
#include "dumper/dumper.h"
#include "options.h"
#include "raw_file.h"

// Opens the file through the manager and lists it. 0 after a completed
// dump, or the manager's negative error code when it cannot open the file.
int dumpResources(DumpOptions* options, const RawView& view, const DumpStreams& streams);
