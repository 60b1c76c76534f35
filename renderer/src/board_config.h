// The board configuration: the record read from the configuration file
// (PPMCONFIG, default "\config.ppm"), the derived node count and flags, and
// lookups of further keys in the file's text, which stays in memory.
#pragma once

#include <cstdint>

struct BoardConfig {
    int16_t num_boards;
    int16_t num_processors;
    int16_t dram_size_bd0;
    int16_t dram_size_bd1;
    int16_t bus_width;
    int16_t irq_line;
    int16_t io_port_start;
    int16_t pc_address;
    int16_t clock_period;
    int16_t proc_board_revision;
    int16_t video_board_revision;
    int16_t video_board_type;
    int16_t vga_pass_through;
    int16_t extra_disk_copy;
    int16_t swap_bytes;
    const char* os_path;  // into the file buffer, or null
};

// What the module uses of the record.
struct BoardSettings {
    int nodeCount;    // 1 unless process mode
    int processMode;  // the process-mode flag: not 0 = nodes as processes
    int swapBytes;    // not 0: file requests swap their bytes
};

extern BoardConfig boardConfig;
extern BoardSettings boardSettings;

// Files this size or larger are refused (the board allocates 16-bit sizes).
constexpr long kConfigFileLimit = 65535;

// Reads the configuration (PPMinit): 0 on success, also with the defaults
// when the file does not open (PPMerrno 7 then holds the warning); -1 when
// it exists but cannot be read.
int ppmConfig_read();
// The value text after "=" of key's line, or null.
const char* ppmConfig_lookup(const char* key);
// key's value read with base detection, or fallback.
int ppmConfig_integer(const char* key, int fallback);
// Frees the file buffer (and the board's list of loaded executables,
// always empty here).
void ppmConfig_release();

// Applies the file's text (length bytes) as a read does: for tests and the
// fuzz target, which hand the text over directly.  0, or -1 when no memory.
int ppmConfig_parseText(const char* text, long length);
