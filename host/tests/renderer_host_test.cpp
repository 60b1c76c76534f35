// The host calls the renderer makes: views and their canvases, pixels and
// clipped rows (logged, and not logged after setCallLog(0)), the view
// information, vectors and rotations, materials, the render information
// expression, the light list, and what reset clears.
#include "host_fixture.h"

#include <cstring>

namespace vennadok {
namespace {

using RendererHost = HostFixture;

TEST_F(RendererHost, CanvasesTakeClippedRowsAndPixels) {
    EXPECT_EQ(zelWindow_viewWindowGet(2), nullptr);
    EXPECT_NE(vennadokTest_openView(8, 4, 4), 0);
    ASSERT_EQ(vennadokTest_openView(2, 4, 3), 0);
    void* target = zelWindow_viewWindowGet(2);
    ASSERT_NE(target, nullptr);
    const uint32_t row[6] = {1, 2, 3, 4, 5, 6};
    zelDither_drawClipRowRGB(target, -1, 4, 1, row);  // clipped at both ends
    const uint32_t colour = 9;
    zelPixel_setByRGB(target, 3, 2, &colour);
    zelPixel_setByRGB(target, 4, 2, &colour);   // outside: nothing
    zelPixel_setByRGB(target, 0, -1, &colour);  // the end of a run
    int32_t w = 0, h = 0;
    const uint32_t* canvas = vennadokTest_canvas(target, &w, &h);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(std::vector<uint32_t>(canvas, canvas + 12), (std::vector<uint32_t>{0, 0, 0, 0, 2, 3, 4, 5, 0, 0, 0, 9}));

    ASSERT_EQ(vennadokTest_callCount(), 4u);
    const VennadokTestCall* drawn = vennadokTest_call(0);
    EXPECT_STREQ(drawn->function, "zelDither_drawClipRowRGB");
    EXPECT_EQ(drawn->words[1], -1);
    EXPECT_EQ(drawn->words[2], 4);
    EXPECT_EQ(drawn->words[3], 1);
    ASSERT_EQ(drawn->size, 24u);
    EXPECT_EQ(std::memcmp(drawn->before, row, 24), 0);
    vennadokTest_setCallLog(0);
    zelPixel_setByRGB(target, 0, 0, &colour);
    EXPECT_EQ(vennadokTest_callCount(), 4u);

    vennadokTest_reset();
    EXPECT_EQ(zelWindow_viewWindowGet(2), nullptr);
    EXPECT_EQ(vennadokTest_canvas(target, nullptr, nullptr), nullptr);
    vennadokTest_setCapture(1);
}

TEST_F(RendererHost, ViewInformationVectorsAndRotations) {
    ASSERT_EQ(vennadokTest_openView(5, 1, 1), 0);
    void* window = zelWindow_viewWindowGet(5);
    const ZelDPoint3d origin{1, 2, 3}, point{7, 8, 9};
    vennadokTest_setViewInfo(5, &origin, nullptr, &point, nullptr);
    ZelDPoint3d o{}, p{}, d{-1, -1, -1};
    ZelRMatrix r{};
    int32_t index = -1;
    EXPECT_EQ(zelView_getInfoFromWindow(nullptr, nullptr, &o, nullptr, &d, &p, nullptr, nullptr, nullptr, &r, nullptr,
                                        nullptr, &index, window),
              0);
    EXPECT_EQ(o.z, 3);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(r.form3d[1][1], 1) << "identity until set";
    EXPECT_EQ(index, 5);
    EXPECT_NE(zelView_getInfoFromWindow(nullptr, nullptr, &o, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, &o),
              0);

    ZelDPoint3d v{};
    zelVec_subtractPoint(&v, &point, &origin);
    const ZelRMatrix quarter{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    zelRMatrix_rotatePoint(&v, &quarter);
    EXPECT_EQ(v.x, -6);
    EXPECT_EQ(v.y, 6);
    EXPECT_EQ(v.z, 6);
    EXPECT_DOUBLE_EQ(*fc_180overpiP * 3.14159265358979323846, 180.0);
}

TEST_F(RendererHost, MaterialExpressionLightsAndState) {
    ZelMaterial m{};
    EXPECT_NE(zelMaterial_fromId(&m, 0), 0);
    vennadokTest_setMaterial(1, 2, 0.5, 4);
    ASSERT_EQ(zelMaterial_fromId(&m, 0), 0);
    EXPECT_EQ(m.mode, 2);
    EXPECT_EQ(m.patternScaleY, 4);

    const int32_t flags = 0x200000;
    ASSERT_EQ(vennadokTest_setRenderInfo(144, &flags, 4), 0);
    EXPECT_NE(vennadokTest_setRenderInfo(510, &flags, 4), 0);
    unsigned char value[32];
    ASSERT_EQ(zelCExpression_getValue(value, 0, "&gorvex_renderInfo", 32), 0);
    uint64_t address = 0;
    std::memcpy(&address, value + 8, 8);
    int32_t read = 0;
    std::memcpy(&read, reinterpret_cast<const unsigned char*>(address) + 144, 4);
    EXPECT_EQ(read, flags);
    EXPECT_NE(zelCExpression_getValue(value, 0, "&other", 32), 0);
    vennadokTest_setRenderInfoAvailable(0);
    EXPECT_NE(zelCExpression_getValue(value, 0, "&gorvex_renderInfo", 32), 0);

    const double corners[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    vennadokTest_addDesignLight(4, 2, 1, 0.5, 0.25, 2, corners);
    vennadokTest_addDesignLight(1, 1, 1, 1, 1, 1, nullptr);
    const ZelDesignLight* first = *render_designLightPP;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->onState, 2);
    EXPECT_EQ(first->corners[2].z, 9);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->next->corners, nullptr);
    EXPECT_EQ(first->next->next, nullptr);

    vennadokTest_setUnitFactors(10, 1000);
    vennadokTest_setViewMode(3, 0x300);
    vennadokTest_setPelkMode(1);
    EXPECT_EQ(tcbP->unitFactorB, 1000u);
    EXPECT_EQ(tcbP->views[3].modeWord, 0x300u);
    vennadokTest_reset();
    vennadokTest_setCapture(1);
    EXPECT_EQ(*render_designLightPP, nullptr);
    EXPECT_EQ(tcbP->views[3].modeWord, 0u);
    EXPECT_EQ(pelk_modesP[0], 0);
    EXPECT_NE(zelMaterial_fromId(&m, 0), 0);
    EXPECT_EQ(zelCExpression_getValue(value, 0, "&gorvex_renderInfo", 32), 0);
}

}  // namespace
}  // namespace vennadok
