// The object linkage: the 16 bytes of user data 45086 that tie a design
// element to an object number, appended to descriptors and read back.
#include "bramhold_graphic_group.h"

#include "bramhold_settings.h"
#include "w32lite.h"

#include <cstring>

namespace bramhold {

namespace {

constexpr uint16_t kLinkageHeader = 0xB007;  // 7 words follow; bits 0x1000, 0x2000, 0x8000

void putWord32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

int32_t word32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

std::array<uint8_t, kLinkageBytes> objectLinkageBytes(const BramholdObjectKey& key) {
    std::array<uint8_t, kLinkageBytes> b{};
    b[0] = uint8_t(kLinkageHeader & 0xFF);
    b[1] = uint8_t(kLinkageHeader >> 8);
    b[2] = uint8_t(kOleUserData & 0xFF);
    b[3] = uint8_t(kOleUserData >> 8);
    putWord32(&b[4], uint32_t(key.number));
    putWord32(&b[8], uint32_t(key.second));
    return b;
}

bool readObjectKey(const uint8_t* bytes, size_t size, BramholdObjectKey& key) {
    if (bytes == nullptr || size < 12) return false;
    const size_t words = bytes[0];
    if (words < 5 || 2 + 2 * words > size) return false;
    if ((bytes[2] | bytes[3] << 8) != kOleUserData) return false;
    key.number = word32(&bytes[4]);
    key.second = word32(&bytes[8]);
    return true;
}

bool descriptorObjectKey(const ZelElmdscr* element, BramholdObjectKey& key) {
    int32_t size = 0;
    const void* found = zelLinkage_extractUsingDescr(&size, element, kOleUserData);
    // A host answer in the first page is no linkage either.
    if (reinterpret_cast<uintptr_t>(found) < 4096 || size < 0 ||
        !readObjectKey(static_cast<const uint8_t*>(found), size_t(size), key)) {
        log_printf(kTraceGroups, "Bogus OleAttribute %x.\n", unsigned(reinterpret_cast<uintptr_t>(found)));
        return false;
    }
    return true;
}

void breakWhenDebugging() {
    if (setting(settings().debugBreak) != 0) DebugBreak();
}

}  // namespace bramhold

extern "C" int bramhold_attachOleLinkageToDescr(ZelElmdscr** holder, const BramholdObjectKey* key) {
    const BramholdObjectKey k = key != nullptr ? *key : BramholdObjectKey{0, 0};
    const auto bytes = bramhold::objectLinkageBytes(k);
    if (zelLinkage_appendUsingDescr(holder, bytes.data(), bytes.data() + 4, 0, 0, 1) != 0)
        bramhold::breakWhenDebugging();
    return 0;
}
