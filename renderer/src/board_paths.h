// The communication area (64 slots of 256 bytes, slot 0 its header) and
// the communication paths inside it, each a run of slots that starts with
// a 48-byte descriptor.
#pragma once

#include <cstdint>

constexpr int kAreaBytes = 0x4000;
constexpr int kSlotBytes = 256;
constexpr int kAreaSlots = kAreaBytes / kSlotBytes;
constexpr int kPathHeaderBytes = 48;
constexpr int kPathNameBytes = 8;

// Byte offsets in the area header.
enum AreaHeaderField {
    AREA_IN_USE = 0,
    AREA_TOTAL_SIZE = 2,
    AREA_SLOT_COUNT = 4,
    AREA_SLOT_SIZE = 6,
    AREA_PATH_COUNT = 8,
    AREA_CURSOR = 12,
};

// Byte offsets in a path descriptor.
enum PathField {
    PATH_FLAGS = 0,       // kind | 1 (bit 0: slot in use)
    PATH_SLOTS = 2,
    PATH_RESERVED = 4,
    PATH_READ = 8,
    PATH_WRITE = 10,
    PATH_OFFSETS = 12,    // eight offsets, 12 to 26
    PATH_PENDING = 28,
    PATH_DATA_SIZE = 30,
    PATH_DATA_START = 32,
    PATH_DATA_END = 34,
    PATH_WAIT = 36,       // 32-bit; 0 (the callback is kept beside the path)
    PATH_NAME = 40,
};

// Called when a path has something for its reader (never in-process).
using PathWaitCallback = void (*)(uint8_t* path);

// The area, or null while the board is down.
extern uint8_t* commArea;

// Allocates and sets up the area: 0, or -1 when there is no memory (errno
// as the allocation left it).
int ppmArea_create();
// Frees the area with every path in it.
void ppmArea_free();
uint32_t ppmArea_cursor();
void ppmArea_setCursor(uint32_t position);

// A new path of size data bytes: its descriptor, or null (PPMerrno 1 with
// no area or an impossible size, 2 without room, 3 for a name in use).
uint8_t* ppmPath_create(const char* name, int size, int kind, PathWaitCallback callback);
// The path of that name (installing callback when not null), or null with
// PPMerrno 9.
uint8_t* ppmPath_find(const char* name, PathWaitCallback callback);
// Marks the path's slots free and counts it out of the area.
void ppmPath_free(uint8_t* path);
// The path's data area.
uint8_t* ppmPath_data(uint8_t* path);
PathWaitCallback ppmPath_callback(const uint8_t* path);
