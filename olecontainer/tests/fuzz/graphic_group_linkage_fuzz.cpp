// Fuzz target: arbitrary bytes as the user-data linkage of a design
// element (read back as an object key straight and through the host's
// design file) and as the text of w_updategg.
#include "bramhold.h"
#include "bramhold_graphic_group.h"
#include "vennadok_test.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        vennadokTest_setCallLog(0);
        vennadokTest_setCapture(1);
        initialize(0, 0, nullptr, 0x500);
        bramholdUtil_getConfiguration(nullptr);
        return true;
    }();
    (void)ready;
    BramholdObjectKey key{};
    bramhold::readObjectKey(data, size, key);
    if (size >= 4) {
        // The host takes as many bytes as the header word says.
        std::vector<uint8_t> bytes(data, data + size);
        bytes.resize(std::max<size_t>(bytes.size(), 2 + 2 * 255));
        ZelElmdscr* d = nullptr;
        const ZelDPoint3d p[] = {{0, 0, 0}, {1, 1, 0}};
        zelLine_create(&d, nullptr, p);
        const uint32_t group = 3;
        zelElmdscr_setProperties(d, nullptr, &group, nullptr);
        zelLinkage_appendUsingDescr(&d, bytes.data(), bytes.data() + 4, 0, 0, 1);
        vennadokTest_designAdd(d);
        zelElmdscr_freeAll(&d);
        bramhold_groupToObjectKey(&key, group);
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    w_updategg(text.c_str());
    vennadokTest_reset();
    vennadokTest_setCallLog(0);
    vennadokTest_setCapture(1);  // the host printer's texts stay in memory
    return 0;
}
