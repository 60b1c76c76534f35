// The polling call end to end over the container objects on the OLE thread
// and the host's design file: a changed object's graphic group is replaced
// in place by its new picture (one cell, same group and linkage, the old
// box), again after each change; an object without a group is skipped.
#include "bramhold_container_object.h"
#include "fake_servers.h"
#include "ole_thread_support.h"

#include "vennadok_test.h"

#include <gtest/gtest.h>

namespace oletest {
namespace {

int dispatch(const MSG* m) {
    if (m->message == kSyncRequest) {
        SetEvent(reinterpret_cast<HANDLE>(m->wParam));
        return 1;
    }
    return bramholdIpcStub_processPTMMessages(m);
}

std::vector<int32_t> livePositions() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < vennadokTest_designCount(); ++i) {
        VennadokTestDesignElement e{};
        if (vennadokTest_designElement(i, &e) == 0 && e.deleted == 0) out.push_back(i);
    }
    return out;
}

class GroupPolling : public OleThreadTest {
protected:
    void SetUp() override {
        OleThreadTest::SetUp();
        bramhold::setRequestDispatcher(dispatch);
        fakeserver::registerServers();
        fakeserver::setBehaviour(fakeserver::Behaviour{});
        olelite::resetDialogs();
        bramhold::setContainerOps(nullptr);
        bramholdUtil_getConfiguration(nullptr);
        bramholdUtil_getConfiguration("DebugLogLevelffffffff IPCTimeout10000");
        thread_ = static_cast<HANDLE>(bramhold_startOleThread());
        ASSERT_NE(thread_, nullptr);
    }
    void TearDown() override {
        if (bramhold::oleThreadId() != 0) bramhold_terminateOleThread();
        EXPECT_EQ(fakeserver::liveServers(), 0u);
        olelite::resetDialogs();
        OleThreadTest::TearDown();
    }
    bramhold::ConObject* insert() {
        olelite::queueInsertAnswer(olelite::InsertAnswer{OLEUI_OK, IOF_SELECTCREATEFROMFILE,
                                                         fakeserver::CLSID_FakeShapes, "c:\\shapes.src"});
        BramholdInsertBlock block{5, 5, 5, 5, 10, 20, 30, 40, nullptr};
        EXPECT_EQ(bramholdClientStub_insertObjectIntoDgn(&block), 0);
        EXPECT_EQ(block.inserted, 1);
        BramholdObjectCursor cursor{nullptr};
        int32_t n = 0;
        while (bramholdConObject_enumGetNextObjectNumber(&cursor, &n) == 1)
            if (n == block.objectNumber) return static_cast<bramhold::ConObject*>(cursor.object);
        return nullptr;
    }
    // The one live element: a cell of group 5 with the linkage {1, 0},
    // inside the old box and filling it (to rounding).
    void expectOneCellInTheOldBox() {
        const auto live = livePositions();
        ASSERT_EQ(live.size(), 1u) << traces();
        VennadokTestDesignElement cell{};
        ASSERT_EQ(vennadokTest_designElement(live[0], &cell), 0);
        EXPECT_EQ(cell.type, ZEL_ELEMENT_CELL);
        EXPECT_EQ(cell.graphicGroup, 5u);
        const std::vector<uint8_t> linkage(cell.linkage, cell.linkage + 16);
        EXPECT_EQ(linkage, (std::vector<uint8_t>{0x07, 0xB0, 0x1E, 0xB0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        const int32_t old[6] = {1000, 2000, 0, 3000, 2500, 0};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(cell.range[i], old[i], 2) << i;
    }
};

TEST_F(GroupPolling, ChangedObjectsAreReplacedInPlaceAndObjectsWithoutGroupSkipped) {
    // The design: group 5 of two elements carrying object 1's linkage.
    const BramholdObjectKey one{1, 0};
    const uint32_t group = 5;
    for (auto [x0, y0, x1, y1] : {std::array<double, 4>{1000, 2000, 2000, 2500}, {1500, 2100, 3000, 2400}}) {
        const ZelDPoint3d p[] = {{x0, y0, 0}, {x1, y1, 0}};
        ZelElmdscr* d = nullptr;
        zelLine_create(&d, nullptr, p);
        zelElmdscr_setProperties(d, nullptr, &group, nullptr);
        bramhold_attachOleLinkageToDescr(&d, &one);
        vennadokTest_designAdd(d);
        zelElmdscr_freeAll(&d);
    }
    bramhold::ConObject* r = insert();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->number, 1);
    EXPECT_GT(r->viewCount(), 0);  // the initial update
    EXPECT_EQ(bramholdIPC_processReqestsFromOle(), 0);
    expectOneCellInTheOldBox();
    EXPECT_EQ(vennadokTest_undoCount(), 2);
    // A change: replaced in place again.
    fakeserver::serverWithSite(static_cast<IOleClientSite*>(r))->setScript("line 0 0 90 90;rect 10 10 50 20");
    EXPECT_EQ(bramholdIPC_processReqestsFromOle(), 0);
    expectOneCellInTheOldBox();
    EXPECT_EQ(vennadokTest_undoCount(), 3);
    // Object 2 has no group: skipped, no group made.
    w32lite::clearDebugRecords();
    const int32_t count = vennadokTest_designCount();
    ASSERT_NE(insert(), nullptr);
    EXPECT_EQ(bramholdIPC_processReqestsFromOle(), 0);
    EXPECT_NE(traces().find("can't find GG for object 2."), std::string::npos) << traces();
    EXPECT_EQ(vennadokTest_designCount(), count);
}

}  // namespace
}  // namespace oletest
