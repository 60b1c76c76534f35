// Set-up messages for the pixel node: triangle headers and attribute
// planes (the worked examples, vertex ordering with ties, planes that give
// back the vertex values), strip blocks against single triangles, fans
// through the board with their opcodes and word counts, and line set-ups
// of every class with and without depth.
#include "pipe_fixture.h"

#include "pipe_context.h"
#include "pipe_setup.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace renderertest {
namespace {

class PipeSetupTest : public PipeFixture {
protected:
    static std::vector<float> floats(const ForwardedMessage& m) {
        std::vector<float> v;
        for (uint32_t w : m.words) v.push_back(value(w));
        return v;
    }
};

std::vector<float> header(const float* out) { return {out, out + 10}; }

TEST_F(PipeSetupTest, TriangleHeadersOfTheWorkedExamples) {
    const float a[3] = {0, 10, 0}, b[3] = {10, 5, 0}, k[3] = {0, 0, 0}, mirror[3] = {-10, 5, 0};
    float out[kPipeTriangleSetupWords];
    EXPECT_EQ(pipe_setupTriangle(a, b, k, out, 0, false), 10);
    EXPECT_EQ(header(out), (std::vector<float>{0, 9, 0, 10, 5, 0, -2, 0, 2, 0}));
    EXPECT_EQ(pipe_setupTriangle(a, mirror, k, out, 0, false), 10);
    EXPECT_EQ(header(out), (std::vector<float>{0, -1, -10, 10, 5, 0, 0, 2, 0, -2}));
    // Any order of the same vertices gives the same set-up.
    EXPECT_EQ(pipe_setupTriangle(k, a, b, out, 0, false), 10);
    EXPECT_EQ(header(out), (std::vector<float>{0, 9, 0, 10, 5, 0, -2, 0, 2, 0}));
    // Ties keep the order of the exchanges: A and B at the same height.
    const float left[3] = {0, 10, 0}, right[3] = {10, 10, 0}, low[3] = {5, 0, 0};
    EXPECT_EQ(pipe_setupTriangle(left, right, low, out, 0, false), 10);
    EXPECT_EQ(out[0], 0.0f);  // A is the first of the two
    EXPECT_EQ(out[4], 10.0f);
    EXPECT_EQ(out[6], 0.0f);  // the flat edge A to B has slope 0
    EXPECT_EQ(out[7], -0.5f);

    // Collinear vertices, and an area too small to invert, send nothing.
    const float c[3] = {2, 6, 0};
    const float end[3] = {5, 0, 0};
    EXPECT_EQ(pipe_setupTriangle(c, end, a, out, 0, false), 0);
    // (area -2e-39, whose reciprocal is beyond the float range)
    const float t0[3] = {0, 2e-20f, 0}, t1[3] = {1e-19f, 1e-20f, 0}, t2[3] = {0, 0, 0};
    EXPECT_EQ(pipe_setupTriangle(t0, t1, t2, out, 0, false), 0);
    const float bad[3] = {std::nanf(""), 1, 0};
    EXPECT_EQ(pipe_setupTriangle(a, bad, k, out, 0, false), 0);
}

TEST_F(PipeSetupTest, AttributePlanesGiveBackTheVertexValues) {
    // A constant attribute.
    const float a[5] = {0, 10, 0.5f, 7, 1}, b[5] = {10, 5, 0.5f, 7, 2}, k[5] = {0, 0, 0.5f, 7, 3};
    float out[kPipeTriangleSetupWords];
    ASSERT_EQ(pipe_setupTriangle(a, b, k, out, 2, true), 19);
    EXPECT_EQ(std::vector<float>(out + 10, out + 16), (std::vector<float>{0, 0, 0.5f, 0, 0, 7}));

    std::mt19937 random(5);
    std::uniform_real_distribution<float> xy(0, 640), v(0, 255);
    for (int t = 0; t < 200; ++t) {
        float vs[3][6];
        for (auto& vertex : vs) {
            for (int j = 0; j < 6; ++j) vertex[j] = j < 2 ? xy(random) : v(random);
        }
        const int words = pipe_setupTriangle(vs[0], vs[1], vs[2], out, 3, true);
        if (words == 0) continue;
        ASSERT_EQ(words, 22);
        for (int p = 0; p < 4; ++p) {
            const float* plane = out + 10 + p * 3;
            for (const auto& vertex : vs) {
                const double at = plane[2] + static_cast<double>(vertex[0]) * plane[0] + vertex[1] * plane[1];
                EXPECT_NEAR(at, vertex[2 + p], 1e-3 * std::max(1.0f, std::fabs(vertex[2 + p]))) << t << " plane " << p;
            }
        }
    }
}

TEST_F(PipeSetupTest, StripBlocksGiveTheBitsOfEachTriangleAlone) {
    // Strips of 8 + 2 window vertices with 12 words each: coordinates on a
    // coarse grid, so that equal heights, flat edges and collinear corners
    // come up, and now and then a coordinate that is not finite or an area
    // too small to invert.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> grid(0, 6), special(0, 40);
    std::uniform_real_distribution<float> v(-300, 300);
    constexpr int kStride = 12;
    const float inf = std::numeric_limits<float>::infinity();
    int refused = 0, sent = 0;
    for (int t = 0; t < 600; ++t) {
        float strip[10][kStride];
        for (auto& vertex : strip) {
            for (int j = 0; j < kStride; ++j) vertex[j] = j < 2 ? 20.0f * grid(random) : v(random);
            switch (special(random)) {
                case 0: vertex[0] = std::nanf(""); break;
                case 1: vertex[1] = inf; break;
                case 2: vertex[0] *= 1e-22f; vertex[1] *= 1e-22f; break;
                case 3: vertex[1] = -inf; break;
                default: break;
            }
        }
        const int planes = t % 10;
        const bool depth = (t / 10) % 2 == 1;
        for (int first = 0; first < 8; first += kPipeStripBlock) {
            for (int count = 1; count <= kPipeStripBlock; ++count) {
                uint32_t out[kPipeStripBlock][kPipeTriangleSetupWords];
                int words[kPipeStripBlock];
                pipe_setupStripTriangles(strip[first], kStride, count, planes, depth, out, words);
                for (int i = 0; i < count; ++i) {
                    float alone[kPipeTriangleSetupWords];
                    const int e = first + i;
                    const int n = pipe_setupTriangle(strip[e], strip[e + 1], strip[e + 2], alone, planes, depth);
                    ASSERT_EQ(words[i], n) << t << " triangle " << e;
                    (n == 0 ? refused : sent) += 1;
                    for (int w = 0; w < n; ++w) {
                        EXPECT_EQ(out[i][w], std::bit_cast<uint32_t>(alone[w])) << t << " triangle " << e << " word " << w;
                    }
                }
            }
        }
    }
    EXPECT_GT(refused, 100);
    EXPECT_GT(sent, 1000);
}

TEST_F(PipeSetupTest, FansGoToThePixelNodeWithTheirOpcodeAndPlanes) {
    // Five window vertices x y z r g b on a convex pentagon.
    const float fan[5][6] = {{100, 100, 0.5f, 255, 0, 0}, {150, 120, 0.5f, 0, 255, 0}, {140, 170, 0.5f, 0, 0, 255},
                             {90, 180, 0.5f, 10, 20, 30}, {60, 140, 0.5f, 40, 50, 60}};
    pipeNode.vertexSize = 24;
    pipeNode.vertexCount = 5;
    EXPECT_EQ(pipe_sendFan(&fan[0][0], 308, 3), 3);
    ASSERT_EQ(forwarded().size(), 3u);
    for (const ForwardedMessage& m : forwarded()) {
        EXPECT_EQ(m.opcode, 308);
        EXPECT_EQ(m.words.size(), 19u);  // no depth bit: 10 + 3 x 3
    }
    // The second triangle is (1st, 3rd, 4th): from the 4th down to the 1st.
    EXPECT_EQ(floats(forwarded()[1])[0], 90.0f);
    EXPECT_EQ(floats(forwarded()[1])[3], 180.0f);
    EXPECT_EQ(floats(forwarded()[1])[4], 170.0f);
    EXPECT_EQ(floats(forwarded()[1])[5], 100.0f);

    // With the depth bit, and always for the opcodes whose receiver takes
    // the first plane as depth.
    const struct {
        uint32_t mode;
        uint16_t opcode;
        size_t words;
    } cases[] = {{4, 308, 22}, {0, 324, 22}, {0, 336, 22}, {0, 340, 22}, {0, 344, 22}, {0, 280, 19}, {2, 288, 19}};
    for (const auto& c : cases) {
        send(124, {c.mode});
        forwarded().clear();
        pipeNode.vertexCount = 3;
        EXPECT_EQ(pipe_sendFan(&fan[0][0], c.opcode, 3), 1);
        ASSERT_EQ(forwarded().size(), 1u) << c.opcode;
        EXPECT_EQ(forwarded()[0].words.size(), c.words) << c.opcode;
    }
    forwarded().clear();
    pipeNode.vertexCount = 2;
    EXPECT_EQ(pipe_sendFan(&fan[0][0], 308, 3), 0);
    // Planes beyond the vertex's words are refused.
    pipeNode.vertexCount = 3;
    EXPECT_EQ(pipe_sendFan(&fan[0][0], 308, 4), 0);
    EXPECT_TRUE(forwarded().empty());
}

TEST_F(PipeSetupTest, LineSetups) {
    const struct {
        float p[2], q[2];
        std::vector<float> words;
    } cases[] = {
        {{0, 0}, {3, 1}, {1, 0, 1, 0, 3, 3, 1.0f / 3}},
        {{3, 1}, {0, 0}, {1, 0, 1, 0, 3, 3, 1.0f / 3}},
        {{0, 0}, {1, 1}, {0, 0, 1, 0, 1}},
        {{0, 0}, {-1, 1}, {0, 0, 1, 0, -1}},
        {{0, 0}, {-3, 1}, {2, 0, 1, 0, -3, -3, -1.0f / 3}},
        {{5, 2}, {1, 2}, {1, 2, 2 + 1.0f / 1024, 1, 4096, 5, 1.0f / 4096}},
        {{4, 4}, {4, 4}, {3, 4, 4, 4}},
        {{10.49f, 0}, {10.49f, 5}, {0, 0, 5, 10.484375f, 0}},
    };
    float out[kPipeLineSetupZWords];
    for (const auto& c : cases) {
        const int n = pipe_setupLine(c.p, c.q, out);
        EXPECT_EQ(std::vector<float>(out, out + n), c.words) << c.p[0] << "," << c.p[1];
    }
    const float huge[2] = {3e9f, 0}, origin[2] = {0, 0};
    EXPECT_EQ(pipe_setupLine(huge, origin, out), 0);

    pipe_sendLine(cases[0].p, cases[0].q);
    ASSERT_EQ(forwarded().size(), 1u);
    EXPECT_EQ(forwarded()[0].opcode, 228);
    EXPECT_EQ(floats(forwarded()[0]), cases[0].words);
}

TEST_F(PipeSetupTest, LineSetupsWithDepth) {
    const struct {
        float p[3], q[3];
        int count;
        std::vector<float> words;  // all 11
    } cases[] = {
        {{0, 0, 0}, {3, 1, 0.5f}, 10, {1, 0, 1, 0, 3, 3, 1.0f / 3, 0, 0.5f, 0.5f / 3, 0.5f}},
        {{0, 0, 0}, {-3, 1, 0.5f}, 10, {2, 0, 1, 0, -3, -3, -1.0f / 3, 0, 0.5f, 0.5f / 3, 0.5f}},
        {{0, 0, 0.25f}, {1, 2, 0.75f}, 9, {0, 0, 2, 0, 0.5f, 1, 0, 0.25f, 0.25f, 0, 0.75f}},
        {{5, 2, 1}, {1, 2, 0}, 10, {1, 2, 2 + 1.0f / 1024, 1, 4096, 5, 1.0f / 4096, 0, 1024, 0.25f, 1}},
        {{4, 4, 0.5f}, {4, 4, 0.5f}, 8, {3, 4, 4, 4, 0, 4, 0, 0.5f, 0, 0, 0.5f}},
    };
    float out[kPipeLineSetupZWords];
    for (const auto& c : cases) {
        EXPECT_EQ(pipe_setupLineZ(c.p, c.q, out), c.count) << c.p[0];
        EXPECT_EQ(std::vector<float>(out, out + kPipeLineSetupZWords), c.words) << c.p[0];
    }
    pipe_sendLineZ(cases[0].p, cases[0].q);
    ASSERT_EQ(forwarded().size(), 1u);
    EXPECT_EQ(forwarded()[0].words.size(), 10u);
}

}  // namespace
}  // namespace renderertest
