// Result codes of the tool library: 0 success, negative error codes, and
// TOOL_EMPTY for a generic failure or an empty result.
#pragma once

constexpr int TOOL_EMPTY = 0x8000;

constexpr int FILEERR_WRITE = -111;
constexpr int ZELERR_INSFMEMORY = -116;
constexpr int FILEERR_READ = -120;

// Shared by the resource-file manager, string lists and data conversion.
constexpr int RMERR_BADARG = -126;             // a required argument is null or zero
constexpr int ZELERR_DATADEFNOTFOUND = -1103;  // no data definition for a type that needs one
