// glistova.so loaded the host's way: initialize answers 0 and the module
// keeps no host blocks while nothing has started the board.
#include "host_fixture.h"

#include "glistova.h"

#include <gtest/gtest.h>

namespace renderertest {
namespace {

using GlistovaModule = vennadok::HostFixture;

TEST_F(GlistovaModule, LoadsAndInitializes) {
    vennadok::LoadedModule* m = loadModule("glistova");
    ASSERT_NE(m, nullptr);
    auto* init = m->function<decltype(initialize)>("initialize");
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init(0, 0, m->handle(), 0x600), 0);
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 0u);
}

}  // namespace
}  // namespace renderertest
