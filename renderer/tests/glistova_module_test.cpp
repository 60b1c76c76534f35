// glistova.so loaded the host's way: initialize answers 0, the module keeps
// no host blocks while nothing has started the board, and the entry points
// are the command table's from the start.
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

TEST_F(GlistovaModule, EntryPointsAreFilledFromTheTableAtLoad) {
    vennadok::LoadedModule* m = loadModule("glistova");
    ASSERT_NE(m, nullptr);
    auto* table = m->data<void*>("ART_functions");
    auto* entries = m->data<void*>("DRUXexit");
    ASSERT_TRUE(table && entries);
    for (int slot = 0; slot < 203; ++slot) {
        ASSERT_NE(entries[slot], nullptr) << slot;
        EXPECT_EQ(entries[slot], table[slot]) << slot;
    }
    EXPECT_EQ(*m->data("ARTscreen_x"), 1280);
    EXPECT_EQ(*m->data("ARTscreen_y"), 1024);
    EXPECT_EQ(*m->data("dlmARTgorvexInfo"), 0);
    EXPECT_EQ(*m->data<void*>("dlmARTrender_gwP"), nullptr);
}

}  // namespace
}  // namespace renderertest
