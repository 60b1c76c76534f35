// Setting up the communication area and creating, finding and freeing the
// communication paths in it.
#include "board_paths.h"

#include "board_bytes.h"
#include "board_error.h"
#include "drux_memory.h"

#include <array>
#include <cstring>

// Named paths are carved out of one allocated block, with each path occupying consecutive 256-byte
// slots. There is no separate index: creating and finding walk the slots from 1, reading the
// in-use bit at a slot's start and jumping over a used path by its slot count. Wait callbacks live
// in a parallel array indexed by first slot, so both must change together. The area has to be
// created before paths can be, and freeing it invalidates every path pointer.
uint8_t* commArea = nullptr;

namespace {

// Wait callbacks by the first slot of their path (an address does not fit
// the descriptor's 32-bit word).
std::array<PathWaitCallback, kAreaSlots> waitCallbacks{};

uint8_t* slotAt(int slot) { return commArea + slot * kSlotBytes; }

bool slotInUse(int slot) { return (boardBytes_get16(slotAt(slot) + PATH_FLAGS) & 1) != 0; }

// Slots a path at slot claims, kept inside the area.
int pathSlots(int slot) {
    const int count = boardBytes_get16(slotAt(slot) + PATH_SLOTS);
    // At least 1 keeps the walks moving forward, and the upper bound keeps them inside the area: a
    // count of 10 at slot 60 becomes 4.
    if (count < 1) return 1;
    return count < kAreaSlots - slot ? count : kAreaSlots - slot;
}

// A name as the descriptor holds it: at most 8 characters, zero-padded.
void copyName(uint8_t* field, const char* name) {
    // A name of 8 characters or more is stored without a terminator, and names that agree in their
    // first 8 characters count as the same.
    const size_t length = strnlen(name, kPathNameBytes);
    std::memset(field, 0, kPathNameBytes);
    std::memcpy(field, name, length);
}

bool nameIs(int slot, const char* name) {
    uint8_t wanted[kPathNameBytes];
    copyName(wanted, name);
    return std::memcmp(slotAt(slot) + PATH_NAME, wanted, kPathNameBytes) == 0;
}

// The slot a path starts at, or -1 for a pointer that is not a slot start
// in the area.
int slotOf(const uint8_t* path) {
    const auto at = reinterpret_cast<uintptr_t>(path), start = reinterpret_cast<uintptr_t>(commArea);
    // Offset 0x300 gives slot 3, while 0x310 lies inside a slot and gives -1.
    if (commArea == nullptr || at < start || at >= start + kAreaBytes || (at - start) % kSlotBytes != 0) return -1;
    return static_cast<int>((at - start) / kSlotBytes);
}

void countPaths(int change) {
    const int count = boardBytes_get16(commArea + AREA_PATH_COUNT) + change;
    boardBytes_put16(commArea + AREA_PATH_COUNT, static_cast<uint16_t>(count < 0 ? 0 : count));
}

void writeDescriptor(uint8_t* path, const char* name, int slots, int kind) {
    const int bytes = slots * kSlotBytes;
    std::memset(path, 0, kPathHeaderBytes);
    boardBytes_put16(path + PATH_FLAGS, static_cast<uint16_t>(kind | 1));
    boardBytes_put16(path + PATH_SLOTS, static_cast<uint16_t>(slots));
    // Read, write, the eight offsets and pending all start at 48, the first byte after the
    // descriptor.
    for (int offset = PATH_READ; offset <= PATH_PENDING; offset += 2) {
        boardBytes_put16(path + offset, kPathHeaderBytes);
    }
    boardBytes_put16(path + PATH_DATA_SIZE, static_cast<uint16_t>(bytes - kPathHeaderBytes));
    boardBytes_put16(path + PATH_DATA_START, kPathHeaderBytes);
    boardBytes_put16(path + PATH_DATA_END, static_cast<uint16_t>(bytes));
    copyName(path + PATH_NAME, name);
}

}  // namespace

int ppmArea_create() {
    ppmArea_free();
    commArea = static_cast<uint8_t*>(druxAlloc(kAreaBytes));
    if (commArea == nullptr) return -1;
    // Zeroing clears the in-use bit of every slot, which is what makes the new area empty.
    std::memset(commArea, 0, kAreaBytes);
    boardBytes_put16(commArea + AREA_IN_USE, 1);
    boardBytes_put16(commArea + AREA_TOTAL_SIZE, kAreaBytes);
    boardBytes_put16(commArea + AREA_SLOT_COUNT, kAreaSlots);
    boardBytes_put16(commArea + AREA_SLOT_SIZE, kSlotBytes);
    waitCallbacks.fill(nullptr);
    return 0;
}

void ppmArea_free() {
    druxFree(commArea);
    commArea = nullptr;
    waitCallbacks.fill(nullptr);
}

uint32_t ppmArea_cursor() { return commArea != nullptr ? boardBytes_get32(commArea + AREA_CURSOR) : 0; }

void ppmArea_setCursor(uint32_t position) {
    if (commArea != nullptr) boardBytes_put32(commArea + AREA_CURSOR, position);
}

uint8_t* ppmPath_create(const char* name, int size, int kind, PathWaitCallback callback) {
    if (commArea == nullptr || name == nullptr || size < 0 || size > kAreaBytes) {
        ppmError_set(PPMERR_NO_DESCRIPTORS, nullptr);
        return nullptr;
    }
    // The descriptor shares the path's slots: 300 data bytes need 348, so two slots are taken and
    // the data area becomes 464 bytes. The longest possible run, 63 slots, holds 16080 data bytes;
    // a larger size that passes the check above ends as a lack of space.
    const int needed = size + kPathHeaderBytes;
    int runStart = 0, runSlots = 0, found = 0, foundSlots = 0;
    for (int slot = 1; slot < kAreaSlots;) {
        if (slotInUse(slot)) {
            if (nameIs(slot, name)) {
                ppmError_set(PPMERR_DUPLICATE_PATH, "Specified name for communication path already exists");
                return nullptr;
            }
            runSlots = 0;
            // The slots after a path's first hold data, so their leading bytes must not be read as
            // flags.
            slot += pathSlots(slot);
            continue;
        }
        if (runSlots == 0) runStart = slot;
        ++runSlots;
        // The first run that fits is remembered, but the walk goes on to the end because a later
        // slot may already hold this name. A duplicate is therefore reported even when there is no
        // room.
        if (found == 0 && runSlots * kSlotBytes >= needed) {
            found = runStart;
            foundSlots = runSlots;
        }
        ++slot;
    }
    if (found == 0) {
        ppmError_set(PPMERR_NO_BUFFER_SPACE, "No space in shared circular buffer area, kill excess processes");
        return nullptr;
    }
    uint8_t* path = slotAt(found);
    writeDescriptor(path, name, foundSlots, kind);
    waitCallbacks[found] = callback;
    countPaths(1);
    return path;
}

uint8_t* ppmPath_find(const char* name, PathWaitCallback callback) {
    if (commArea != nullptr && name != nullptr) {
        for (int slot = 1; slot < kAreaSlots;) {
            if (!slotInUse(slot)) {
                ++slot;
                continue;
            }
            if (nameIs(slot, name)) {
                // A null callback leaves the one already installed in place.
                if (callback != nullptr) waitCallbacks[slot] = callback;
                return slotAt(slot);
            }
            slot += pathSlots(slot);
        }
    }
    ppmError_set(PPMERR_NO_PATH, "Couldn't find the specified communication path name");
    return nullptr;
}

void ppmPath_free(uint8_t* path) {
    if (commArea == nullptr || path == nullptr) return;
    const int first = slotOf(path);
    if (first < 1 || first >= kAreaSlots || !slotInUse(first)) return;
    const int slots = pathSlots(first);
    // Every slot is cleared, not just the first: leftover data with bit 0 set at the start of a
    // later slot would make it look in use once the walks no longer jump over it.
    for (int slot = first; slot < first + slots; ++slot) boardBytes_put16(slotAt(slot), 0);
    waitCallbacks[first] = nullptr;
    countPaths(-1);
}

// The path must not be null, as its descriptor is read without a check.
uint8_t* ppmPath_data(uint8_t* path) { return path + boardBytes_get16(path + PATH_DATA_START); }

PathWaitCallback ppmPath_callback(const uint8_t* path) {
    const int slot = slotOf(path);
    return slot >= 1 && slot < kAreaSlots ? waitCallbacks[slot] : nullptr;
}
