// Clipping in clip space: polygons through the six planes (untouched when
// inside, dropped when outside, interpolated words, concave polygons that
// would not fit, NaN vertices), the plane tests with |w|, the polyline
// pipeline, and random triangles against OSMesa's GL_FEEDBACK.
#include "pipe_fixture.h"

#include "gl_oracle.h"
#include "pipe_clip.h"
#include "pipe_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace renderertest {
namespace {

// x y z w r g b a
constexpr int kWords = 8;
using Vertex = std::array<float, kWords>;

class PipeClipTest : public PipeFixture {
protected:
    void SetUp() override {
        PipeFixture::SetUp();
        pipeNode.vertexSize = kWords * 4;
    }

    // Clips polygon with work arrays of capacity vertices; gives the result.
    static std::vector<Vertex> clip(const std::vector<Vertex>& polygon, int capacity, int* result = nullptr) {
        std::vector<float> a(static_cast<size_t>(capacity) * kWords), b(a.size());
        for (size_t i = 0; i < polygon.size(); ++i) std::copy(polygon[i].begin(), polygon[i].end(), &a[i * kWords]);
        pipeNode.vertexCount = static_cast<int>(polygon.size());
        const int r = pipe_needsClip(a.data(), b.data(), capacity);
        if (result != nullptr) *result = r;
        std::vector<Vertex> out(static_cast<size_t>(pipeNode.vertexCount));
        for (size_t i = 0; i < out.size(); ++i) std::copy(&a[i * kWords], &a[i * kWords] + kWords, out[i].begin());
        return out;
    }
};

TEST_F(PipeClipTest, PolygonsInsideOutsideAndAcrossTheNearPlane) {
    const std::vector<Vertex> inside = {Vertex{0.1f, 0.2f, 0.3f, 1, 0.1f, 0.2f, 0.3f, 1},
                                        Vertex{-0.5f, 0.5f, -0.9f, 1, 1, 0, 0, 1},
                                        Vertex{0.7f, -0.6f, 0.2f, 1, 0, 1, 0, 1}};
    int result = -1;
    const std::vector<Vertex> same = clip(inside, 9, &result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(same.size(), 3u);
    EXPECT_EQ(std::memcmp(same.data(), inside.data(), sizeof(Vertex) * 3), 0);

    // Wholly beyond x = w.
    EXPECT_TRUE(clip({Vertex{2, 0, 0, 1}, Vertex{3, 1, 0, 1}, Vertex{2, -1, 0.5f, 1}}, 9, &result).empty());
    EXPECT_EQ(result, 1);

    // One vertex in front of the near plane: a quadrilateral, whose new
    // vertices lie on z = -w halfway along their edges, colours too.
    const std::vector<Vertex> quad =
        clip({Vertex{0, 0, -2, 1, 1, 1, 1, 1}, Vertex{0.5f, 0, 0, 1, 0, 0, 0, 1}, Vertex{-0.5f, 0, 0, 1, 0, 0, 0, 1}}, 9);
    ASSERT_EQ(quad.size(), 4u);
    int cut = 0;
    for (const Vertex& v : quad) {
        if (v[2] != -1.0f) continue;
        ++cut;
        EXPECT_FLOAT_EQ(std::fabs(v[0]), 0.25f);
        EXPECT_FLOAT_EQ(v[4], 0.5f);
        EXPECT_FLOAT_EQ(v[7], 1.0f);
    }
    EXPECT_EQ(cut, 2);
}

TEST_F(PipeClipTest, PlaneTestsUseAbsoluteW) {
    const float v[kWords] = {-2, 0, 0, -3};
    EXPECT_TRUE(pipe_insidePlane(v, 4));
    EXPECT_TRUE(pipe_insidePlane(v, 5));
    // The point test uses plain w: with w < 0 every point is outside.
    EXPECT_EQ(pipe_pointOutside(v), 1);
    const float nan[kWords] = {std::nanf(""), 0, 0, 1};
    EXPECT_EQ(pipe_pointOutside(nan), 1);
    const float p[kWords] = {0.5f, 0.25f, -3, 1}, q[kWords] = {0.5f, 2, 1, 2};
    // (low: c + w, high: c - w), the plane's own coordinate.
    const struct {
        int plane;
        float t;
    } cases[] = {{0, -2.0f / (-2.0f - 3.0f)}, {1, -4.0f / (-4.0f - -1.0f)}, {2, 1.25f / (1.25f - 4.0f)},
                 {3, -0.75f / (-0.75f - 0.0f)}, {4, 1.5f / (1.5f - 2.5f)},  {5, -0.5f / (-0.5f - -1.5f)}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(pipe_clipT(p, q, c.plane), c.t) << c.plane;
}

TEST_F(PipeClipTest, ConcavePolygonsThatWouldNotFitAreDropped) {
    // A comb whose every edge crosses x = w: 20 vertices become 30.
    std::vector<Vertex> comb;
    for (int i = 0; i < 20; ++i) comb.push_back(Vertex{i % 2 == 0 ? 0.5f : 2.0f, -0.9f + 0.09f * i, 0, 1});
    EXPECT_TRUE(clip(comb, 26).empty());
    EXPECT_EQ(clip(comb, 40).size(), 30u);
    // A NaN anywhere drops the polygon, even when no vertex is outside.
    std::vector<Vertex> withNan = {Vertex{0, 0, 0, 1}, Vertex{0.5f, 0, 0, 1}, Vertex{0, 0.5f, std::nanf(""), 1}};
    int result = 0;
    EXPECT_TRUE(clip(withNan, 9, &result).empty());
    EXPECT_EQ(result, 1);
    withNan[2] = Vertex{0, 0.5f, 0, INFINITY};
    EXPECT_TRUE(clip(withNan, 9).empty());
}

TEST_F(PipeClipTest, PolylinePipeline) {
    pipeNode.vertexSize = 16;
    float out[8];
    int count = 0;
    const float inside[4] = {0, 0, 0, 1}, beyond[4] = {2, 0, 0, 1}, before[4] = {-2, 0.5f, 0, 1};
    // A draw before any move only starts the line.
    pipe_clipDrawTo(beyond, out, count);
    EXPECT_EQ(count, 0);
    pipe_clipDrawTo(inside, out, count);
    ASSERT_EQ(count, 2);  // entry at x = w, then the end
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[4], 0.0f);

    // Inside to outside: the start at the move, the exit at the draw.
    count = 0;
    pipe_clipMoveTo(inside, out, count);
    EXPECT_EQ(count, 1);
    count = 0;
    pipe_clipDrawTo(beyond, out, count);
    ASSERT_EQ(count, 1);
    EXPECT_FLOAT_EQ(out[0], 1.0f);

    // Through the volume with both ends outside: entry and exit at one draw.
    count = 0;
    pipe_clipMoveTo(before, out, count);
    EXPECT_EQ(count, 0);
    pipe_clipDrawTo(beyond, out, count);
    ASSERT_EQ(count, 2);
    EXPECT_FLOAT_EQ(out[0], -1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.375f);
    EXPECT_FLOAT_EQ(out[4], 1.0f);
    EXPECT_FLOAT_EQ(out[5], 0.125f);
    // Wholly outside: nothing.
    count = 0;
    const float further[4] = {3, 0.5f, 0, 1};
    pipe_clipDrawTo(further, out, count);
    EXPECT_EQ(count, 0);
}

// OSMesa's clipped polygon of one clip-space triangle: window vertices
// (viewport 2 x 2, so x/w + 1) with colours, as x y z r g b a.
std::vector<std::array<float, 7>> glClipped(const std::vector<Vertex>& triangle) {
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_TRIANGLES);
    for (const Vertex& v : triangle) {
        glColor4f(v[4], v[5], v[6], v[7]);
        glVertex4f(v[0], v[1], v[2], v[3]);
    }
    glEnd();
    const int n = glRenderMode(GL_RENDER);
    std::vector<std::array<float, 7>> vertices;
    for (int i = 0; i < n;) {
        const int token = static_cast<int>(buffer[i++]);
        if (token != GL_POLYGON_TOKEN) break;
        const int count = static_cast<int>(buffer[i++]);
        for (int k = 0; k < count; ++k, i += 7) {
            std::array<float, 7> v;
            std::copy(&buffer[i], &buffer[i] + 7, v.begin());
            vertices.push_back(v);
        }
    }
    return vertices;
}

bool near(const std::array<float, 7>& a, const std::array<float, 7>& b, float tolerance) {
    for (int k = 0; k < 7; ++k) {
        if (std::fabs(a[k] - b[k]) > tolerance) return false;
    }
    return true;
}

std::vector<std::array<float, 7>> distinct(const std::vector<std::array<float, 7>>& all) {
    std::vector<std::array<float, 7>> out;
    for (const auto& v : all) {
        bool seen = false;
        for (const auto& o : out) seen = seen || near(v, o, 1e-5f);
        if (!seen) out.push_back(v);
    }
    return out;
}

TEST_F(PipeClipTest, RandomTrianglesAgreeWithOSMesaFeedback) {
    ASSERT_TRUE(glOracle_ready());
    glViewport(0, 0, 2, 2);
    glDepthRange(0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> w(0.5f, 2.0f), c(-1.8f, 1.8f), colour(0, 1);
    int clipped = 0;
    for (int t = 0; t < 300; ++t) {
        std::vector<Vertex> triangle;
        for (int k = 0; k < 3; ++k) {
            const float vw = w(random);
            triangle.push_back(
                Vertex{c(random) * vw, c(random) * vw, c(random) * vw, vw, colour(random), colour(random), colour(random), 1});
        }
        int result = 0;
        const std::vector<Vertex> ours = clip(triangle, 16, &result);
        if (result == 1 && !ours.empty()) ++clipped;
        std::vector<std::array<float, 7>> mine;
        for (const Vertex& v : ours) {
            mine.push_back({v[0] / v[3] + 1, v[1] / v[3] + 1, v[2] / v[3] * 0.5f + 0.5f, v[4], v[5], v[6], v[7]});
        }
        const auto expected = distinct(glClipped(triangle));
        const auto got = distinct(mine);
        ASSERT_EQ(got.size(), expected.size()) << "triangle " << t;
        for (const auto& v : got) {
            bool found = false;
            for (const auto& e : expected) found = found || near(v, e, 1e-4f);
            EXPECT_TRUE(found) << "triangle " << t << " vertex " << v[0] << ", " << v[1] << ", " << v[2];
        }
    }
    EXPECT_GT(clipped, 50);
}

}  // namespace
}  // namespace renderertest
