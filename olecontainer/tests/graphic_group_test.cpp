// Graphic groups and the object linkage over the host's design file: the
// linkage's bytes, group numbers, finding groups and keys, replacing a
// group's elements in place (fit into the old box, cells, locks), and the
// host's calls w_updategg and w_addnew, with their bad inputs.
#include "bramhold.h"
#include "bramhold_graphic_group.h"
#include "bramhold_settings.h"
#include "fake_servers.h"
#include "gdilite.h"
#include "host_fixture.h"
#include "ole_test_support.h"

#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

ZelElmdscr* rectangle(double x0, double y0, double x1, double y1) {
    const ZelDPoint3d p[] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    ZelElmdscr* d = nullptr;
    zelShape_create(&d, nullptr, p, 4, 0);
    return d;
}

ZelElmdscr* segment(double x0, double y0, double x1, double y1) {
    const ZelDPoint3d p[] = {{x0, y0, 0}, {x1, y1, 0}};
    ZelElmdscr* d = nullptr;
    zelLine_create(&d, nullptr, p);
    return d;
}

VennadokTestDesignElement at(int32_t position) {
    VennadokTestDesignElement e{};
    EXPECT_EQ(vennadokTest_designElement(position, &e), 0);
    return e;
}

std::vector<int32_t> livePositions() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < vennadokTest_designCount(); ++i)
        if (at(i).deleted == 0) out.push_back(i);
    return out;
}

BramholdObjectKey keyOf(const VennadokTestDesignElement& e) {
    BramholdObjectKey key{-1, -1};
    EXPECT_TRUE(bramhold::readObjectKey(e.linkage, size_t(e.linkageSize), key));
    return key;
}

// The words a host call was logged with, for each call of that name.
std::vector<std::vector<intptr_t>> callsOf(const char* name) {
    std::vector<std::vector<intptr_t>> out;
    for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
        const VennadokTestCall* c = vennadokTest_call(i);
        if (c != nullptr && std::strcmp(c->function, name) == 0) out.emplace_back(c->words, c->words + 6);
    }
    return out;
}

class GraphicGroups : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        w32lite::recordDebugOutput(true);
        bramhold::settings() = bramhold::BramholdSettings{};
        initialize(0, 0, nullptr, 0x500);
        bramholdUtil_getConfiguration(nullptr);
        bramholdUtil_getConfiguration("DebugLogLevelffffffff");
        w32lite::clearDebugRecords();
    }
    void TearDown() override {
        w32lite::clearDebugRecords();
        w32lite::recordDebugOutput(false);
        bramhold::settings() = bramhold::BramholdSettings{};
        HostFixture::TearDown();
    }
    // Adds an element of a group to the design, with the object linkage of
    // key unless null; the element is consumed.
    static void addToDesign(ZelElmdscr* d, uint32_t group, const BramholdObjectKey* key) {
        zelElmdscr_setProperties(d, nullptr, &group, nullptr);
        if (key != nullptr) bramhold_attachOleLinkageToDescr(&d, key);
        vennadokTest_designAdd(d);
        zelElmdscr_freeAll(&d);
    }
    static std::string traces() { return w32lite::debugOutputText(); }
    static HMETAFILE metafileOf(const std::string& script) {
        HDC dc = CreateMetaFileA(nullptr);
        fakeserver::drawScript(dc, script);
        return CloseMetaFile(dc);
    }
    static std::string handleText(int group, const void* handle, int enhanced) {
        char text[80];
        std::snprintf(text, sizeof text, "%d %llx %d", group, static_cast<unsigned long long>(uintptr_t(handle)),
                      enhanced);
        return text;
    }
};

TEST_F(GraphicGroups, LinkageBytesAndTheirKey) {
    struct Case {
        BramholdObjectKey key;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {{1, 0}, {0x07, 0xB0, 0x1E, 0xB0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0x12345678, 5}, {0x07, 0xB0, 0x1E, 0xB0, 0x78, 0x56, 0x34, 0x12, 5, 0, 0, 0, 0, 0, 0, 0}},
        {{-2, -1}, {0x07, 0xB0, 0x1E, 0xB0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto bytes = bramhold::objectLinkageBytes(c.key);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), c.bytes);
        // Through the host: attached to a descriptor and read back.
        ZelElmdscr* d = segment(0, 0, 1, 1);
        EXPECT_EQ(bramhold_attachOleLinkageToDescr(&d, &c.key), 0);
        BramholdObjectKey back{};
        ASSERT_TRUE(bramhold::descriptorObjectKey(d, back));
        EXPECT_EQ(back.number, c.key.number);
        EXPECT_EQ(back.second, c.key.second);
        zelElmdscr_freeAll(&d);
    }
    // What is not a whole object linkage gives no key.
    const auto good = bramhold::objectLinkageBytes({1, 0});
    BramholdObjectKey key{};
    EXPECT_FALSE(bramhold::readObjectKey(good.data(), 11, key));
    EXPECT_FALSE(bramhold::readObjectKey(nullptr, 16, key));
    auto otherId = good;
    otherId[2] = 0x1F;
    EXPECT_FALSE(bramhold::readObjectKey(otherId.data(), otherId.size(), key));
    auto tooFewWords = good;
    tooFewWords[0] = 4;
    EXPECT_FALSE(bramhold::readObjectKey(tooFewWords.data(), tooFewWords.size(), key));
    auto pastTheEnd = good;
    pastTheEnd[0] = 0x20;
    EXPECT_FALSE(bramhold::readObjectKey(pastTheEnd.data(), pastTheEnd.size(), key));
}

TEST_F(GraphicGroups, NextGroupTakesTheCounterAndStoresItsSuccessor) {
    vennadokTest_setDesignState(41, 3);
    vennadokTest_clearCalls();
    EXPECT_EQ(bramhold_getNextGG(), 41);
    EXPECT_EQ(tcbP->graphicGroup, 42);
    const auto stores = callsOf("zelParams_storeType9Variable");
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0][0], reinterpret_cast<intptr_t>(&tcbP->graphicGroup));
    EXPECT_EQ(stores[0][1], 2);
    EXPECT_EQ(stores[0][2], 1160);
    EXPECT_EQ(stores[0][3], 42);
    EXPECT_TRUE(contains(traces(), "bramhold_getNextGG: using GG 41, 42\n")) << traces();
    // The 16-bit counter wraps.
    vennadokTest_setDesignState(0xFFFF, 3);
    EXPECT_EQ(bramhold_getNextGG(), 0xFFFF);
    EXPECT_EQ(tcbP->graphicGroup, 0);
}

TEST_F(GraphicGroups, GroupOfAnObjectNumber) {
    const BramholdObjectKey three{3, 0}, big{0x12345, 0};
    addToDesign(segment(0, 0, 1, 1), 5, nullptr);
    addToDesign(segment(0, 0, 1, 1), 7, &three);
    addToDesign(segment(0, 0, 1, 1), 9, &big);
    uint32_t group = 0;
    EXPECT_EQ(bramhold_getGGNumberByObjectId(&group, 3), 0);
    EXPECT_EQ(group, 7u);
    EXPECT_EQ(bramhold_getGGNumberByObjectId(&group, 0x12345), 0);  // both 16-bit halves count
    EXPECT_EQ(group, 9u);
    EXPECT_TRUE(contains(traces(), "bramhold_getGGNumberByObjectId: using obj ID 3\n"));
    EXPECT_TRUE(contains(traces(), "bramhold_getGGNumberByObjectId: raw element GG 7, actual GG 7\n")) << traces();
    group = 99;
    EXPECT_EQ(bramhold_getGGNumberByObjectId(&group, 4), 1);
    EXPECT_EQ(group, 99u);
    EXPECT_TRUE(contains(traces(), "bramhold_getGGNumberByObjectId: Not found\n"));
    vennadokTest_setScanAnswer(65);
    EXPECT_EQ(bramhold_getGGNumberByObjectId(&group, 3), 1);
    EXPECT_TRUE(contains(traces(), "bramhold_getGGNumberByObjectId: Bad scanner status 65\n"));
}

TEST_F(GraphicGroups, KeyOfAGroupSkipsElementsWithoutTheLinkage) {
    const BramholdObjectKey three{3, 8};
    addToDesign(segment(0, 0, 1, 1), 7, nullptr);
    addToDesign(segment(0, 0, 1, 1), 6, &three);
    addToDesign(segment(0, 0, 1, 1), 7, &three);
    BramholdObjectKey key{-1, -1};
    EXPECT_EQ(bramhold_groupToObjectKey(&key, 7), 0);
    EXPECT_EQ(key.number, 3);
    EXPECT_EQ(key.second, 8);
    EXPECT_TRUE(contains(traces(), "Bogus OleAttribute 0.\n")) << traces();
    // No element with the linkage: {0, 0}.
    EXPECT_EQ(bramhold_groupToObjectKey(&key, 5), 0);
    EXPECT_EQ(key.number, 0);
    EXPECT_EQ(key.second, 0);
    // Every descriptor read was freed.
    EXPECT_EQ(vennadokTest_liveElements(), size_t(vennadokTest_designCount()));
}

TEST_F(GraphicGroups, ScansEndOnAHostThatAnswersMoreWithoutProgress) {
    const BramholdObjectKey one{1, 0};
    addToDesign(segment(0, 0, 1, 1), 7, &one);
    vennadokTest_setScanAnswer(11);
    BramholdObjectKey key{-1, -1};
    EXPECT_EQ(bramhold_groupToObjectKey(&key, 7), 0);
    EXPECT_EQ(key.number, 0);
    ZelElmdscr* chain = segment(0, 0, 2, 2);
    EXPECT_EQ(bramhold_replaceEdpByGG(chain, 7), 0);
    EXPECT_LT(callsOf("zelScan_file").size(), 10u);
}

// Replacing in place: the old elements go with undo, the new chain is
// fitted into their box and becomes one cell with the linkage and group.
TEST_F(GraphicGroups, ReplaceFitsTheNewChainIntoTheOldBoxAsOneCell) {
    const BramholdObjectKey one{1, 0};
    addToDesign(rectangle(1000, 2000, 1100, 2100), 4, &one);
    addToDesign(segment(0, 0, 5, 5), 3, nullptr);  // another group stays
    addToDesign(rectangle(1050, 2050, 1200, 2200), 4, &one);
    // A picture twice the size of the old box (400 x 400 into 200 x 200).
    ZelElmdscr* chain = rectangle(0, 0, 400, 400);
    ZelElmdscr* inner = rectangle(100, 100, 200, 200);
    zelElmdscr_initOrAddToChain(&chain, inner);
    const uint32_t group = 4;
    zelElmdscr_setProperties(chain, nullptr, &group, nullptr);
    bramhold_attachOleLinkageToDescr(&chain, &one);
    EXPECT_EQ(bramhold_replaceEdpByGG(chain, 4), 0);
    EXPECT_TRUE(at(0).deleted);
    EXPECT_FALSE(at(1).deleted);
    EXPECT_TRUE(at(2).deleted);
    EXPECT_EQ(vennadokTest_undoCount(), 2);
    EXPECT_TRUE(contains(traces(),
                         "bramhold_replaceEdpByGG: Geometry (OLD geom) GG 4 Box (1000 2000 0)  (1200 2200 0)  2 elements\n"))
        << traces();
    ASSERT_EQ(livePositions(), (std::vector<int32_t>{1, 3}));
    const VennadokTestDesignElement cell = at(3);
    EXPECT_EQ(cell.type, ZEL_ELEMENT_CELL);
    EXPECT_EQ(cell.graphicGroup, 4u);
    EXPECT_EQ(cell.linkageCount, 1);
    EXPECT_EQ(keyOf(cell).number, 1);
    EXPECT_EQ(keyOf(cell).second, 0);
    EXPECT_EQ(cell.locked, 0);
    EXPECT_EQ(cell.transformWords, 9);
    EXPECT_EQ(std::vector<int32_t>(cell.transform, cell.transform + 9),
              (std::vector<int32_t>{214748, 0, 0, 0, 214748, 0, 0, 0, 214748}));
    EXPECT_EQ(std::vector<int32_t>(cell.range, cell.range + 6), (std::vector<int32_t>{1000, 2000, 0, 1200, 2200, 0}));
    // Scaled by 0.5: the inner rectangle's corner (100, 100) is at 1050, 2050.
    VennadokTestElement e{};
    ASSERT_EQ(vennadokTest_chainElement(cell.element, 2, &e), 0);
    ASSERT_EQ(e.depth, 1);
    EXPECT_DOUBLE_EQ(e.points[0].x, 1050);
    EXPECT_DOUBLE_EQ(e.points[0].y, 2050);
    EXPECT_DOUBLE_EQ(e.points[2].x, 1100);
}

TEST_F(GraphicGroups, FlatPictureKeepsScaleOneIn2DCells) {
    vennadokTest_setDesignState(1, 2);
    const BramholdObjectKey one{1, 0};
    addToDesign(rectangle(0, 0, 100, 50), 8, &one);
    ZelElmdscr* chain = segment(10, 30, 210, 30);  // zero height
    bramhold_attachOleLinkageToDescr(&chain, &one);
    EXPECT_EQ(bramhold_replaceEdpByGG(chain, 8), 0);
    ASSERT_EQ(livePositions(), std::vector<int32_t>{1});
    const VennadokTestDesignElement cell = at(1);
    EXPECT_EQ(cell.transformWords, 4);
    EXPECT_EQ(std::vector<int32_t>(cell.transform, cell.transform + 4), (std::vector<int32_t>{214748, 0, 0, 214748}));
    VennadokTestElement e{};
    ASSERT_EQ(vennadokTest_chainElement(cell.element, 1, &e), 0);
    ASSERT_EQ(e.pointCount, 2u);
    EXPECT_DOUBLE_EQ(e.points[0].x, 0);    // x: 200 into 100
    EXPECT_DOUBLE_EQ(e.points[1].x, 100);
    EXPECT_DOUBLE_EQ(e.points[0].y, 0);    // y: moved to the old low corner, scale 1
    EXPECT_EQ(e.type, ZEL_ELEMENT_LINE);
}

TEST_F(GraphicGroups, EmptyOldBoxSkipsTheFit) {
    ZelElmdscr* chain = rectangle(-5, -5, 5, 5);
    const BramholdObjectKey two{2, 0};
    bramhold_attachOleLinkageToDescr(&chain, &two);
    EXPECT_EQ(bramhold_replaceEdpByGG(chain, 12), 0);  // the group has no elements
    ASSERT_EQ(livePositions(), std::vector<int32_t>{0});
    const VennadokTestDesignElement added = at(0);
    EXPECT_EQ(std::vector<int32_t>(added.range, added.range + 6), (std::vector<int32_t>{-5, -5, 0, 5, 5, 0}));
    EXPECT_TRUE(contains(traces(), "Box (2147483647 2147483647 2147483647)  (-2147483648 -2147483648 -2147483648)  0 elements"))
        << traces();
}

TEST_F(GraphicGroups, WithoutCellsEachElementCarriesGroupAndLinkageAndIsLocked) {
    bramholdUtil_getConfiguration("CreateObjectsAsCells0 EnableElementLock1");
    const BramholdObjectKey one{1, 0};
    addToDesign(rectangle(0, 0, 10, 10), 4, &one);
    ZelElmdscr* chain = rectangle(0, 0, 20, 20);
    zelElmdscr_initOrAddToChain(&chain, segment(0, 0, 20, 20));
    const uint32_t group = 4;
    zelElmdscr_setProperties(chain, nullptr, &group, nullptr);
    bramhold_attachOleLinkageToDescr(&chain, &one);
    EXPECT_EQ(bramhold_replaceEdpByGG(chain, 4), 0);
    ASSERT_EQ(livePositions(), (std::vector<int32_t>{1, 2}));
    for (int32_t p : {1, 2}) {
        EXPECT_NE(at(p).type, ZEL_ELEMENT_CELL);
        EXPECT_EQ(at(p).graphicGroup, 4u);
        EXPECT_EQ(keyOf(at(p)).number, 1);
        EXPECT_EQ(at(p).locked, 1);
    }
}

TEST_F(GraphicGroups, ConvertingToACellRefusesLargeChainsAndChainsWithoutLinkage) {
    std::vector<ZelDPoint3d> points;
    for (int i = 0; i < 11000; ++i) points.push_back({double(i), double(i % 7), 0});
    ZelElmdscr* large = nullptr;
    zelLineString_create(&large, nullptr, points.data(), int32_t(points.size()));
    const BramholdObjectKey one{1, 0};
    bramhold_attachOleLinkageToDescr(&large, &one);
    ASSERT_GT(zelElmdscr_igdsSize(large), 64000);
    ZelElmdscr* holder = large;
    EXPECT_EQ(wmfxlate_convertElmdscrToCell(&holder, 3), -148);
    EXPECT_EQ(holder, large);
    zelElmdscr_freeAll(&holder);
    ZelElmdscr* bare = segment(0, 0, 1, 1);
    holder = bare;
    EXPECT_EQ(wmfxlate_convertElmdscrToCell(&holder, 3), 0);
    EXPECT_EQ(holder, bare);
    EXPECT_TRUE(contains(traces(), "Bogus OleAttribute 0.\n"));
    zelElmdscr_freeAll(&holder);
}

TEST_F(GraphicGroups, UpdateGivesTheNewCellTheGroupsKey) {
    const BramholdObjectKey three{3, 0};
    addToDesign(rectangle(0, 0, 100, 100), 7, &three);
    HMETAFILE h = metafileOf("line 0 0 50 50;rect 5 5 20 20");
    EXPECT_EQ(w_updategg(handleText(7, h, 0).c_str()), 0);
    EXPECT_EQ(GetMetaFileBitsEx(h, 0, nullptr), 0u);  // consumed
    EXPECT_TRUE(contains(traces(), "w_updategg: setProp GG Num 7\n"));
    const auto live = livePositions();
    ASSERT_EQ(live.size(), 1u);
    const VennadokTestDesignElement cell = at(live[0]);
    EXPECT_EQ(cell.type, ZEL_ELEMENT_CELL);
    EXPECT_EQ(cell.graphicGroup, 7u);
    EXPECT_EQ(keyOf(cell).number, 3);
    EXPECT_EQ(keyOf(cell).second, 0);
    EXPECT_EQ(std::vector<int32_t>(cell.range, cell.range + 6), (std::vector<int32_t>{0, 0, 0, 100, 100, 0}));
    // The same through the module's own call.
    HMETAFILE again = metafileOf("rect 0 0 9 9");
    EXPECT_EQ(bramhold_updateGeometryByObjectId(handleText(7, again, 0).c_str()), 0);
    EXPECT_EQ(livePositions().size(), 1u);
    EXPECT_TRUE(contains(traces(), "bramhold_updateGeometryByObjectId: setProp GG Num 7\n"));
}

// Texts and pictures that change nothing.
TEST_F(GraphicGroups, UpdatesThatChangeNothing) {
    vennadokTest_setCapture(1);
    const BramholdObjectKey three{3, 0};
    addToDesign(rectangle(0, 0, 100, 100), 7, &three);
    addToDesign(rectangle(0, 0, 100, 100), 9, nullptr);
    vennadokTest_clearStderr();
    EXPECT_EQ(w_updategg(""), int(std::strlen("Missing gg number.")));
    EXPECT_EQ(std::string(vennadokTest_stderrText()), "Missing gg number.");
    EXPECT_EQ(bramhold_updateGeometryByObjectId(nullptr), 0);
    EXPECT_TRUE(contains(traces(), "Missing gg number."));
    // A handle that does not scan, one that names no metafile.
    EXPECT_EQ(w_updategg("7 zz 0"), 1);
    HMETAFILE gone = metafileOf("rect 0 0 9 9");
    DeleteMetaFile(gone);
    EXPECT_EQ(w_updategg(handleText(7, gone, 0).c_str()), 1);
    EXPECT_EQ(w_updategg(handleText(7, gone, 1).c_str()), 1);
    // A picture that translates to nothing keeps the old one.
    HDC dc = CreateMetaFileA(nullptr);
    HMETAFILE empty = CloseMetaFile(dc);
    EXPECT_EQ(w_updategg(handleText(7, empty, 0).c_str()), 1);
    EXPECT_TRUE(contains(traces(), "w_updategg: empty picture for GG 7\n")) << traces();
    // A group without the linkage, and one without elements.
    for (int group : {9, 11}) {
        HMETAFILE h = metafileOf("rect 0 0 9 9");
        EXPECT_EQ(w_updategg(handleText(group, h, 0).c_str()), 1);
        EXPECT_EQ(GetMetaFileBitsEx(h, 0, nullptr), 0u);
    }
    EXPECT_TRUE(contains(traces(), "w_updategg: no object for GG 9\n"));
    EXPECT_EQ(vennadokTest_designCount(), 2);
    EXPECT_EQ(livePositions(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(vennadokTest_undoCount(), 0);
}

TEST_F(GraphicGroups, AddNewMakesAGroupFromTheMetafileFile) {
    oletest::ScratchDir dir;
    HMETAFILE h = metafileOf("line 0 0 50 50;rect 5 5 20 20");
    std::string bits(GetMetaFileBitsEx(h, 0, nullptr), '\0');
    GetMetaFileBitsEx(h, UINT(bits.size()), bits.data());
    DeleteMetaFile(h);
    oletest::writeFile(dir.file("m.wmf"), bits);
    vennadokTest_setDesignState(20, 3);
    vennadokTest_setDialog(-104, 1);
    vennadokTest_clearCalls();
    EXPECT_EQ(w_addnew(), 0);
    EXPECT_TRUE(contains(traces(), "w_addnew: setProp GG Num 20\n"));
    const auto live = livePositions();
    ASSERT_FALSE(live.empty());
    for (int32_t p : live) {
        EXPECT_EQ(at(p).graphicGroup, 20u);
        EXPECT_EQ(keyOf(at(p)).number, 1);  // no object numbered yet
    }
    EXPECT_EQ(callsOf("zelDialog_hookDialogSendUserMsg").size(), 1u);
    EXPECT_EQ(callsOf("zelElmdscr_display").size(), 1u);
    // Without the file nothing is added.
    std::remove(dir.file("m.wmf").c_str());
    const int32_t count = vennadokTest_designCount();
    EXPECT_EQ(w_addnew(), 0);
    EXPECT_EQ(vennadokTest_designCount(), count);
}

}  // namespace
