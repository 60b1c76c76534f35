// The host glue: the dlmART* entry points (shading bit, texture scales,
// projection window, shadow pass, light switch), area lights drawn into a
// host view, the atmospheric attenuation of distant lights, the pixel
// output adapters and the drawing target slots.
#include "stub_pipe.h"

#include "art_glue.h"
#include "art_state.h"
#include "glistova.h"
#include "node_link.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>


namespace renderertest {
namespace {

using Messages = std::vector<SentMessage>;

// The glue keeps its state in globals, so each test starts from a default ArtGlue, no extra
// shading info and no render window.
class HostGlue : public CommandLayer {
protected:
    void SetUp() override {
        CommandLayer::SetUp();
        artGlue = ArtGlue{};
        dlmARTgorvexInfo = 0;
        dlmARTrender_gwP = nullptr;
        // The host's call log is emptied last, so the searches in calls() find nothing logged
        // during set-up.
        vennadokTest_clearCalls();
    }
    // The host calls logged under a name.
    static std::vector<const VennadokTestCall*> calls(const char* function) {
        // Keeps the order of the log, which lets a test tell the first call from the second. The
        // list holds the pointers vennadokTest_call gave, not copies.
        std::vector<const VennadokTestCall*> list;
        for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
            const VennadokTestCall* c = vennadokTest_call(i);
            if (std::strcmp(c->function, function) == 0) list.push_back(c);
        }
        return list;
    }
    // Copies the matching messages, so the result stays usable after sent() is cleared.
    static std::vector<SentMessage> of(int opcode) {
        std::vector<SentMessage> list;
        for (const SentMessage& m : sent()) {
            if (m.opcode == opcode) list.push_back(m);
        }
        return list;
    }
};

TEST_F(HostGlue, ShadeAddsTheExtraBitOnlyWhenEnabled) {
    // The extra bit is 0x2000000. A caller's own copy of it never gets through: 0x2000600 goes out
    // as 0x600 with info 0, and 0x2000001 as 0x1 even with info 2. With info 2 the bit is added to
    // modes 0x40 and 0x200, but not to mode 1.
    const struct {
        int32_t info, mode, sent;
    } cases[] = {{2, 0x40, 0x2000040}, {0, 0x40, 0x40}, {2, 0x2000001, 0x1}, {0, 0x2000600, 0x600}, {2, 0x200, 0x2000200}};
    for (const auto& c : cases) {
        sent().clear();
        dlmARTgorvexInfo = c.info;
        dlmARTShade_func(c.mode);
        EXPECT_EQ(sent(), (Messages{{176, {static_cast<uint32_t>(c.sent)}}})) << std::hex << c.mode;
    }
}

TEST_F(HostGlue, SurfaceScalesTheTextureByMaterialAndUnits) {
    const float surface[13] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const double origin[3] = {1, 2, 3};
    // The base scale here is 1 / (10 * 1000) = 0.0001, and mode 2 uses 1 / 1000 instead. The
    // material's sizes then divide x and y: 0.0001 / 2 = 0.00005 in the first case, 0.001 / 4 =
    // 0.00025 in the second. A size of 0 leaves its axis at the base scale, and z is never
    // divided.
    vennadokTest_setUnitFactors(10, 1000);
    const struct {
        int has, mode;
        double sx, sy;
        double scale[3];
    } cases[] = {
        {1, 1, 0, 2, {0.0001, 0.00005, 0.0001}},
        {1, 2, 4, 0, {0.00025, 0.001, 0.001}},
        {0, 0, 0, 0, {0.0001, 0.0001, 0.0001}},
    };
    for (const auto& c : cases) {
        vennadokTest_setMaterial(c.has, c.mode, c.sx, c.sy);
        dlmART_textureOrigin(origin);
        sent().clear();
        dlmARTSurface_func(surface);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(artGlue.textureScale[i], c.scale[i]) << i;
        // The scaled origin has to precede the surface. Each of its coordinates is multiplied by
        // the scale of its axis, in double, before narrowing to float.
        ASSERT_EQ(StubPipe::opcodes(), (std::vector<int>{744, 604}));
        EXPECT_EQ(sent()[0].words, (std::vector<uint32_t>{f(static_cast<float>(c.scale[0] * 1)),
                                                          f(static_cast<float>(c.scale[1] * 2)),
                                                          f(static_cast<float>(c.scale[2] * 3))}));
        // Index 11 of the message holds element 12 of the caller's array, so one earlier element
        // is not sent.
        EXPECT_EQ(sent()[1].words[11], f(13)) << "word 12 of the surface";
    }
}

TEST_F(HostGlue, ProjectionFollowsTheRenderWindow) {
    float matrix[16] = {};
    matrix[0] = matrix[5] = matrix[10] = matrix[15] = 2;
    // Without a render window the matrix goes out as opcode 636; once dlmARTrender_gwP is set, the
    // same call sends a window as opcode 652.
    dlmARTpostMultProject_func(matrix);
    EXPECT_EQ(StubPipe::opcodes(), std::vector<int>{636});

    ASSERT_EQ(vennadokTest_openView(3, 16, 16), 0);
    dlmARTrender_gwP = zelWindow_viewWindowGet(3);
    const ZelDPoint3d origin{10, 20, 30}, delta{4, 3, 0};
    const ZelRMatrix rotation{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    vennadokTest_setViewInfo(3, &origin, &delta, nullptr, &rotation);
    vennadokTest_setCameraDistance(3, 8);
    vennadokTest_setCameraPosition(3, 1, 2, 3);
    // The near and far distances 0.5 and 100 are remembered from this call and reappear as the
    // last two words of the 652 message.
    dlmARTperspProject_func(1, 1, 0.5f, 100);
    sent().clear();
    dlmARTpostMultProject_func(matrix);
    // p = R (o - e) = R (9, 18, 27) = (-18, 9, 27); s = 0.5 / 8.
    const double s = 0.5 / 8, px = -18, py = 9;
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0], (SentMessage{652, {f(static_cast<float>(px * s)), f(static_cast<float>(px * s + 4 * s)),
                                            f(static_cast<float>(py * s)), f(static_cast<float>(py * s + 3 * s)),
                                            f(0.5f), f(100)}}));
}

TEST_F(HostGlue, ShadowPassFollowsTheCreateResult) {
    // Only one reply is queued, so the first creation returns 5 and the second, left without an
    // answer, returns 0. It is the 0 that turns the shadow pass on.
    StubPipe::reply(732, 732, {5});
    EXPECT_EQ(dlmARTcreateShadow_func(1, 2), 5);
    EXPECT_EQ(artGlue.shadowPass, 0);
    EXPECT_EQ(dlmARTcreateShadow_func(1, 2), 0);
    EXPECT_EQ(artGlue.shadowPass, 1);
    sent().clear();
    dlmARTcloseShadow_func();
    EXPECT_EQ(artGlue.shadowPass, 0);
    EXPECT_EQ(sent(), (Messages{{692, {}}}));
}

TEST_F(HostGlue, AreaLightsAreDrawnOncePerView) {
    ASSERT_EQ(vennadokTest_openView(2, 32, 32), 0);
    ASSERT_EQ(vennadokTest_openView(0, 32, 32), 0);
    void* window = zelWindow_viewWindowGet(2);
    void* previous = zelWindow_viewWindowGet(0);
    const ZelDPoint3d q{1, 1, 1};
    // The point q is subtracted from every corner, so (1,1,1), (3,1,1), (1,5,1) are sent as
    // (0,0,0), (2,0,0), (0,4,0).
    vennadokTest_setViewInfo(2, nullptr, nullptr, &q, nullptr);
    const double corners[9] = {1, 1, 1, 3, 1, 1, 1, 5, 1};
    // The colour is divided by the last number: (2, 4, 6) / 2 gives the (1, 2, 3) repeated in each
    // vertex. A divisor of 0 therefore has to drop the light, as the last one added checks.
    vennadokTest_addDesignLight(4, 1, 2, 4, 6, 2, corners);     // drawn
    vennadokTest_addDesignLight(3, 1, 1, 1, 1, 1, corners);     // not an area light
    vennadokTest_addDesignLight(4, 0, 1, 1, 1, 1, corners);     // off
    vennadokTest_addDesignLight(4, 2, 1, 1, 1, 1, corners);     // only in flagged views
    vennadokTest_addDesignLight(4, 1, 1, 1, 1, 1, nullptr);     // no corners
    vennadokTest_addDesignLight(4, 1, 1, 1, 1, 0, corners);     // divisor 0
    // View 0 becomes the drawing target first, so that its return after the drawing can be
    // checked.
    artCall<195>(previous);

    EXPECT_EQ(dlmARTrenderAreaLights(5), 0) << "no window";
    EXPECT_EQ(dlmARTrenderAreaLights(9), 0);
    EXPECT_EQ(dlmARTrenderAreaLights(-1), 1);
    EXPECT_TRUE(sent().empty());
    // A view without a window is not marked as drawn, so a later call can still draw its lights.
    EXPECT_EQ(artGlue.areaLightsDrawn[5], 0);

    EXPECT_EQ(dlmARTrenderAreaLights(2), 1);
    const std::vector<SentMessage> triangles = of(248);
    ASSERT_EQ(triangles.size(), 1u);
    // The first word packs the vertex count 3 with the vertex size of 24 bytes, which is six
    // words: position, then colour.
    EXPECT_EQ(triangles[0].words, (std::vector<uint32_t>{3 | 24u << 16, f(0), f(0), f(0), f(1), f(2), f(3),
                                                         f(2), f(0), f(0), f(1), f(2), f(3),
                                                         f(0), f(4), f(0), f(1), f(2), f(3)}));
    EXPECT_EQ(StubPipe::opcodes(), (std::vector<int>{724, 176, 248, 724, 176})) << "context 2, then back to 0";
    EXPECT_EQ(artState.current, 0);
    EXPECT_EQ(artGlue.drawingTarget, previous);
    // Each change of target ends the pixel run of the target being left: first view 0's, then view
    // 2's when the old target comes back.
    const auto runEnds = calls("zelPixel_setByRGB");
    ASSERT_EQ(runEnds.size(), 2u);
    EXPECT_EQ(runEnds[0]->words[0], reinterpret_cast<intptr_t>(previous));
    EXPECT_EQ(runEnds[1]->words[0], reinterpret_cast<intptr_t>(window));
    EXPECT_EQ(runEnds[1]->words[2], -1);

    sent().clear();
    EXPECT_EQ(dlmARTrenderAreaLights(2), 1);
    EXPECT_TRUE(sent().empty()) << "drawn already";
    // Switching a light makes the view's area lights due again; without it the next call would
    // stay silent as the one above did.
    dlmARTLightSwitch_func(1, 2, -1);
    // Bit 12 is the view flag that lets lights with on-state 2 through, hence two triangles
    // instead of one.
    vennadokTest_setViewFlags(2, 1u << 12);
    sent().clear();
    EXPECT_EQ(dlmARTrenderAreaLights(2), 1);
    EXPECT_EQ(of(248).size(), 2u) << "the on-state-2 light too";

    // The lights are made due again first, so only the shadow pass can explain why nothing is
    // sent.
    dlmARTLightSwitch_func(1, 2, -1);
    artGlue.shadowPass = 1;
    sent().clear();
    EXPECT_EQ(dlmARTrenderAreaLights(2), 1);
    EXPECT_TRUE(sent().empty());
}

TEST_F(HostGlue, OutputAdaptersOffsetByTheViewportAndDrawIntoTheTarget) {
    ASSERT_EQ(vennadokTest_openView(1, 200, 100), 0);
    void* target = zelWindow_viewWindowGet(1);
    EXPECT_EQ(artCall<195>(target), target);
    // The viewport spans columns 100 to 199 and rows 50 to 99. Pixel (5, 7) therefore lands at
    // (105, 57), and ten pixels end at column 114.
    slot<134>(100, 199, 50, 99);
    uint32_t row[10];
    for (uint32_t i = 0; i < 10; ++i) row[i] = 0xff000000u | i;
    art_putRow(0, 5, 7, 10, row);
    art_putPixel(0, 0, 0, 0x00332211);
    const auto rows = calls("zelDither_drawClipRowRGB");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::vector<intptr_t>(rows[0]->words, rows[0]->words + 4),
              (std::vector<intptr_t>{reinterpret_cast<intptr_t>(target), 105, 114, 57}));
    EXPECT_EQ(rows[0]->size, 40u);
    int32_t w = 0, h = 0;
    // The canvas is fetched once and read again after the next row is drawn, so the pointer must
    // refer to the live pixels.
    const uint32_t* canvas = vennadokTest_canvas(target, &w, &h);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas[57 * 200 + 105], 0xff000000u);
    EXPECT_EQ(canvas[57 * 200 + 114], 0xff000009u);
    EXPECT_EQ(canvas[50 * 200 + 100], 0x00332211u);
    // Rows past the canvas are clipped.
    art_putRow(0, 95, 7, 10, row);
    EXPECT_EQ(canvas[57 * 200 + 199], 0xff000004u);

    artCall<196>(0);
    EXPECT_EQ(artCall<197>(), 0);
    artCall<196>(1);
    EXPECT_EQ(artCall<197>(), 1);
}

// A distant light record: direction (0, 0, z), colour 1, sample count 9.
struct Light {
    float words[16] = {};
    explicit Light(float z) {
        words[5] = z;
        words[6] = words[7] = words[8] = 1.0f;
        // The count is an integer stored bit for bit in a float array, so it is copied with memcpy
        // both ways; a plain assignment would convert it to 9.0f.
        const int32_t samples = 9;
        std::memcpy(words + 12, &samples, 4);
    }
    int32_t samples() const {
        int32_t s;
        std::memcpy(&s, words + 12, 4);
        return s;
    }
};

// Offsets are in bytes, and the value's type sets how much is written: eight bytes here, four in
// putInfo32. Using the wrong one would spill into the neighbouring field or leave half of it
// stale.
void putInfo(size_t offset, double value) { vennadokTest_setRenderInfo(offset, &value, sizeof value); }
void putInfo32(size_t offset, int32_t value) { vennadokTest_setRenderInfo(offset, &value, sizeof value); }

TEST_F(HostGlue, DistantLightsAreAttenuatedOnlyWhenEverythingAsks) {
    // Run before each turnOff step, this restores all four conditions, so every round fails on
    // exactly one of them.
    auto enableAll = [] {
        vennadokTest_setViewMode(0, 6u << 7);  // render mode 6
        vennadokTest_setPelkMode(1);
        vennadokTest_setRenderInfoAvailable(1);
        putInfo32(144, 0x200000);
    };
    putInfo(192, 0.3);
    putInfo(216, 2.5);
    putInfo32(216 + 4 * 6, 17);
    putInfo32(208, -1);
    for (int i = 0; i < 6; ++i) putInfo(256 + 8 * i, i + 0.5);

    const std::function<void()> turnOff[] = {
        [] { vennadokTest_setViewMode(0, 4u << 7); },
        [] { vennadokTest_setPelkMode(0); },
        [] { vennadokTest_setRenderInfoAvailable(0); },
        [] { putInfo32(144, 0); },
    };
    for (const auto& off : turnOff) {
        enableAll();
        off();
        Light light(0.5f);
        sent().clear();
        dlmARTPutLight_func(1, 3, light.words);
        EXPECT_TRUE(of(748).empty());
        EXPECT_EQ(light.words[6], 1.0f);
        EXPECT_EQ(light.samples(), 0) << "the sample count is always cleared";
    }
    enableAll();
    // Here all four conditions hold, and the negative z alone prevents the attenuation.
    Light down(-0.5f);
    dlmARTPutLight_func(1, 3, down.words);
    EXPECT_EQ(down.words[6], 1.0f) << "a sun below the horizon";
    Light point(0.5f);
    dlmARTPutLight_func(2, 3, point.words);
    EXPECT_EQ(point.samples(), 9) << "only distant lights";

    // Everything asks: the published formula in double.
    for (const float z : {0.5f, 1.0f, 1.5f}) {
        Light light(z);
        sent().clear();
        EXPECT_EQ(dlmARTPutLight_func(1, 3, light.words), 0);
        const double zz = std::min(1.0, static_cast<double>(z));
        const double hd = std::asin(zz) * 180.0 / M_PI + 6.07995;
        const double m = 1.0 / (0.50572 * std::pow(hd, -1.6364) + zz);
        const double e = 0.1 / (0.0045 * m + 1.0);
        const double fa = std::exp(-(e * 0.3 * m));
        EXPECT_FLOAT_EQ(light.words[6], static_cast<float>(fa)) << z;
        EXPECT_FLOAT_EQ(light.words[1], static_cast<float>(m));
        EXPECT_EQ(light.words[0], 2.5f);
        EXPECT_FLOAT_EQ(light.words[2], 0.3f);
        EXPECT_FLOAT_EQ(light.words[9], static_cast<float>(e));
        EXPECT_FLOAT_EQ(light.words[10], static_cast<float>(1.0 / fa));
        // The 17 comes from the render info at byte 240 and replaces the light's own 9, which is
        // cleared when the light is not attenuated.
        EXPECT_EQ(light.samples(), 17);
        EXPECT_FALSE(std::isnan(light.words[6]));
        ASSERT_EQ(StubPipe::opcodes(), (std::vector<int>{748, 580})) << "the sky record first";
        // The first six words are the doubles stored from byte 256 on, narrowed to float.
        EXPECT_EQ(sent()[0].words, (std::vector<uint32_t>{f(0.5f), f(1.5f), f(2.5f), f(3.5f), f(4.5f), f(5.5f), 2}));
        EXPECT_EQ(sent()[1].words.size(), 13u) << "a positive sample count sends 13 words";
        if (z == 1.0f) {
            EXPECT_NEAR(m, 1.0 / (0.50572 * std::pow(96.07995, -1.6364) + 1), 1e-12);
        }
    }
}

}  // namespace
}  // namespace renderertest
