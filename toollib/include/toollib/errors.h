// Result codes of the tool library: 0 success, negative error codes, and
// TOOL_EMPTY for a generic failure or an empty result.
#pragma once

constexpr int TOOL_EMPTY = 0x8000;

constexpr int FILEERR_WRITE = -111;
constexpr int ZELERR_INSFMEMORY = -116;
constexpr int FILEERR_READ = -120;
