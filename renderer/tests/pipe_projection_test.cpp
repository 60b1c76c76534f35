// Projection, viewport and the vertex transforms of the pipe node: the
// window mapping and its snapping, the perspective matrix's two branches,
// the viewport and projection stacks with the projection kind and the
// lighting routine, the perspective mapping's kept words, the vertex size
// bookkeeping, and vertices that have no window position.
#include "pipe_fixture.h"

#include "pipe_context.h"
#include "pipe_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace renderertest {
namespace {

uint32_t range(int low, int high) { return static_cast<uint16_t>(low) | static_cast<uint32_t>(high) << 16; }

class PipeProjectionTest : public PipeFixture {
protected:
    void SetUp() override {
        PipeFixture::SetUp();
        send(96, {range(0, 639), range(0, 479)});
        sendFloats(108, {0, 1});
        forwarded().clear();
    }

    static void vertices(int count, int words) {
        pipeNode.vertexCount = count;
        pipeNode.vertexSize = words * 4;
    }
};

TEST_F(PipeProjectionTest, WindowMappingAndSnapping) {
    const float clip[] = {0, 0, 0, 1, 0, 1, 0, 1, 0, -2, 0, 2};
    float out[12];
    vertices(3, 4);
    EXPECT_EQ(pipe_mapToWindow(clip, out), 0);
    EXPECT_EQ(pipeNode.vertexSize, 12);
    EXPECT_EQ(out[0], 319.5f);
    EXPECT_EQ(out[1], 239.5f);
    EXPECT_EQ(out[2], 0.5f);
    // y = +w is the top of the window, y = -w its bottom.
    EXPECT_EQ(out[4], 0.0f);
    EXPECT_EQ(out[7], 479.0f);

    vertices(1, 4);
    EXPECT_EQ(pipe_mapToWindowSnapped(clip, out), 0);
    EXPECT_EQ(out[0], 319.5f + 1.0f / 256);
    EXPECT_EQ(out[1], 239.5f + 1.0f / 256);
    EXPECT_EQ(out[2], 0.5f);

    const struct {
        float v, snapped;
    } snaps[] = {{10.49f, 10.0f + 31.0f / 64 + 1.0f / 256}, {0.0f, 1.0f / 256}, {-0.3f, -18.0f / 64 + 1.0f / 256},
                 {2.0f, 2.0f + 1.0f / 256}};
    for (const auto& s : snaps) {
        float got = 0;
        EXPECT_TRUE(pipe_snap(s.v, got)) << s.v;
        EXPECT_EQ(got, s.snapped) << s.v;
    }
    float ignored = 0;
    for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3.4e7f, -3.4e7f}) {
        EXPECT_FALSE(pipe_snap(bad, ignored)) << bad;
    }
}

TEST_F(PipeProjectionTest, VerticesWithoutAWindowPositionAreMarked) {
    // w = 0, a coordinate beyond the snapping range, a NaN, and a good one.
    const float clip[] = {1, 1, 0, 0, 1e30f, 0, 0, 1, std::nanf(""), 0, 0, 1, 0.5f, 0.5f, 0, 1};
    float out[16];
    vertices(4, 4);
    EXPECT_EQ(pipe_mapToWindowSnapped(clip, out), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(out[i * 3]) && std::isnan(out[i * 3 + 1])) << i;
    EXPECT_FALSE(std::isnan(out[9]));
    vertices(4, 4);
    float perspective[16];
    EXPECT_EQ(pipe_mapToWindowPerspective(clip, perspective, 0), 3);
    // A plain mapping cannot place 1e30 on the window either: it is finite,
    // so only w = 0 and the NaN count.
    vertices(4, 4);
    EXPECT_EQ(pipe_mapToWindow(clip, out), 2);

    // Degenerate projections give infinite entries; their vertices are
    // marked, nothing crashes.
    sendFloats(656, {1, 1, 2, 2, 3, 3});
    const float eye[] = {0.5f, 0.5f, -1};
    float projected[4];
    vertices(1, 3);
    pipe_applyProjection(eye, projected);
    EXPECT_EQ(pipe_mapToWindowSnapped(projected, out), 1);
    sendFloats(648, {60, 0, 1, 10});
    EXPECT_TRUE(std::isinf(projection()[0]));
}

TEST_F(PipeProjectionTest, PerspectiveMappingKeepsKWordsAndAppendsOneOverW) {
    // x y z w, 2 kept words, 3 more.
    const float in[] = {2, 2, 0, 2, 10, 20, 4, 6, 8};
    float out[9];
    vertices(1, 9);
    EXPECT_EQ(pipe_mapToWindowPerspective(in, out, 2), 0);
    EXPECT_EQ(pipeNode.vertexSize, 36);
    float x = 0, y = 0;
    ASSERT_TRUE(pipe_snap(639.0f, x));
    ASSERT_TRUE(pipe_snap(0.0f, y));
    EXPECT_EQ(out[0], x);
    EXPECT_EQ(out[1], y);
    EXPECT_EQ(out[2], 0.5f);
    EXPECT_EQ(out[3], 10.0f);
    EXPECT_EQ(out[4], 20.0f);
    EXPECT_EQ(out[5], 2.0f);
    EXPECT_EQ(out[6], 3.0f);
    EXPECT_EQ(out[7], 4.0f);
    EXPECT_EQ(out[8], 0.5f);
}

TEST_F(PipeProjectionTest, VertexSizeBookkeepingThroughTheChain) {
    sendFloats(440, {1, 0, 0});
    sendFloats(656, {-10, 10, -10, 10, -10, 10});
    // Position, normal, one colour word carried along.
    const float object[] = {1, 2, 3, 0, 0, 2, 0.25f, -1, 0, 0, 0, 3, 0, 0.75f};
    float eye[14], clip[16], window[14];
    vertices(2, 7);
    pipe_transformPositionsNormals(object, eye);
    EXPECT_EQ(pipeNode.vertexSize, 28);
    EXPECT_EQ(eye[0], 2.0f);
    EXPECT_EQ(eye[5], 2.0f);  // N is the identity: translations leave it
    EXPECT_EQ(eye[6], 0.25f);
    pipe_applyProjection(eye, clip);
    EXPECT_EQ(pipeNode.vertexSize, 32);
    EXPECT_EQ(clip[0], 0.2f);
    EXPECT_EQ(clip[3], 1.0f);
    EXPECT_EQ(clip[7], 0.25f);
    EXPECT_EQ(clip[8], 0.0f);
    EXPECT_EQ(clip[15], 0.75f);
    EXPECT_EQ(pipe_mapToWindowSnapped(clip, window), 0);
    EXPECT_EQ(pipeNode.vertexSize, 28);
    EXPECT_EQ(window[6], 0.25f);
    EXPECT_EQ(window[13], 0.75f);

    // Directions go through N and come out unit length.
    sendFloats(456, {2, 2, 2});
    const float directions[] = {3, 0, 4, 9};
    float unit[4];
    vertices(1, 4);
    pipe_transformDirections(directions, unit);
    EXPECT_FLOAT_EQ(unit[0], 0.6f);
    EXPECT_FLOAT_EQ(unit[2], 0.8f);
    EXPECT_EQ(unit[3], 9.0f);
}

TEST_F(PipeProjectionTest, PerspectiveFocalLengthOnBothBranches) {
    for (float fovy : {30.0f, 90.0f, 90.5f, 120.0f, 179.0f}) {
        sendFloats(648, {fovy, 1, 1, 10});
        const double expected = 1.0 / std::tan(fovy * M_PI / 360.0);
        EXPECT_TRUE(std::isfinite(projection()[5])) << fovy;
        EXPECT_NEAR(projection()[5], expected, 1e-5 * std::max(1.0, expected)) << fovy;
        EXPECT_EQ(pipeNode.current->projectionKind, 1);
    }
}

TEST_F(PipeProjectionTest, ViewportStackRestoresAndResendsTheWindowRange) {
    send(104, {});
    send(96, {range(10, 100), range(20, 200)});
    sendFloats(108, {0.25f, 0.75f});
    forwarded().clear();
    send(100, {});
    const ViewportRecord& v = pipeNode.current->viewport;
    EXPECT_EQ(v.x1, 639);
    EXPECT_EQ(v.y1, 479);
    EXPECT_EQ(v.nearZ, 0.0f);
    EXPECT_EQ(v.farZ, 1.0f);
    EXPECT_EQ(v.sZ, 0.5f);
    EXPECT_EQ(v.cY, 239.5f);
    ASSERT_EQ(forwarded().size(), 1u);
    EXPECT_EQ(forwarded()[0].opcode, 96);
    EXPECT_EQ(forwarded()[0].words, (std::vector<uint32_t>{range(0, 639), range(0, 479)}));
    // A pop on the empty stack changes and sends nothing.
    send(100, {});
    EXPECT_EQ(forwarded().size(), 1u);

    // The mode word keeps bits 1 and 2 and goes on unchanged.
    send(124, {0xff});
    EXPECT_EQ(pipeNode.modeBits, 6u);
    ASSERT_EQ(forwarded().size(), 2u);
    EXPECT_EQ(forwarded()[1].words, std::vector<uint32_t>{0xff});
    // Projection opcodes are never forwarded.
    for (int opcode = 620; opcode <= 660; opcode += 4) sendFloats(opcode, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(forwarded().size(), 2u);
}

TEST_F(PipeProjectionTest, ProjectionKindAndLightingRoutine) {
    const std::vector<float> a(16, 1.0f);
    struct Step {
        int opcode;
        int kind;
        PipeLightingRoutine lighting;
    };
    const Step steps[] = {
        {624, 1, PIPE_LIGHTING_PERSPECTIVE}, {632, 1, PIPE_LIGHTING_PERSPECTIVE}, {644, 1, PIPE_LIGHTING_PERSPECTIVE},
        {620, 0, PIPE_LIGHTING_PARALLEL},    {636, 0, PIPE_LIGHTING_PARALLEL},    {644, 0, PIPE_LIGHTING_PARALLEL},
        {652, 1, PIPE_LIGHTING_PERSPECTIVE}, {640, 0, PIPE_LIGHTING_PARALLEL},    {640, 1, PIPE_LIGHTING_PERSPECTIVE},
        {640, 1, PIPE_LIGHTING_PERSPECTIVE}, {656, 0, PIPE_LIGHTING_PARALLEL},    {648, 1, PIPE_LIGHTING_PERSPECTIVE},
        {660, 0, PIPE_LIGHTING_PARALLEL},
    };
    for (const Step& s : steps) {
        sendFloats(s.opcode, s.opcode == 652 ? std::vector<float>{-1, 1, -1, 1, 1, 10} : a);
        EXPECT_EQ(pipeNode.current->projectionKind, s.kind) << s.opcode;
        EXPECT_EQ(pipeNode.lighting, s.lighting) << s.opcode;
    }
    // The lighting routine is the node's: selecting a context keeps it.
    send(724, {4});
    EXPECT_EQ(pipeNode.lighting, PIPE_LIGHTING_PARALLEL);
    EXPECT_EQ(pipeNode.current->projectionKind, 0);
}

}  // namespace
}  // namespace renderertest
