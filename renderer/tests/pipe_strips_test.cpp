// Strips and mesh rows of the pipe node: facing with alternating face-normal
// formulas, quadrilateral strips, the routine and opcodes by shading type
// and vertex format, two-sided vertex lighting per element, mesh rows of
// both kinds with unequal counts, refused strips, and whole strips and fans
// of random triangles against OSMesa's GL_FEEDBACK.
#include "pipe_scene.h"

#include "gl_oracle.h"
#include "node_link.h"
#include "pipe_context.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace renderertest {
namespace {

// The helpers send one state message or one vertex array each. Format, mesh kind and shading type
// stay in force until sent again, so a test that loops over cases sets whatever it depends on in
// each round.
class PipeStripsTest : public PipeScene {
protected:
    // Flag 2 adds a normal of three words, 4 a colour of three and 1 a pair of words, in that
    // order after x y z. Format 7 therefore makes 3 + 3 + 3 + 2 = 11 words a vertex.
    static void format(uint32_t flags) { send(668, {flags}); }
    // These tests use kind 0 for triangle strips, 1 for quadrilateral strips, and 2 and 3 for mesh
    // rows drawn as triangles and as quadrilaterals.
    static void meshKind(uint32_t kind) { send(664, {kind}); }
    // A strip (672) or row (676) of x y positions at z 0 with the words
    // each vertex adds.
    static void strip(int opcode, const std::vector<std::array<float, 2>>& xy, const std::vector<float>& extra = {}) {
        // All vertices get the same extra words; tests that need a different colour per vertex
        // build the array themselves and call sendArray.
        std::vector<float> v;
        for (const auto& p : xy) {
            v.insert(v.end(), {p[0], p[1], 0});
            v.insert(v.end(), extra.begin(), extra.end());
        }
        sendArray(opcode, static_cast<int>(xy.size()), v);
    }
    // Two columns three units apart, climbing a row every second vertex through the integer
    // division: i = 3 gives (3, 3). A sign of -1 mirrors x, which reverses the winding of every
    // triangle.
    static std::vector<std::array<float, 2>> zigzag(int n, float sign = 1) {
        std::vector<std::array<float, 2>> xy;
        for (int i = 0; i < n; ++i) xy.push_back({sign * 3.0f * static_cast<float>(i % 2), 3.0f * static_cast<float>(i / 2)});
        return xy;
    }
};

TEST_F(PipeStripsTest, TriangleStripFacingAlternatesFormulas) {
    // v0 (0 0), v1 (3 0), v2 (0 3), v3 (3 3), v4 (0 6): counter-clockwise
    // as a strip, so every face looks at the viewer and the light.
    send(576, {1});
    shading(1);
    format(0);
    strip(672, zigzag(5));
    // Five vertices make three triangles, each with its face colour (172) ahead of its set-up
    // (280). Culling is on, so using one normal formula throughout would lose every other
    // triangle.
    ASSERT_EQ(opcodes(), (std::vector<int>{172, 280, 172, 280, 172, 280}));
    for (const ForwardedMessage& m : sent(172)) EXPECT_FLOAT_EQ(value(m.words[2]), 255.0f) << "a face turned away";

    // Mirrored, or started with the second formula: every face turns away.
    forwarded().clear();
    // Mirroring and message 616 each turn the faces round, so either one alone leaves nothing to
    // draw. Together they cancel out, and the last strip gives its three triangles again. The list
    // needs no clearing in between, as it must stay empty over both culled strips.
    strip(672, zigzag(5, -1));
    send(616, {1});
    strip(672, zigzag(5));
    EXPECT_TRUE(forwarded().empty());
    strip(672, zigzag(5, -1));
    EXPECT_EQ(sent(280).size(), 3u);
}

TEST_F(PipeStripsTest, QuadrilateralStripElements) {
    // Colours r = index / 10; quadrilaterals 0-3 and 2-5.
    meshKind(1);
    format(4);
    // The points go round the edge of each quadrilateral instead of zigzagging. 0-3 turn
    // counter-clockwise and 2-5 clockwise, and both are expected, as this test does not turn
    // culling on.
    const std::vector<std::array<float, 2>> xy = {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 6}, {3, 6}};
    std::vector<float> v;
    // Red carries the vertex index, so a set-up vertex can be traced back to the one sent without
    // relying on the order inside the set-up.
    for (size_t i = 0; i < xy.size(); ++i) v.insert(v.end(), {xy[i][0], xy[i][1], 0, 0.1f * i, 0, 0});
    sendArray(672, 6, v);
    const std::vector<ForwardedMessage> setups = sent(308);
    ASSERT_EQ(setups.size(), 4u);
    for (size_t t = 0; t < setups.size(); ++t) {
        // Each quadrilateral gives two triangles: set-ups 0 and 1 belong to vertices 0-3, set-ups
        // 2 and 3 to vertices 2-5.
        const size_t first = t < 2 ? 0 : 2;
        for (const SetupVertex& s : setupVertices(setups[t])) {
            // Colours arrive scaled to 255, so one index step is 25.5: red 0.3 comes as 76.5 and
            // gives index 3. The window position must then be that of the same vertex.
            const int index = static_cast<int>(std::lround(s.planes[0] / 25.5f));
            EXPECT_GE(index, static_cast<int>(first)) << t;
            EXPECT_LT(index, static_cast<int>(first + 4)) << t;
            const auto w = window(xy[index][0], xy[index][1]);
            EXPECT_NEAR(s.x, w[0], 0.05f);
            EXPECT_NEAR(s.y, w[1], 0.05f);
        }
    }
}

TEST_F(PipeStripsTest, RoutineAndOpcodeByShadingTypeAndFormat) {
    // Set-up sizes grow from 10 words by 6 for the pair of flag 1 and by 9 for vertex colours, so
    // both together make 25. Type 2 with neither normals nor colours falls back to one colour per
    // face, hence 172 before 280.
    const struct {
        uint32_t type, format;
        std::vector<int> opcodes;
        size_t words;  // of the set-up
    } cases[] = {
        {0, 0, {280}, 10},      {0, 1, {288}, 16},      {0, 4, {308}, 19},      {0, 5, {316}, 25},
        {2, 4, {308}, 19},      {2, 6, {308}, 19},      {1, 0, {172, 280}, 10}, {1, 1, {172, 288}, 16},
        {1, 2, {172, 280}, 10}, {2, 0, {172, 280}, 10}, {2, 2, {308}, 19},      {2, 3, {316}, 25},
        {3, 2, {308}, 19},      {3, 7, {316}, 25},
    };
    for (const auto& c : cases) {
        shading(c.type);
        format(c.format);
        std::vector<float> extra;
        // The order of these inserts is the vertex layout: normal, colour, then the pair.
        if (c.format & 2) extra.insert(extra.end(), {0, 0, 1});
        if (c.format & 4) extra.insert(extra.end(), {0.5f, 0.5f, 0.5f});
        if (c.format & 1) extra.insert(extra.end(), {7, 8});
        strip(672, zigzag(3), extra);
        EXPECT_EQ(opcodes(), c.opcodes) << c.type << " " << c.format;
        // A failed EXPECT above does not stop the test, and back() on an empty list is undefined.
        // The set-up is the last message, as any 172 comes before it.
        if (!forwarded().empty()) {
            EXPECT_EQ(forwarded().back().words.size(), c.words) << c.type << " " << c.format;
        }
        forwarded().clear();
    }
    // Strips whose vertices are smaller than their format asks are refused.
    const struct {
        uint32_t format;
        size_t extra;  // one word short
    } shortOnes[] = {{1, 1}, {2, 2}, {4, 2}, {6, 5}, {7, 7}};
    // Format 6, for example, needs 3 + 6 = 9 words and gets 8. The shading type is still 3 from
    // the last case of the table above.
    for (const auto& c : shortOnes) {
        format(c.format);
        strip(672, zigzag(3), std::vector<float>(c.extra, 1.0f));
        EXPECT_TRUE(forwarded().empty()) << c.format;
        forwarded().clear();
    }
}

TEST_F(PipeStripsTest, TwoSidedVertexLightingFlipsEachElement) {
    // A strip turned away from the viewer with normals turned away too.
    shading(2);
    format(2);
    // Two-sided lighting turns the normals towards the viewer, so the faces are fully lit;
    // one-sided leaves them black. Culling still drops the faces when two-sided lighting is on,
    // and the blue of that case is never compared.
    const struct {
        bool cull, twoSided;
        size_t triangles;
        float blue;  // of every vertex
    } cases[] = {{false, true, 3, 255}, {false, false, 3, 0}, {true, true, 0, 0}};
    for (const auto& c : cases) {
        send(576, {c.cull ? 1u : 0u});
        send(608, {c.twoSided ? 1u : 0u});
        forwarded().clear();
        strip(672, zigzag(5, -1), {0, 0, -1});
        const std::vector<ForwardedMessage> setups = sent(308);
        ASSERT_EQ(setups.size(), c.triangles);
        for (const ForwardedMessage& m : setups) {
            for (const SetupVertex& s : setupVertices(m)) EXPECT_NEAR(s.planes[2], c.blue, 1e-2f);
        }
    }
}

TEST_F(PipeStripsTest, MeshRows) {
    format(0);
    // Two rows of 3 give 2 * (3 - 1) = 4 triangles, and two rows of 4 in kind 3 give three
    // quadrilaterals, so 6. With unequal rows the shorter one sets the number drawn, but the count
    // kept for the next row is the new row's own: 4, 3, 4 leaves 3 and then 4.
    const struct {
        uint32_t kind;
        std::vector<int> counts;         // first row, then further rows
        std::vector<size_t> triangles;   // after each further row
        std::vector<int> previousCounts; // after each further row
    } cases[] = {
        {2, {3, 3, 3}, {4, 4}, {3, 3}},
        {3, {4, 4}, {6}, {4}},
        {2, {4, 3, 4}, {4, 4}, {3, 4}},
    };
    for (const auto& c : cases) {
        meshKind(c.kind);
        std::vector<std::array<float, 2>> row;
        auto rowAt = [&](int count, int r) {
            row.clear();
            for (int i = 0; i < count; ++i) row.push_back({2.0f * i - 4, 2.0f * r - 4});
        };
        rowAt(c.counts[0], 0);
        strip(672, row);
        EXPECT_TRUE(forwarded().empty());  // stored, not drawn
        EXPECT_EQ(pipeNode.previousRowCount, c.counts[0]);
        for (size_t r = 1; r < c.counts.size(); ++r) {
            rowAt(c.counts[r], static_cast<int>(r));
            strip(676, row);
            EXPECT_EQ(sent(280).size(), c.triangles[r - 1]) << "kind " << c.kind << " row " << r;
            EXPECT_EQ(pipeNode.previousRowCount, c.previousCounts[r - 1]);
            // Cleared after each row, so that the next count covers one pair of rows only.
            forwarded().clear();
        }
    }
    // Kind 2 goes previous, current, previous, ...: the first triangle of
    // two rows is (p0, c0, p1).
    meshKind(2);
    format(4);
    // The reds tell the four vertices apart: p0 is 0, p1 is 1, c0 is 0.5 and c1 is 0.8. Starting
    // with the current row would give (c0, p0, c1), whose largest red is 0.8 and not 1.
    sendArray(672, 2, {0, 0, 0, 0, 0, 0, 3, 0, 0, 1, 0, 0});
    sendArray(676, 2, {0, 3, 0, 0.5f, 0, 0, 3, 3, 0, 0.8f, 0, 0});
    const std::vector<ForwardedMessage> setups = sent(308);
    ASSERT_EQ(setups.size(), 2u);
    std::vector<float> reds;
    for (const SetupVertex& s : setupVertices(setups[0])) reds.push_back(s.planes[0] / 255);
    // Sorted because only the choice of vertices matters here, not their order in the set-up.
    std::sort(reds.begin(), reds.end());
    EXPECT_NEAR(reds[0], 0, 1e-4f);
    EXPECT_NEAR(reds[1], 0.5f, 1e-4f);
    EXPECT_NEAR(reds[2], 1, 1e-4f);
}

TEST_F(PipeStripsTest, PipeTraceHoldsALitStrip) {
    // The board again, now tracing what the pipe sends.
    NODEexit();
    // Set while the node is down, so that the NODEinit below starts with the trace already asked
    // for.
    vennadokTest_setConfig("PPM_FEEDBACK", "pipe:strip.d");
    ASSERT_EQ(NODEinit(0), 0);
    scene();
    shading(1);
    format(2);
    strip(672, zigzag(4), {0, 0, 1});
    NODEexit();
    const std::string bytes = readFile("strip.d");
    std::vector<int> traced;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        // Each record is a little-endian header, opcode in the upper half and word count in the
        // lower, followed by that many words. 0x0118000a is opcode 280 with 10 words, so the next
        // record starts 44 bytes on. Reading unsigned bytes keeps values above 127 from spreading
        // their sign into the opcode.
        const uint32_t header = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
        traced.push_back(static_cast<int>(header >> 16));
        at += 4 + 4 * (header & 0xffff);
    }
    // The system commands and the scene's forwarded opcodes come first.
    ASSERT_GE(traced.size(), 4u);
    EXPECT_EQ(std::vector<int>(traced.end() - 5, traced.end()), (std::vector<int>{172, 280, 172, 280, 0}));
    EXPECT_NE(std::find(traced.begin(), traced.end(), 176), traced.end());
}

// Window vertices x y z r g b (0..255) in this pipe's window.
using WindowVertex = std::array<float, 6>;

// The triangles of the feedback buffer, y turned to run downwards.
std::vector<std::vector<WindowVertex>> glTriangles(const std::vector<GLfloat>& buffer, int n, float height) {
    std::vector<std::vector<WindowVertex>> out;
    for (int i = 0; i < n;) {
        // Parsing ends at the first token that is not a polygon. If the feedback buffer overflows,
        // glRenderMode returns a negative count; the loop then never runs and the size check in
        // expectSame fails.
        if (static_cast<int>(buffer[i++]) != GL_POLYGON_TOKEN) break;
        const int count = static_cast<int>(buffer[i++]);
        std::vector<WindowVertex> polygon;
        // GL_3D_COLOR gives seven floats a vertex, x y z r g b a, and alpha is left out. A
        // triangle takes 2 + 3 * 7 = 23 floats with its token and count.
        for (int k = 0; k < count; ++k, i += 7) {
            polygon.push_back({buffer[i], height - buffer[i + 1], buffer[i + 2], buffer[i + 3] * 255,
                               buffer[i + 4] * 255, buffer[i + 5] * 255});
        }
        out.push_back(polygon);
    }
    return out;
}

std::vector<WindowVertex> ourTriangle(const ForwardedMessage& m) {
    std::vector<WindowVertex> out;
    for (const SetupVertex& s : PipeScene::setupVertices(m)) {
        // With depth planes on, plane 0 is the depth and the colours move up to planes 1 to 3; in
        // the tests above, without depth, plane 0 is red.
        out.push_back({s.x, s.y, s.planes[0], s.planes[1], s.planes[2], s.planes[3]});
    }
    return out;
}

bool close(const WindowVertex& a, const WindowVertex& b) {
    for (int k = 0; k < 2; ++k) {
        // Positions may differ by 1/64 of a pixel, depth by 0.001 and each colour by one step of
        // 255.
        if (std::fabs(a[k] - b[k]) > 1.0f / 64) return false;
    }
    if (std::fabs(a[2] - b[2]) > 1e-3f) return false;
    for (int k = 3; k < 6; ++k) {
        if (std::fabs(a[k] - b[k]) > 1.0f) return false;
    }
    return true;
}

// Every vertex of each of our triangles is one of the GL polygon's.
void expectSame(const std::vector<std::vector<WindowVertex>>& ours, const std::vector<std::vector<WindowVertex>>& gl,
                bool fan, int round) {
    // OSMesa gives its polygons as fans of triangles too.
    (void)fan;
    // A fatal failure leaves only this function, so the caller goes on with its next round. Below,
    // triangles are compared in the order drawn, while the vertices within one may come in any
    // order.
    ASSERT_EQ(ours.size(), gl.size()) << round;
    for (size_t t = 0; t < ours.size(); ++t) {
        const auto& polygon = gl[t];
        for (const WindowVertex& v : ours[t]) {
            const bool found = std::any_of(polygon.begin(), polygon.end(), [&](const WindowVertex& g) { return close(v, g); });
            EXPECT_TRUE(found) << "round " << round << " triangle " << t << " vertex " << v[0] << " " << v[1] << " "
                               << v[2] << " colour " << v[3] << " " << v[4] << " " << v[5];
        }
    }
}

TEST_F(PipeStripsTest, StripsAndFansAgreeWithOSMesaFeedback) {
    ASSERT_TRUE(glOracle_ready());
    // This matches the pipe's window: 20 units across 639 pixels is 31.95 a unit, with the centre
    // at 319.5. The height of 479 is also what glTriangles uses to turn y over.
    glViewport(0, 0, 639, 479);
    glDepthRange(0, 1);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    // The random normals are not of unit length, so GL has to normalise them before lighting.
    glEnable(GL_NORMALIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    const float light[4] = {kLightColour[0], kLightColour[1], kLightColour[2], 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    const float direction[4] = {0, 0, 1, 0};
    // The fourth component 0 makes the light directional. GL transforms the position by the
    // model-view matrix current at this call, so it must be set while that matrix is still the
    // identity, before the rotation is multiplied in.
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_LIGHT0);

    sendFloats(656, {-10, 10, -10, 10, -10, 10});
    send(124, {4});  // depth planes
    // The same model-view matrix: a rotation about (1, 1, 1) and a shift.
    const float c = std::cos(0.4f), s = std::sin(0.4f), t = 1 - c, k = 1 / std::sqrt(3.0f);
    // Written by rows with the shift in the fourth column. The axis has three equal parts k, so
    // every product of two of them is k * k.
    const float m[16] = {t * k * k + c, t * k * k - s * k, t * k * k + s * k, 0.5f,
                         t * k * k + s * k, t * k * k + c, t * k * k - s * k, -0.25f,
                         t * k * k - s * k, t * k * k + s * k, t * k * k + c, 0.125f,
                         0, 0, 0, 1};
    sendFloats(384, std::vector<float>(m, m + 16));
    glOracle_multiplyRows(m);

    std::mt19937 random(36);
    // The ranges keep every vertex inside the view volume, as clipping would change the triangles.
    // A strip vertex lies at most 5 * sqrt(3) = 8.66 from the origin, which the rotation keeps,
    // and the shift adds at most 0.5, still below 10.
    std::uniform_real_distribution<float> place(-5, 5), unit(-1, 1), colour(0, 1);
    std::vector<GLfloat> buffer(1 << 14);
    for (int round = 0; round < 40; ++round) {
        // The rounds cycle through unlit strip, lit strip, unlit fan and lit fan. Strips have 3 to
        // 11 vertices and fans 3 to 7: round 7 is a lit fan of 3 + 7 % 5 = 5.
        const bool lit = round % 2 == 1;
        const bool fan = round % 4 >= 2;
        const int n = fan ? 3 + round % 5 : 3 + round % 9;
        std::vector<float> vertices;  // x y z, then r g b or a normal
        if (fan) {
            // A convex polygon: points on a tilted ellipse.
            const float cx = place(random) / 2, cy = place(random) / 2, a = 2 + colour(random) * 3;
            for (int i = 0; i < n; ++i) {
                // The random part is below a third of a step, so the angles keep rising and the
                // polygon stays convex, as GL_POLYGON requires. z is linear in the x and y
                // offsets, so all points lie in one plane.
                const float angle = 2 * static_cast<float>(M_PI) * (static_cast<float>(i) + 0.3f * colour(random)) / n;
                vertices.insert(vertices.end(), {cx + a * std::cos(angle), cy + a * std::sin(angle),
                                                 0.3f * std::cos(angle) + 0.2f * std::sin(angle)});
                if (lit) {
                    // z runs from 0.2 to 2.2, so a normal can never have zero length.
                    vertices.insert(vertices.end(), {unit(random), unit(random), unit(random) + 1.2f});
                } else {
                    vertices.insert(vertices.end(), {colour(random), colour(random), colour(random)});
                }
            }
        } else {
            for (int i = 0; i < n; ++i) {
                vertices.insert(vertices.end(), {place(random), place(random), place(random)});
                if (lit) {
                    vertices.insert(vertices.end(), {unit(random), unit(random), unit(random) + 1.2f});
                } else {
                    vertices.insert(vertices.end(), {colour(random), colour(random), colour(random)});
                }
            }
        }

        shading(lit ? 2 : 0);
        if (fan) {
            // Polygons have one opcode per vertex layout, 236 with normals and 248 with colours,
            // whereas strips share 672 and take their layout from the format.
            sendArray(lit ? 236 : 248, n, vertices);
        } else {
            meshKind(0);
            format(lit ? 2 : 4);
            sendArray(672, n, vertices);
        }
        std::vector<std::vector<WindowVertex>> ours;
        for (const ForwardedMessage& msg : sent(308)) ours.push_back(ourTriangle(msg));
        forwarded().clear();

        if (lit) {
            // With lighting on, the colour comes from the normal and the white material; with it
            // off, from glColor3f. The switch has to follow the kind of vertices made for this
            // round.
            glEnable(GL_LIGHTING);
        } else {
            glDisable(GL_LIGHTING);
        }
        // GL requires the buffer to be set before feedback mode is entered.
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glBegin(fan ? GL_POLYGON : GL_TRIANGLE_STRIP);
        for (int i = 0; i < n; ++i) {
            const float* v = &vertices[static_cast<size_t>(i) * 6];
            if (lit) {
                glNormal3f(v[3], v[4], v[5]);
            } else {
                glColor3f(v[3], v[4], v[5]);
            }
            glVertex3f(v[0], v[1], v[2]);
        }
        glEnd();
        // Leaving feedback mode returns the number of floats written, which is where glTriangles
        // stops reading.
        const int used = glRenderMode(GL_RENDER);
        expectSame(ours, glTriangles(buffer, used, 479), fan, round);
    }
    // Switched off again so that the settings do not carry over to later drawing in the same GL
    // context.
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
}

}  // namespace
}  // namespace renderertest
