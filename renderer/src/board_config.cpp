// Reading the board configuration file and looking up its keys.
#include "board_config.h"

#include "board_environment.h"
#include "board_error.h"
#include "board_file_name.h"
#include "board_memory.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>

// Loads key=value text into one buffer and fills boardConfig and boardSettings from it. Both ways
// in, the file and the text in memory, reset everything to defaults, obtain a buffer and hand it
// to useBuffer, which splits the lines and applies the keys. The buffer stays allocated
// afterwards, because later lookups search it and os_path points into it.
BoardConfig boardConfig{};
BoardSettings boardSettings{1, 0, 0};

namespace {

// The integer keys in the order they are looked up, with their defaults.
struct ConfigKey {
    const char* name;
    // A pointer to member lets one loop set the defaults and another store the values, so a new
    // integer key needs just a row in the table.
    int16_t BoardConfig::*field;
    int16_t fallback;
};

constexpr ConfigKey configKeys[] = {
    {"num_boards", &BoardConfig::num_boards, 0},
    {"num_processors", &BoardConfig::num_processors, 1},
    {"dram_size_bd0", &BoardConfig::dram_size_bd0, 0},
    {"dram_size_bd1", &BoardConfig::dram_size_bd1, 0},
    {"bus_width", &BoardConfig::bus_width, 0},
    {"irq_line", &BoardConfig::irq_line, 0},
    {"io_port_start", &BoardConfig::io_port_start, 0},
    {"pc_address", &BoardConfig::pc_address, 0},
    {"clock_period", &BoardConfig::clock_period, 0},
    {"proc_board_revision", &BoardConfig::proc_board_revision, 0},
    {"video_board_revision", &BoardConfig::video_board_revision, 0},
    {"video_board_type", &BoardConfig::video_board_type, 0},
    {"vga_pass_through", &BoardConfig::vga_pass_through, 0},
    {"extra_disk_copy", &BoardConfig::extra_disk_copy, 0},
    {"swap_bytes", &BoardConfig::swap_bytes, 0},
};
// Kept out of the table because its value is text, not a number.
constexpr char kOsPathKey[] = "os_path";

// The file's text with a zero after it, every carriage return a zero.
char* fileBuffer = nullptr;
// Does not count the terminating zero.
long fileLength = 0;

// Each read starts from the defaults and replaces the file buffer.
void startRead() {
    // Frees the old buffer, which os_path may point into; the pointer is cleared below.
    ppmConfig_release();
    for (const ConfigKey& key : configKeys) boardConfig.*key.field = key.fallback;
    boardConfig.os_path = nullptr;
    boardSettings = {1, 0, 0};
}

// The record from the buffer, then the node count and the flags.
void applyKeys() {
    for (const ConfigKey& key : configKeys) {
        if (const char* value = ppmConfig_lookup(key.name)) {
            // Base 0 accepts hexadecimal and octal: 0x300 gives 768 and 010 gives 8. Just the low
            // 16 bits are kept, so 0xFFFF is stored as -1.
            boardConfig.*key.field = static_cast<int16_t>(static_cast<uint16_t>(std::strtol(value, nullptr, 0)));
        }
    }
    // Not a copy: the text belongs to fileBuffer and lasts until that is released.
    if (const char* value = ppmConfig_lookup(kOsPathKey)) boardConfig.os_path = value;
    // Without boards the processor count is 1, whatever the file says.
    if (boardConfig.num_boards == 0) boardConfig.num_processors = 1;
    // The low byte alone counts, so num_boards = 256 gives mode 0.
    boardSettings.processMode = boardConfig.num_boards & 0xff;
    boardSettings.swapBytes = boardConfig.swap_bytes & 0xff;
    // In-process there is one node, also when num_boards has a zero low byte.
    boardSettings.nodeCount = boardSettings.processMode == 0 ? 1 : boardConfig.num_processors & 0xff;
}

// Takes over the buffer, which must have come from ppmMem_alloc with room for length + 1 bytes.
void useBuffer(char* buffer, long length) {
    buffer[length] = '\0';
    for (long i = 0; i < length; ++i) {
        // Ends each value at its line, so lookups can return pointers into the buffer without
        // copying.
        if (buffer[i] == '\r') buffer[i] = '\0';
    }
    // Set before applyKeys, whose lookups read these two variables.
    fileBuffer = buffer;
    fileLength = length;
    applyKeys();
}

}  // namespace

void ppmConfig_release() {
    ppmMem_free(fileBuffer);
    fileBuffer = nullptr;
    fileLength = 0;
}

// Returns 0 when the file was read or could not be opened, the latter with a warning and the
// defaults in place. Returns -1 when an opened file cannot be used.
int ppmConfig_read() {
    startRead();
    std::string path;
    if (!boardEnvironment_read("PPMCONFIG", path)) path = "\\config.ppm";

    FILE* file = std::fopen(boardFile_localName(path).c_str(), "rb");
    if (file == nullptr) {
        ppmError_set(PPMERR_CONFIG, "Warning: Could not open configuration file: %s. Using defaults.",
                     path.c_str());
        return 0;
    }
    struct stat info {};
    // Checking the size here, before the allocation, bounds the length that is cast to int below.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size >= kConfigFileLimit) {
        ppmError_set(PPMERR_CONFIG, "Could not read configuration file %s", path.c_str());
        std::fclose(file);
        return -1;
    }
    const long length = static_cast<long>(info.st_size);
    auto* buffer = static_cast<char*>(ppmMem_alloc(static_cast<int>(length + 1)));
    if (buffer == nullptr) {
        ppmError_set(PPMERR_CONFIG, "Could not allocate %d bytes", static_cast<int>(length));
        std::fclose(file);
        return -1;
    }
    if (std::fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
        ppmMem_free(buffer);
        ppmError_set(PPMERR_CONFIG, "Could not read configuration file %s", path.c_str());
        std::fclose(file);
        return -1;
    }
    std::fclose(file);
    useBuffer(buffer, length);
    return 0;
}

int ppmConfig_parseText(const char* text, long length) {
    // Runs before the length check, so refused text also leaves the defaults behind and the old
    // buffer gone.
    startRead();
    if (length < 0 || length >= kConfigFileLimit) return -1;
    auto* buffer = static_cast<char*>(ppmMem_alloc(static_cast<int>(length + 1)));
    if (buffer == nullptr) return -1;
    if (length > 0) std::memcpy(buffer, text, static_cast<size_t>(length));
    useBuffer(buffer, length);
    return 0;
}

// Returns the text after the equals sign of the first matching line, ignoring case. The result
// points into the buffer and must not be freed.
const char* ppmConfig_lookup(const char* key) {
    if (fileBuffer == nullptr || key == nullptr) return nullptr;
    const char* end = fileBuffer + fileLength;  // the terminating zero
    const char* line = fileBuffer;
    while (line < end) {
        const char* equals = std::strchr(line, '=');
        // A line without an equals sign ends the search, so keys after it are not found.
        if (equals == nullptr) return nullptr;
        // A line key that is a prefix of the requested key matches it.
        if (strncasecmp(key, line, static_cast<size_t>(equals - line)) == 0) return equals + 1;
        const char* lineEnd = equals + std::strlen(equals);
        // The last value ends at the terminating zero, with no line after it.
        if (lineEnd >= end) return nullptr;
        // In num_boards=2 followed by carriage return and line feed, the zero is at offset 12 and
        // the next line starts at 14.
        line = lineEnd + 2;  // over the zero and the line feed
    }
    return nullptr;
}

// Parses the text anew, so the value is not cut to 16 bits as in boardConfig. The fallback covers
// a missing key; a value that is not a number gives 0.
int ppmConfig_integer(const char* key, int fallback) {
    const char* value = ppmConfig_lookup(key);
    return value != nullptr ? static_cast<int>(std::strtol(value, nullptr, 0)) : fallback;
}
