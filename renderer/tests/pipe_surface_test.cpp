// Surfaces of the pipe node: patch cells, curves and exact forward
// differences against the basis polynomials in double and OSMesa's
// evaluators, spheres by family and cell against the unit sphere, the
// driver's modes and formats with the internal-call flag, the opcodes that
// recompute steps and products, and refused slots and counts.
#include "pipe_scene.h"

#include "board_message.h"
#include "gl_oracle.h"
#include "pipe_context.h"
#include "pipe_primitives.h"
#include "pipe_surface.h"
#include "pipe_vertex_memo.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace renderertest {
namespace {

// The preset bases, written out here as the test's own copy.
const double kBases[4][16] = {
    {-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0},
    {2, -3, 0, 1, -2, 3, 0, 0, 1, -2, 1, 0, 1, -1, 0, 0},
    {-4.5, 9, -5.5, 1, 13.5, -22.5, 9, 0, -13.5, 18, -4.5, 0, 4.5, -4.5, 1, 0},
    {-1.0 / 6, 0.5, -0.5, 1.0 / 6, 0.5, -1, 0, 2.0 / 3, -0.5, 0.5, 0.5, 1.0 / 6, 1.0 / 6, 0, 0, 0},
};

// Basis function i of b at t, and its derivative.
double basisAt(const double* b, int i, double t) {
    return ((b[i * 4] * t + b[i * 4 + 1]) * t + b[i * 4 + 2]) * t + b[i * 4 + 3];
}
double basisSlope(const double* b, int i, double t) { return (3 * b[i * 4] * t + 2 * b[i * 4 + 1]) * t + b[i * 4 + 2]; }

// The patch of geometry g (Gx, Gy, Gz; row i goes with the v basis,
// column j with the u basis) at (u, v), or its derivative along u or v.
enum class Along { None, U, V };
std::array<double, 3> patchAt(const double* b, const float* g, double u, double v, Along d = Along::None) {
    std::array<double, 3> p{};
    for (int xyz = 0; xyz < 3; ++xyz) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const double bv = d == Along::V ? basisSlope(b, i, v) : basisAt(b, i, v);
                const double bu = d == Along::U ? basisSlope(b, j, u) : basisAt(b, j, u);
                p[xyz] += bv * g[16 * xyz + i * 4 + j] * bu;
            }
        }
    }
    return p;
}

class PipeSurfaceTest : public PipeScene {
protected:
    static void counts(int nu, int nv) { send(360, {static_cast<uint32_t>(nu), static_cast<uint32_t>(nv)}); }
    static void sphereCounts(int n, int m) { send(356, {static_cast<uint32_t>(n), static_cast<uint32_t>(m)}); }
    static void mode(uint32_t m) { send(348, {m}); }
    static void range(float ua, float ub, float va, float vb) { sendFloats(352, {ua, ub, va, vb}); }
    static void patch(const std::vector<float>& g) { sendFloats(376, g); }

    // Results and points of a curve family of the iterator.
    static std::vector<int> family(const SurfaceIterator& it, bool first, std::vector<std::array<float, 3>>* points = nullptr) {
        std::vector<int> results;
        float p[3];
        (first ? it.startFirst : it.startSecond)();
        for (int r; (r = (first ? it.nextFirst : it.nextSecond)(p)) != kSurfaceDone && results.size() < 100000;) {
            results.push_back(r);
            if (points != nullptr) points->push_back({p[0], p[1], p[2]});
        }
        return results;
    }
    static std::vector<int> cells(const SurfaceIterator& it, std::vector<std::array<float, 32>>* corners = nullptr) {
        std::vector<int> results;
        std::array<float, 32> q{};
        it.startCells();
        for (int r; (r = it.nextCell(q.data())) != kSurfaceDone && results.size() < 100000;) {
            results.push_back(r);
            if (corners != nullptr) corners->push_back(q);
        }
        return results;
    }
    // The cells of the iterator sent one by one through the polygon handler
    // outside the driver, so that every vertex of every cell goes the whole
    // way through transform, lighting, projection, clipping and mapping: the
    // messages the driver's cells must give.
    static std::vector<ForwardedMessage> cellsOneByOne(const SurfaceIterator& it, bool parameters, bool normals) {
        const uint16_t opcode = parameters ? (normals ? 244 : 240) : (normals ? 236 : 232);
        forwarded().clear();
        std::array<float, 32> q{};
        it.startCells();
        for (int r; (r = it.nextCell(q.data())) != kSurfaceDone;) {
            const std::vector<int> order = r == kCellQuad ? std::vector<int>{0, 1, 2, 3}
                                           : r == kCellTriangleFirst ? std::vector<int>{0, 1, 2}
                                                                     : std::vector<int>{0, 2, 3};
            std::vector<float> v;
            for (int k : order) {
                const float* corner = q.data() + 8 * k;
                v.insert(v.end(), corner, corner + 3);
                if (normals) v.insert(v.end(), corner + 3, corner + 6);
                if (parameters) v.insert(v.end(), corner + 6, corner + 8);
            }
            const int count = static_cast<int>(order.size());
            pipe_drawPolygon(opcode, v.data(), count, static_cast<int>(v.size()) / count * 4);
        }
        return forwarded();
    }
    // Geometry of a flat square -5..5 in z = 0 with evenly spaced control points.
    static std::vector<float> flatSquare() {
        std::vector<float> g(48, 0.0f);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                g[i * 4 + j] = -5 + 10.0f * j / 3;
                g[16 + i * 4 + j] = -5 + 10.0f * i / 3;
            }
        }
        return g;
    }
};

std::vector<float> randomGeometry(std::mt19937& random, float extent) {
    std::uniform_real_distribution<float> c(-extent, extent);
    std::vector<float> g(48);
    for (float& v : g) v = c(random);
    return g;
}

TEST_F(PipeSurfaceTest, PatchCellsAndCurves) {
    std::mt19937 random(43);
    const std::vector<float> g = randomGeometry(random, 3);
    counts(2, 2);
    pipe_patchTables(g.data());
    std::vector<std::array<float, 32>> q;
    ASSERT_EQ(cells(pipe_patchIterator, &q), std::vector<int>{kCellQuad});
    // Q1 (u 1, v 0), Q2 (0, 0), Q3 (0, 1), Q4 (1, 1): the corner points.
    const int corner[4] = {3, 0, 12, 15};
    for (int k = 0; k < 4; ++k) {
        for (int xyz = 0; xyz < 3; ++xyz) EXPECT_NEAR(q[0][k * 8 + xyz], g[16 * xyz + corner[k]], 1e-5f) << k;
        EXPECT_EQ(q[0][k * 8 + 6], k == 0 || k == 3 ? 1.0f : 0.0f);
        EXPECT_EQ(q[0][k * 8 + 7], k >= 2 ? 1.0f : 0.0f);
        // The normal is (dP/dv) x (dP/du).
        const double u = q[0][k * 8 + 6], v = q[0][k * 8 + 7];
        const auto du = patchAt(kBases[0], g.data(), u, v, Along::U), dv = patchAt(kBases[0], g.data(), u, v, Along::V);
        const double n[3] = {dv[1] * du[2] - dv[2] * du[1], dv[2] * du[0] - dv[0] * du[2], dv[0] * du[1] - dv[1] * du[0]};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(q[0][k * 8 + 3 + c], n[c], 1e-3 * std::max(1.0, std::fabs(n[c]))) << k;
    }

    // 4 x 3: 4 curves of 3 points, then 3 curves of 4 points.
    counts(4, 3);
    pipe_patchTables(g.data());
    EXPECT_EQ(family(pipe_patchIterator, true), (std::vector<int>{0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(family(pipe_patchIterator, false), (std::vector<int>{0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1}));
    EXPECT_EQ(cells(pipe_patchIterator), std::vector<int>(6, kCellQuad));

    // Through the driver in mode 2: a line for every draw.
    mode(2);
    sendFloats(376, flatSquare());
    EXPECT_EQ(sent(228).size(), 4u * 2 + 3u * 3);
    EXPECT_FALSE(pipeNode.internalCall);

    // A B-spline patch of equal control points is that point everywhere.
    send(368, {3});
    counts(9, 7);
    std::vector<float> same(48);
    for (int i = 0; i < 48; ++i) same[i] = static_cast<float>(1 + i / 16);
    pipe_patchTables(same.data());
    std::vector<std::array<float, 3>> points;
    family(pipe_patchIterator, true, &points);
    ASSERT_EQ(points.size(), 63u);
    for (const auto& p : points) {
        for (int xyz = 0; xyz < 3; ++xyz) EXPECT_NEAR(p[xyz], 1 + xyz, 1e-5f);
    }
}

TEST_F(PipeSurfaceTest, ForwardDifferencesAreExact) {
    std::mt19937 random(7);
    const double defined[16] = {0.5, -1, 0.25, 0.1, -0.3, 0.7, 0.2, 0, 1.5, -0.5, 0, 0.4, -0.2, 0.1, 0.3, 0.5};
    std::vector<uint32_t> slot = {4};
    for (double v : defined) slot.push_back(bits(static_cast<float>(v)));
    send(364, slot);
    const int sizes[][2] = {{2, 2}, {3, 5}, {17, 2}, {64, 64}, {33, 64}};
    for (int basis = 0; basis < 5; ++basis) {
        const double* b = basis < 4 ? kBases[basis] : defined;
        send(368, {static_cast<uint32_t>(basis)});
        for (const auto& size : sizes) {
            const std::vector<float> g = randomGeometry(random, 10);
            counts(size[0], size[1]);
            pipe_patchTables(g.data());
            for (bool first : {true, false}) {
                std::vector<std::array<float, 3>> points;
                family(pipe_patchIterator, first, &points);
                ASSERT_EQ(points.size(), static_cast<size_t>(size[0] * size[1]));
                // The patch's extent, and the points against the polynomials.
                std::vector<std::array<double, 3>> expected;
                double low = 1e30, high = -1e30;
                const int outer = first ? size[0] : size[1], inner = first ? size[1] : size[0];
                for (int a = 0; a < outer; ++a) {
                    for (int c = 0; c < inner; ++c) {
                        const int i = first ? a : c, j = first ? c : a;
                        const auto p = patchAt(b, g.data(), i / double(size[0] - 1), j / double(size[1] - 1));
                        expected.push_back(p);
                        for (double v : p) low = std::min(low, v), high = std::max(high, v);
                    }
                }
                const double tolerance = 1e-5 * (high - low);
                double worst = 0;
                for (size_t k = 0; k < points.size(); ++k) {
                    for (int xyz = 0; xyz < 3; ++xyz) worst = std::max(worst, std::fabs(points[k][xyz] - expected[k][xyz]));
                }
                EXPECT_LE(worst, tolerance) << "basis " << basis << " size " << size[0] << " x " << size[1]
                                            << (first ? " first" : " second") << " family";
            }
        }
    }
}

TEST_F(PipeSurfaceTest, PatchPointsAgreeWithOSMesaEvaluators) {
    ASSERT_TRUE(glOracle_ready());
    glViewport(0, 0, 2, 2);
    glDepthRange(0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glEnable(GL_MAP2_VERTEX_3);
    std::mt19937 random(11);
    send(368, {0});
    for (const auto& size : {std::array<int, 2>{2, 2}, {5, 4}, {16, 9}, {33, 33}}) {
        const std::vector<float> g = randomGeometry(random, 0.9f);
        counts(size[0], size[1]);
        pipe_patchTables(g.data());
        std::vector<std::array<float, 3>> ours;
        family(pipe_patchIterator, true, &ours);

        // Control point (u index a, v index b) is G[b][a].
        float control[48];
        for (int b = 0; b < 4; ++b) {
            for (int a = 0; a < 4; ++a) {
                for (int xyz = 0; xyz < 3; ++xyz) control[a * 3 + b * 12 + xyz] = g[16 * xyz + b * 4 + a];
            }
        }
        glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 4, 0, 1, 12, 4, control);
        glMapGrid2f(size[0] - 1, 0, 1, size[1] - 1, 0, 1);
        std::vector<GLfloat> buffer(static_cast<size_t>(size[0] * size[1]) * 4 + 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glEvalMesh2(GL_POINT, 0, size[0] - 1, 0, size[1] - 1);
        const int n = glRenderMode(GL_RENDER);
        std::vector<std::array<float, 3>> gl;
        for (int i = 0; i + 4 <= n; i += 4) {
            if (static_cast<int>(buffer[i]) != GL_POINT_TOKEN) break;
            gl.push_back({buffer[i + 1] - 1, buffer[i + 2] - 1, buffer[i + 3] * 2 - 1});
        }
        ASSERT_EQ(gl.size(), ours.size()) << size[0] << " x " << size[1];
        for (const auto& p : ours) {
            float best = 1e9f;
            for (const auto& e : gl) {
                best = std::min(best, std::max({std::fabs(p[0] - e[0]), std::fabs(p[1] - e[1]), std::fabs(p[2] - e[2])}));
            }
            EXPECT_LE(best, 1e-4f) << size[0] << " x " << size[1] << " at " << p[0] << " " << p[1] << " " << p[2];
        }
    }
    glDisable(GL_MAP2_VERTEX_3);
}

TEST_F(PipeSurfaceTest, SphereFamiliesAndCells) {
    sphereCounts(4, 3);
    EXPECT_EQ(family(pipe_sphereIterator, true), (std::vector<int>{0, 0, 1, 1, 1, 2, 0}));
    EXPECT_EQ(family(pipe_sphereIterator, false), (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
    mode(1);
    send(372, {});
    EXPECT_EQ(sent(200).size(), 6u);  // the closing point is not drawn
    EXPECT_FALSE(pipeNode.internalCall);

    sphereCounts(8, 5);
    std::vector<int> expected(8, kCellTriangleFirst);
    expected.insert(expected.end(), 16, kCellQuad);
    expected.insert(expected.end(), 8, kCellTriangleLast);
    EXPECT_EQ(cells(pipe_sphereIterator), expected);

    // Positions on the unit sphere, normals equal to them, u from ua to ub
    // and v from vb down to va.
    range(0.5f, 2.5f, -1, 1);
    sphereCounts(64, 33);
    std::vector<std::array<float, 32>> q;
    const std::vector<int> results = cells(pipe_sphereIterator, &q);
    ASSERT_EQ(results.size(), 64u * 32);
    for (size_t c = 0; c < q.size(); ++c) {
        for (int k = 0; k < 4; ++k) {
            const float* v = q[c].data() + 8 * k;
            EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 1.0f, 1e-5f) << c;
            for (int i = 0; i < 3; ++i) EXPECT_EQ(v[3 + i], v[i]);
            // v follows the height: vb at the north pole, va at the south.
            EXPECT_NEAR(v[7], std::acos(std::clamp(v[2], -1.0f, 1.0f)) / M_PI * -2 + 1, 1e-4f) << c;
        }
        const int column = static_cast<int>(c % 64);
        EXPECT_NEAR(q[c][6], 0.5f + column * 2.0f / 64, 1e-5f);
        EXPECT_FLOAT_EQ(q[c][24 + 6], column == 63 ? 2.5f : 0.5f + (column + 1) * 2.0f / 64);
        // Q1 Q2 Q3 turn counter-clockwise seen from outside.
        const float* a = q[c].data();
        const float* b = a + (results[c] == kCellTriangleLast ? 16 : 8);
        const float* e = a + (results[c] == kCellTriangleLast ? 24 : 16);
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {e[0] - a[0], e[1] - a[1], e[2] - a[2]};
        const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        EXPECT_GT(n[0] * (a[0] + b[0] + e[0]) + n[1] * (a[1] + b[1] + e[1]) + n[2] * (a[2] + b[2] + e[2]), 0.0f) << c;
    }
    EXPECT_FLOAT_EQ(q.front()[7], 1.0f);
    EXPECT_FLOAT_EQ(q.back()[8 + 7], -1.0f);
}

TEST_F(PipeSurfaceTest, SpherePointsAreGluSpheres) {
    // gluSphere starts its slices at +y, this sphere at +x: with a number
    // of longitudes divisible by 4 both give the same set of points.
    ASSERT_TRUE(glOracle_ready());
    glViewport(0, 0, 2, 2);
    glDepthRange(0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(0.5f, 0.5f, 0.5f);
    glDisable(GL_LIGHTING);
    GLUquadric* quadric = gluNewQuadric();
    gluQuadricDrawStyle(quadric, GLU_POINT);
    for (const auto& size : {std::array<int, 2>{4, 3}, {16, 9}, {64, 33}}) {
        sphereCounts(size[0], size[1]);
        std::vector<std::array<float, 32>> q;
        cells(pipe_sphereIterator, &q);
        std::vector<std::array<float, 3>> ours;
        for (const auto& cell : q) {
            for (int k = 0; k < 4; ++k) ours.push_back({cell[8 * k] / 2, cell[8 * k + 1] / 2, cell[8 * k + 2] / 2});
        }
        std::vector<GLfloat> buffer(static_cast<size_t>(size[0] * size[1]) * 16 + 64);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        gluSphere(quadric, 1, size[0], size[1] - 1);
        const int n = glRenderMode(GL_RENDER);
        std::vector<std::array<float, 3>> glu;
        for (int i = 0; i + 4 <= n; i += 4) {
            if (static_cast<int>(buffer[i]) != GL_POINT_TOKEN) break;
            glu.push_back({buffer[i + 1] - 1, buffer[i + 2] - 1, buffer[i + 3] * 2 - 1});
        }
        ASSERT_FALSE(glu.empty());
        auto near = [](const std::array<float, 3>& a, const std::vector<std::array<float, 3>>& set) {
            return std::any_of(set.begin(), set.end(), [&](const std::array<float, 3>& b) {
                return std::fabs(a[0] - b[0]) < 1e-5f && std::fabs(a[1] - b[1]) < 1e-5f && std::fabs(a[2] - b[2]) < 1e-5f;
            });
        };
        for (const auto& p : ours) EXPECT_TRUE(near(p, glu)) << size[0] << " x " << size[1] << ": " << p[0] << " " << p[1] << " " << p[2];
        for (const auto& p : glu) EXPECT_TRUE(near(p, ours)) << size[0] << " x " << size[1] << ": " << p[0] << " " << p[1] << " " << p[2];
    }
    gluDeleteQuadric(quadric);
}

TEST_F(PipeSurfaceTest, DriverFormatsByModeAndShadingType) {
    // A flat patch of 2 x 2 points (one cell) over the parameter range
    // u 0..2, v 0..1: by mode and type, the format of its polygon.
    range(0, 2, 0, 1);
    counts(2, 2);
    const struct {
        uint32_t mode, type;
        std::vector<int> opcodes;
    } cases[] = {
        {3, 0, {280, 280}},  // 232
        {3, 1, {172, 280, 280}},
        {3, 2, {308, 308}},  // 236
        {3, 3, {336, 336}},
        {0, 0, {280, 280}},
        {4, 0, {280, 280}},  // 240
        {4, 1, {324, 324}},
        {4, 2, {324, 324}},  // 244
        {4, 3, {340, 340}},
    };
    bool flagDuringDraw = false;
    static bool* seen = &flagDuringDraw;
    pixelOpcodeTable[280 / 4] = [](NodeMessage* m) {
        *seen = pipeNode.internalCall;
        forwarded().push_back({m->opcode, std::vector<uint32_t>(m->words, m->words + m->wordCount)});
    };
    for (const auto& c : cases) {
        mode(c.mode);
        shading(c.type);
        patch(flatSquare());
        EXPECT_EQ(opcodes(), c.opcodes) << c.mode << " " << c.type;
        EXPECT_FALSE(pipeNode.internalCall);
        forwarded().clear();
    }
    EXPECT_TRUE(flagDuringDraw);

    // Mode 4, type 1: the texture words are the parameter coordinates.
    mode(4);
    shading(1);
    patch(flatSquare());
    const std::vector<ForwardedMessage> setups = sent(324);
    ASSERT_EQ(setups.size(), 2u);
    for (const ForwardedMessage& m : setups) {
        for (const SetupVertex& v : setupVertices(m)) {
            // Window to object: x = (wx - 319.5) / 31.95, y = (239.5 - wy) / 23.95.
            const float x = (v.x - 319.5f) / 31.95f, y = (239.5f - v.y) / 23.95f;
            EXPECT_NEAR(v.planes[4], (x + 5) / 10 * 2, 2e-3f);  // s (w = 1)
            EXPECT_NEAR(v.planes[5], (y + 5) / 10, 2e-3f);      // t
        }
    }

    // Culled cells still clear the flag; a patch message short of its 48
    // words draws nothing.
    forwarded().clear();
    send(576, {1});
    mode(3);
    shading(0);
    patch(flatSquare());  // its cells turn clockwise
    EXPECT_TRUE(forwarded().empty());
    EXPECT_FALSE(pipeNode.internalCall);
    send(576, {0});
    const std::vector<float> square = flatSquare();
    patch(std::vector<float>(square.begin(), square.begin() + 47));
    EXPECT_TRUE(forwarded().empty());
}

TEST_F(PipeSurfaceTest, DriverCellsGiveTheMessagesOfSeparateCells) {
    // Lit and unlit, with and without parameters, one directional light or
    // a point light added with a shiny material, whole or crossing the
    // right edge of the view, culled; small, and large enough that the
    // cells fill several blocks of the memo and the places of a patch come
    // round its table: the set-ups of the driver's cells are those of each
    // cell drawn on its own, word for word.
    std::mt19937 random(7);
    const std::vector<float> curved = randomGeometry(random, 6);
    enum class Scene { Plain, PointLight, AtTheEdge, Culled };
    const struct {
        bool sphere;
        Scene scene;
    } cases[] = {
        {true, Scene::Plain},  {true, Scene::PointLight},  {true, Scene::AtTheEdge},  {true, Scene::Culled},
        {false, Scene::Plain}, {false, Scene::PointLight}, {false, Scene::AtTheEdge}, {false, Scene::Culled},
    };
    const struct {
        int n, m, nu, nv;
    } sizes[] = {{24, 13, 12, 9}, {64, 33, 65, 65}};
    for (const auto& size : sizes) {
        sphereCounts(size.n, size.m);
        counts(size.nu, size.nv);
        for (const auto& c : cases) {
            const float shift = c.scene == Scene::AtTheEdge ? (c.sphere ? 9.6f : 7.0f) : 0.0f;
            if (c.scene == Scene::PointLight) {
                sendFloats(604, {0.1f, 0.1f, 0.1f, 0.7f, 0.5f, 0.3f, 0.6f, 0.6f, 0.6f, 20, 0, 0});
                send(584, {1, bits(2), bits(3), bits(4), bits(0.9f), bits(0.8f), bits(0.2f), bits(0.5f)});
                send(596, {1, 1, 1});
            }
            if (c.scene == Scene::Culled) send(576, {1});
            sendFloats(440, {shift, 0, 0});
            for (uint32_t m : {3u, 4u}) {
                for (uint32_t type : {0u, 2u}) {
                    mode(m);
                    shading(type);
                    if (c.sphere) {
                        send(372, {});
                    } else {
                        patch(curved);
                    }
                    const std::vector<ForwardedMessage> driver = forwarded();
                    const std::vector<ForwardedMessage> separate =
                        cellsOneByOne(c.sphere ? pipe_sphereIterator : pipe_patchIterator, m == 4, type >= 2);
                    const std::string where = std::string(c.sphere ? "sphere " : "patch ") +
                                              std::to_string(c.sphere ? size.n : size.nu) + " scene " +
                                              std::to_string(static_cast<int>(c.scene)) + " mode " + std::to_string(m) +
                                              " type " + std::to_string(type);
                    ASSERT_GT(driver.size(), 20u) << where;
                    ASSERT_EQ(driver.size(), separate.size()) << where;
                    for (size_t i = 0; i < driver.size(); ++i) {
                        ASSERT_EQ(driver[i].opcode, separate[i].opcode) << where << " message " << i;
                        ASSERT_EQ(driver[i].words, separate[i].words) << where << " message " << i;
                    }
                    forwarded().clear();
                }
            }
            sendFloats(440, {-shift, 0, 0});
            send(576, {0});
            send(596, {1, 1, 0});
            sendFloats(604, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0});
        }
    }
}

TEST_F(PipeSurfaceTest, TheMemoTakesPlacesAsHintsOnly) {
    // Cells of a few shared points (some beyond the right and top edges of
    // the view), lit by a point light with a shiny material, given to the
    // memo at their true places, all at one place, at a few places that
    // several points share, and at places a table apart; each drawn twice,
    // with the model-view moved in between: the set-ups are those of the
    // cells drawn one by one through the polygon handler, word for word.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> xy(-9, 11), z(-5, 5), unit(-1, 1);
    std::vector<std::array<float, 8>> points(40);
    for (auto& p : points) {
        p = {xy(random), xy(random), z(random), unit(random), unit(random), unit(random), unit(random), unit(random)};
    }
    struct TestCell {
        int count;
        int point[4];
    };
    std::vector<TestCell> cells(300);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(points.size()) - 1), corners(3, 4);
    for (TestCell& c : cells) {
        c.count = corners(random);
        for (int& k : c.point) k = pick(random);
    }
    sendFloats(604, {0.1f, 0.1f, 0.1f, 0.7f, 0.5f, 0.3f, 0.6f, 0.6f, 0.6f, 20, 0, 0});
    send(584, {1, bits(2), bits(3), bits(4), bits(0.9f), bits(0.8f), bits(0.2f), bits(0.5f)});
    send(596, {1, 1, 1});

    enum class Places { True, One, Few, TableApart };
    const struct {
        uint16_t opcode;
        uint32_t type;
    } formats[] = {{232, 0}, {236, 0}, {236, 2}, {240, 0}, {244, 2}};
    for (const auto& f : formats) {
        shading(f.type);
        const bool normals = f.opcode == 236 || f.opcode == 244, parameters = f.opcode >= 240;
        const int words = 3 + (normals ? 3 : 0) + (parameters ? 2 : 0);
        auto wordsOf = [&](int k) {
            std::vector<float> v(points[k].begin(), points[k].begin() + 3);
            if (normals) v.insert(v.end(), points[k].begin() + 3, points[k].begin() + 6);
            if (parameters) v.insert(v.end(), points[k].begin() + 6, points[k].end());
            return v;
        };
        for (Places places : {Places::True, Places::One, Places::Few, Places::TableApart}) {
            for (float shift : {0.0f, 0.5f}) {
                sendFloats(440, {shift, 0, 0});
                forwarded().clear();
                pipe_beginVertexMemo(f.opcode, words * 4);
                for (const TestCell& c : cells) {
                    std::vector<float> v[4];
                    const float* vertex[4];
                    int place[4];
                    for (int i = 0; i < c.count; ++i) {
                        const int k = c.point[i];
                        v[i] = wordsOf(k);
                        vertex[i] = v[i].data();
                        place[i] = places == Places::True ? k : places == Places::One ? 0 : places == Places::Few ? k % 3 : k * 4096;
                    }
                    pipe_memoPolygon(vertex, place, c.count);
                }
                pipe_endVertexMemo();
                const std::vector<ForwardedMessage> memo = forwarded();
                forwarded().clear();
                for (const TestCell& c : cells) {
                    std::vector<float> v;
                    for (int i = 0; i < c.count; ++i) {
                        const std::vector<float> w = wordsOf(c.point[i]);
                        v.insert(v.end(), w.begin(), w.end());
                    }
                    pipe_drawPolygon(f.opcode, v.data(), c.count, words * 4);
                }
                const std::string where = "format " + std::to_string(f.opcode) + " type " + std::to_string(f.type) +
                                          " places " + std::to_string(static_cast<int>(places)) + " shift " +
                                          std::to_string(shift);
                ASSERT_GT(memo.size(), 200u) << where;
                ASSERT_EQ(memo.size(), forwarded().size()) << where;
                for (size_t i = 0; i < memo.size(); ++i) {
                    ASSERT_EQ(memo[i].opcode, forwarded()[i].opcode) << where << " message " << i;
                    ASSERT_EQ(memo[i].words, forwarded()[i].words) << where << " message " << i;
                }
            }
            sendFloats(440, {-0.5f, 0, 0});
        }
    }
}

TEST_F(PipeSurfaceTest, OpcodesRecomputeAndRefuse) {
    // 352 and 356 recompute the sphere's steps.
    range(0, 4, 1, 3);
    sphereCounts(8, 5);
    EXPECT_FLOAT_EQ(pipeSurface.uStep, 0.5f);
    EXPECT_FLOAT_EQ(pipeSurface.vStep, 0.5f);
    EXPECT_NEAR(pipeSurface.lonCos, std::cos(M_PI / 4), 1e-7);
    EXPECT_NEAR(pipeSurface.latSin, std::sin(M_PI / 4), 1e-7);
    range(0, 8, 1, 3);
    EXPECT_FLOAT_EQ(pipeSurface.uStep, 1.0f);

    // 364 selects without recomputing; 368 and 360 recompute.
    counts(3, 3);
    const std::vector<double> before(pipeSurface.right, pipeSurface.right + 16);
    std::vector<uint32_t> slot = {5};
    for (int i = 0; i < 16; ++i) slot.push_back(bits(i == 15 ? 1.0f : 0.0f));
    send(364, slot);
    EXPECT_EQ(pipeSurface.selected, 5);
    EXPECT_EQ(std::vector<double>(pipeSurface.right, pipeSurface.right + 16), before);
    counts(3, 3);
    EXPECT_NE(std::vector<double>(pipeSurface.right, pipeSurface.right + 16), before);
    send(368, {0, 3});  // the second word is not used
    EXPECT_EQ(pipeSurface.selected, 0);
    EXPECT_EQ(std::vector<double>(pipeSurface.right, pipeSurface.right + 16), before);

    // Slots outside 0-7 are refused and touch nothing.
    const SurfaceState kept = pipeSurface;
    slot[0] = 8;
    send(364, slot);
    slot[0] = 0xffffffff;
    send(364, slot);
    send(368, {8});
    send(368, {0xffffffffu});
    EXPECT_EQ(pipeSurface.selected, 0);
    EXPECT_EQ(std::memcmp(pipeSurface.basis, kept.basis, sizeof kept.basis), 0);

    // Counts that would make a step infinite, or a surface beyond any
    // picture, keep the previous ones.
    const struct {
        int opcode;
        uint32_t a, b;
    } bad[] = {{356, 0, 5}, {356, 8, 1}, {356, 0xffffffff, 5}, {356, 1025, 5}, {360, 1, 3},
               {360, 3, 0},  {360, 3, 0x80000000}, {360, 3, 1025}};
    for (const auto& c : bad) {
        send(c.opcode, {c.a, c.b});
        EXPECT_EQ(pipeSurface.n, 8) << c.opcode << " " << c.a << " " << c.b;
        EXPECT_EQ(pipeSurface.m, 5);
        EXPECT_EQ(pipeSurface.nu, 3);
        EXPECT_EQ(pipeSurface.nv, 3);
    }
    for (double v : pipeSurface.right) EXPECT_TRUE(std::isfinite(v));
    // n = 1 and m = 2 are the smallest accepted: a degenerate sphere, drawn
    // without end.
    sphereCounts(1, 2);
    EXPECT_EQ(cells(pipe_sphereIterator).size(), 1u);
    EXPECT_EQ(family(pipe_sphereIterator, true).size(), 2u);
}

}  // namespace
}  // namespace renderertest
