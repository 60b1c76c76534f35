// Graphic groups and the object linkage inside the module: the linkage's
// bytes and their reader, the scan over a group's elements, range boxes,
// and the steps that replace a group's elements by a new chain.  All of it
// runs on the host's thread.
#pragma once

#include "bramhold.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace bramhold {

inline constexpr uint32_t kTraceGroups = 1;
inline constexpr int32_t kOleUserData = 45086;
inline constexpr size_t kLinkageBytes = 16;

// The 16 bytes of the object linkage of a key.
std::array<uint8_t, kLinkageBytes> objectLinkageBytes(const BramholdObjectKey& key);
// Reads the key of a linkage's bytes: false unless they hold a whole
// object linkage (header with 5 or more words after it, identifier 45086).
bool readObjectKey(const uint8_t* bytes, size_t size, BramholdObjectKey& key);
// The key of the descriptor's object linkage: false (traced "Bogus
// OleAttribute") when it has none.
bool descriptorObjectKey(const ZelElmdscr* element, BramholdObjectKey& key);

// Calls visit(position) for each element of the graphic group before the
// end of the design file, until visit answers true; the scan ends when the
// host answers anything but "more" or makes no progress.
void scanGroup(uint32_t group, const std::function<bool(int32_t)>& visit);

// A range box: low x, y, z, high x, y, z; empty at the start.
struct RangeBox {
    int32_t words[6] = {2147483647, 2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1, -2147483647 - 1};
    bool empty() const { return words[0] > words[3] || words[1] > words[4] || words[2] > words[5]; }
};
// The element routine that unites an element's range into a RangeBox.
int uniteRange(ZelElmdscr* element, const int32_t* range, void* box);

// The group's key: true when an element of the group has the linkage.
bool findGroupKey(uint32_t group, BramholdObjectKey& key);

// The polling call's steps: the group of an object number (0 when none),
// and the replacement of the group by a chain (consumed) with the object's
// linkage.
uint32_t groupOfObject(int32_t objectNumber);
void replaceObjectGroup(uint32_t group, int32_t objectNumber, ZelElmdscr* chain);

// Breaks into the debugger when DebugBreak is set.
void breakWhenDebugging();

}  // namespace bramhold

// The key of the first element of the group with the linkage; 0 ({0, 0}
// when none has it).
int bramhold_groupToObjectKey(BramholdObjectKey* key, uint32_t group);
// Replaces the group's elements by the chain (consumed), fitted into the
// old elements' box and wrapped in a cell; 0.
int bramhold_replaceEdpByGG(ZelElmdscr* chain, uint32_t group);
// Wraps *holder in a cell carrying its linkage and the group: 0, or -148
// for a chain over 64000 design-file words (left unwrapped).
int wmfxlate_convertElmdscrToCell(ZelElmdscr** holder, uint32_t group);
// As w_updategg, with traces instead of the host printer; 0.
int bramhold_updateGeometryByObjectId(const char* text);
