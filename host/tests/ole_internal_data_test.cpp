// The host's window data for the OLE container: items set by a test, copied
// zero-filled into the caller's buffer, unknown items, and the call log.
#include "host_fixture.h"

#include <cstring>

namespace vennadok {
namespace {

using OleInternalData = HostFixture;

TEST_F(OleInternalData, ItemsAreCopiedZeroFilledAndLogged) {
    const unsigned char window[4] = {1, 2, 3, 4};
    vennadokTest_setInternalData(110, window, 4);
    unsigned char out[8];
    std::memset(out, 0xEE, sizeof out);
    vennadokTest_clearCalls();
    EXPECT_EQ(zelWin32_getInternalData(out, 8, 110, 0, 0), 0);
    const unsigned char expected[8] = {1, 2, 3, 4, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);
    ASSERT_EQ(vennadokTest_callCount(), 1u);
    const VennadokTestCall* c = vennadokTest_call(0);
    EXPECT_STREQ(c->function, "zelWin32_getInternalData");
    EXPECT_EQ(c->words[0], 8);
    EXPECT_EQ(c->words[1], 110);
    // A smaller buffer gets the first bytes only.
    unsigned char two[2] = {0, 0};
    EXPECT_EQ(zelWin32_getInternalData(two, 2, 110, 0, 0), 0);
    EXPECT_EQ(two[1], 2);
    // Unknown or removed items, no buffer.
    std::memset(out, 0xEE, sizeof out);
    EXPECT_EQ(zelWin32_getInternalData(out, 8, 111, 0, 0), 1);
    EXPECT_EQ(out[0], 0);
    vennadokTest_setInternalData(110, nullptr, 0);
    EXPECT_EQ(zelWin32_getInternalData(out, 8, 110, 0, 0), 1);
    EXPECT_EQ(zelWin32_getInternalData(nullptr, 8, 110, 0, 0), 1);
    // The reset forgets every item.
    vennadokTest_setInternalData(110, window, 4);
    vennadokTest_reset();
    EXPECT_EQ(zelWin32_getInternalData(out, 8, 110, 0, 0), 1);
}

}  // namespace
}  // namespace vennadok
