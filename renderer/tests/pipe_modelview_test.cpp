// Model-view and projection matrices of the pipe node against OSMesa's own
// matrix stacks, the normal matrix against an inverse transpose computed in
// double (also where it is computed only when first read), and the viewing
// transforms' special cases.
#include "gl_oracle.h"
#include "pipe_fixture.h"

#include "board_message.h"
#include "pipe_context.h"
#include "pipe_normal_matrix.h"
#include "pipe_transform.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace renderertest {
namespace {

// One message to the pipe node. Values are held as floats whatever the opcode expects; a sender
// that needs integer words converts them, which is exact for the small numbers used here.
struct Message {
    int opcode;
    std::vector<float> values;
};

// One comparison: messages go to the node while gl makes the equivalent calls on the matrix stack.
// Both start from kStart, so a gl that begins with glLoadIdentity states that the message replaces
// the matrix, and one without it that the message multiplies onto it.
struct OracleCase {
    std::string name;
    bool projection;  // P and GL_PROJECTION, else M and GL_MODELVIEW
    std::vector<Message> messages;
    std::function<void()> gl;
};

// The matrix both sides start from (rows), so that post-multiplication shows.
constexpr float kStart[16] = {0.8f, -0.3f, 0.2f, 1.5f, 0.1f, 1.1f, -0.4f, -2.0f,
                              0.3f, 0.2f,  0.9f, 0.5f, 0.0f, 0.0f, 0.0f,  1.0f};
// The last row is not 0 0 0 1, so code that took every matrix for affine would give different
// products.
constexpr float kA[16] = {1.2f, 0.1f, -0.5f, 2.0f, 0.0f, 0.7f, 0.3f, -1.0f,
                          0.4f, -0.2f, 1.1f, 0.25f, 0.1f, 0.0f, 0.2f, 1.0f};

std::vector<float> rows(const float* m) { return {m, m + 16}; }

// Replaces the top of whichever stack glMatrixMode last selected, so the mode must be set before
// the call.
void glLoadRows(const float* m) {
    glLoadIdentity();
    glOracle_multiplyRows(m);
}

const std::vector<OracleCase>& oracleCases() {
    static const std::vector<OracleCase> cases = {
        {"polar", false, {{412, {5, 30, 40, 20}}},
         [] {
             // GL applies the last call to a point first: the rotation by the second value (30),
             // then the third (40), then the fourth (20), and last the shift by the distance 5.
             glLoadIdentity();
             glTranslatef(0, 0, -5);
             glRotatef(-20, 0, 0, 1);
             glRotatef(-40, 1, 0, 0);
             glRotatef(-30, 0, 0, 1);
         }},
        {"axis swap", false, {{416, {1, 2, 3, 10, 20, 30}}},
         [] {
             static constexpr float kSwap[16] = {-1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
             glLoadIdentity();
             glRotatef(30, 0, 0, 1);
             glRotatef(10, 1, 0, 0);
             glRotatef(20, 0, 1, 0);
             glOracle_multiplyRows(kSwap);
             // Issued last and so applied to points first: the eye (1, 2, 3) moves to the origin
             // before any rotation.
             glTranslatef(-1, -2, -3);
         }},
        {"look-at", false, {{420, {1, 2, 3, 4, -1, 0.5f, 0}}},
         [] {
             glLoadIdentity();
             gluLookAt(1, 2, 3, 4, -1, 0.5, 0, 1, 0);
         }},
        {"look-at behind", false, {{420, {-2, 0.5f, -3, 1, 1, 4, 0}}},
         [] {
             glLoadIdentity();
             // The view direction is (3, 0.5, 7), towards +z, where the case before looks towards
             // -z; an angle recovered without regard to the sign of z would pass there and fail
             // here.
             gluLookAt(-2, 0.5, -3, 1, 1, 4, 0, 1, 0);
         }},
        {"look-at twisted", false, {{420, {1, 2, 3, 4, -1, 0.5f, 25}}},
         [] {
             glLoadIdentity();
             // Issued before gluLookAt, so the twist turns the finished view about the eye's own z
             // axis, by the negated angle.
             glRotatef(-25, 0, 0, 1);
             gluLookAt(1, 2, 3, 4, -1, 0.5, 0, 1, 0);
         }},
        {"z-up look-at", false, {{424, {1, 2, 3, 4, -1, 0.5f, 0}}},
         [] {
             glLoadIdentity();
             gluLookAt(1, 2, 3, 4, -1, 0.5, 0, 0, 1);
         }},
        {"translate", false, {{428, {2}}, {432, {-3}}, {436, {0.5f}}, {440, {1, -1, 4}}},
         [] {
             // Three single-axis messages and one with all three add up to a shift of (3, -4,
             // 4.5), seen through kStart.
             glTranslatef(2, 0, 0);
             glTranslatef(0, -3, 0);
             glTranslatef(0, 0, 0.5f);
             glTranslatef(1, -1, 4);
         }},
        {"scale", false, {{444, {2}}, {448, {-3}}, {452, {0.5f}}, {456, {1.5f, 2, 0.25f}}},
         [] {
             // The factors combine to (3, -6, 0.125); the negative one also mirrors y.
             glScalef(2, 1, 1);
             glScalef(1, -3, 1);
             glScalef(1, 1, 0.5f);
             glScalef(1.5f, 2, 0.25f);
         }},
        {"rotate", false, {{460, {30}}, {464, {-50}}, {468, {75}}},
         [] {
             glRotatef(30, 1, 0, 0);
             glRotatef(-50, 0, 1, 0);
             glRotatef(75, 0, 0, 1);
         }},
        {"rotate about a line", false, {{472, {1, 2, 2, 3, -1, 2, 35}}},
         [] {
             // The message gives the axis (1, 2, 2), then a point on the line (3, -1, 2), then the
             // angle. The axis has length 3, so the node has to normalise it as glRotatef does.
             glTranslatef(3, -1, 2);
             glRotatef(35, 1, 2, 2);
             glTranslatef(-3, 1, -2);
         }},
        {"stored", false,
         {{476, {2}}, {480, {3}}, {484, {-1}}, {488, {2}}, {492, {0.5f}}, {496, {3}}, {500, {40}}, {504, {-20}},
          {508, {65}}, {512, {}}, {516, {}}, {520, {}}, {524, {}}, {528, {}}, {532, {}}, {536, {}}, {540, {}},
          {544, {}}},
         [] {
             // Eighteen messages match nine GL calls: 476 to 508 hold the values and the empty 512
             // to 544 apply them, each 36 above its partner (476 with 512, 508 with 544). A
             // storing message that also changed M would apply its step twice.
             glTranslatef(2, 0, 0);
             glTranslatef(0, 3, 0);
             glTranslatef(0, 0, -1);
             glScalef(2, 1, 1);
             glScalef(1, 0.5f, 1);
             glScalef(1, 1, 3);
             glRotatef(40, 1, 0, 0);
             glRotatef(-20, 0, 1, 0);
             glRotatef(65, 0, 0, 1);
         }},
        {"multiply", false, {{392, rows(kA)}}, [] { glOracle_multiplyRows(kA); }},
        {"pre-multiply", false, {{396, rows(kA)}},
         [] {
             // The expected product is kA times kStart, so kA is loaded over the start matrix and
             // kStart multiplied on the right.
             glLoadRows(kA);
             glOracle_multiplyRows(kStart);
         }},
        {"load", false, {{384, rows(kA)}}, [] { glLoadRows(kA); }},
        {"projection load", true, {{624, rows(kA)}}, [] { glLoadRows(kA); }},
        {"projection multiply", true, {{632, rows(kA)}}, [] { glOracle_multiplyRows(kA); }},
        {"projection pre-multiply", true, {{636, rows(kA)}},
         [] {
             glLoadRows(kA);
             glOracle_multiplyRows(kStart);
         }},
        {"perspective", true, {{648, {60, 1.5f, 0.1f, 100}}},
         [] {
             glLoadIdentity();
             gluPerspective(60, 1.5, 0.1, 100);
         }},
        {"wide perspective", true, {{648, {120, 0.75f, 1, 20}}},
         [] {
             glLoadIdentity();
             // With a field of 120 degrees and an aspect below 1, the x scale is cot(60) / 0.75,
             // about 0.77, and the y scale about 0.577.
             gluPerspective(120, 0.75, 1, 20);
         }},
        {"window", true, {{652, {-1, 2, -0.5f, 1.5f, 0.5f, 50}}},
         [] {
             glLoadIdentity();
             // The window is off centre, so the third column has offsets too: (2 - 1) / 3 = 1/3 in
             // x and (1.5 - 0.5) / 2 = 0.5 in y.
             glFrustum(-1, 2, -0.5, 1.5, 0.5, 50);
         }},
        {"ortho", true, {{656, {-3, 5, -2, 4, -1, 10}}},
         [] {
             glLoadIdentity();
             glOrtho(-3, 5, -2, 4, -1, 10);
         }},
        {"ortho 2D", true, {{660, {0, 640, 480, 0}}},
         [] {
             glLoadIdentity();
             // Bottom 480 lies above top 0 in value, which flips y: its scale is 2 / (0 - 480),
             // and y = 0 maps to +1.
             gluOrtho2D(0, 640, 480, 0);
         }},
    };
    return cases;
}

class PipeMatrixTest : public PipeFixture {};

TEST_F(PipeMatrixTest, AgreesWithOSMesaMatrixStacks) {
    ASSERT_TRUE(glOracle_ready());
    for (const OracleCase& c : oracleCases()) {
        sendFloats(c.projection ? 620 : 384, rows(kStart));
        for (const Message& m : c.messages) sendFloats(m.opcode, m.values);
        // Selects the stack for both the start matrix and the calls in c.gl(), which do not set a
        // mode themselves.
        glMatrixMode(c.projection ? GL_PROJECTION : GL_MODELVIEW);
        glLoadRows(kStart);
        c.gl();
        // A GL error means a call was ignored and the expected matrix is meaningless, so the test
        // stops here instead of comparing.
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.name;
        const std::array<float, 16> expected =
            glOracle_matrix(c.projection ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX);
        const std::array<float, 16> got = c.projection ? projection() : modelView();
        for (int k = 0; k < 16; ++k) {
            // Relative for large entries, absolute for small ones: an entry of 100 may be off by
            // 1e-3, an entry of 0.2 by 1e-5.
            const float tolerance = 1e-5f * std::max(1.0f, std::fabs(expected[k]));
            EXPECT_NEAR(got[k], expected[k], tolerance) << c.name << " entry " << k;
        }
    }
}

// The inverse transpose of the upper 3x3 of m, in double: the oracle of N.
std::array<double, 9> inverseTranspose(const float* m) {
    double a[3][3];
    for (int i = 0; i < 3; ++i) {
        // m has four entries a row; the translation column and the last row are left out.
        for (int j = 0; j < 3; ++j) a[i][j] = m[i * 4 + j];
    }
    // Used as a divisor without a check, so callers must pass a matrix whose upper 3x3 is
    // invertible.
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    std::array<double, 9> n{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // (A^-1)^T [i][j] = cofactor (i, j) / det.
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The cyclic indices carry the cofactor's sign. For (0, 1) they give a[1][2] * a[2][0]
            // - a[1][0] * a[2][2], already negated. For diag(2, 3, -0.5), det is -3 and entry (0,
            // 0) is -1.5 / -3 = 0.5.
            n[i * 3 + j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
        }
    }
    return n;
}

// N is the inverse transpose of M's upper 3x3.
void expectNormalMatrix(PipeContext& c, const std::string& where) {
    // Taken from M as it stands, so this check suits only a context whose last updates were not
    // singular.
    const std::array<double, 9> expected = inverseTranspose(c.M);
    const float* n = pipe_normalMatrix(c);
    for (int k = 0; k < 9; ++k) {
        EXPECT_NEAR(n[k], expected[k], 1e-5 * std::max(1.0, std::fabs(expected[k]))) << where << " N entry " << k;
    }
}

// Walks one matrix through 60 accumulating updates with a fixed seed and checks N after each, so
// errors that build up show as well. N is read at every step; runs of unread updates are left to
// the lazy test below.
TEST_F(PipeMatrixTest, NormalMatrixIsTheInverseTranspose) {
    std::mt19937 random(7);
    // Scale factors stay at 0.3 or more in size, which keeps M invertible.
    std::uniform_real_distribution<float> angle(-180, 180), factor(0.3f, 3.0f), shift(-5, 5);
    for (int step = 0; step < 60; ++step) {
        const int kind = step % 4;
        // Steps 0, 4 and 8 send 460, 464 and 468, then the cycle repeats.
        if (kind == 0) sendFloats(460 + 4 * (step / 4 % 3), {angle(random)});
        // The negated third factor flips the determinant's sign each time, so mirrored matrices
        // are covered too.
        if (kind == 1) sendFloats(456, {factor(random), factor(random), -factor(random)});
        if (kind == 2) sendFloats(472, {shift(random), shift(random), shift(random), 1, 2, 3, angle(random)});
        if (kind == 3) {
            float before[9];
            const float* n = pipe_normalMatrix(*pipeNode.current);
            // Copied because the second read may return the same storage, and comparing it with
            // itself would prove nothing.
            std::copy(n, n + 9, before);
            sendFloats(440, {shift(random), shift(random), shift(random)});
            n = pipe_normalMatrix(*pipeNode.current);
            // Compared exactly: a translation multiplied on the right changes just the fourth
            // column of M, so the 3x3 part that N comes from keeps its bits.
            EXPECT_TRUE(std::equal(before, before + 9, n)) << "translation changed N";
        }
        expectNormalMatrix(*pipeNode.current, "step " + std::to_string(step));
    }
}

TEST_F(PipeMatrixTest, ViewingTransformsSpecialCases) {
    // 90 degrees about z takes (1, 0, 0) to (0, 1, 0).
    sendFloats(468, {90});
    pipeNode.vertexCount = 1;
    // In bytes: three floats. The transform takes the count and size from the node, not as
    // arguments.
    pipeNode.vertexSize = 12;
    const float x[3] = {1, 0, 0};
    float out[3];
    pipe_transformPositions(x, out);
    EXPECT_NEAR(out[0], 0.0f, 1e-7f);
    EXPECT_NEAR(out[1], 1.0f, 1e-7f);
    EXPECT_EQ(out[2], 0.0f);

    // Polar view with angles 0 is a translation by -distance along z.
    sendFloats(412, {5, 0, 0, 0});
    EXPECT_EQ(modelView(), (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5, 0, 0, 0, 1}));

    // Look-at with the eye straight above the reference: only the first
    // rotation, which turns the view down -y.
    sendFloats(420, {0, 5, 0, 0, 0, 0, 0});
    // gluLookAt cannot serve as the oracle here, since its up vector is parallel to the view
    // direction. By the rows, y' = -z and z' = y - 5: the eye goes to the origin and the reference
    // to (0, 0, -5).
    EXPECT_EQ(modelView(), (std::array<float, 16>{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, -5, 0, 0, 0, 1}));
}

// N is computed only when something reads it.  Each case changes M, then
// sends messages that must leave N as it was (a singular update, a
// translation, a round trip through another context); every way of reading
// N must then see the inverse transpose of M as it stood after the first
// messages.
struct LazyNormalCase {
    std::string name;
    std::vector<Message> change;
    std::vector<Message> keep;
    // How many messages in keep leave the 3x3 part singular, each of which must be reported once.
    int singularUpdates;
};

std::vector<LazyNormalCase> lazyNormalCases() {
    // Both matrices have to be invertible for the oracle: the determinant of the 3x3 part is -11
    // here and 1.09375 for shear.
    const std::vector<float> load = {2, 1, 0, 4, 0, 3, 1, 5, 1, 0, -2, 6, 0, 0, 0, 1};
    const std::vector<float> shear = {1, 0.5f, 0, 0, 0, 1, 0.25f, 0, 0.75f, 0, 1, 0, 0, 0, 0, 1};
    // Within the lists 408 reads N midway, 404 pushes, 400 pops and 724 changes context. A
    // singular scale leaves M singular, so the rotation by 10 after it fails as well and counts as
    // the second singular update, while the translation that follows reports nothing.
    return {
        {"rotation", {{460, {30}}, {468, {-75}}}, {}, 0},
        {"scale", {{456, {2, 3, -0.5f}}, {448, {4}}}, {}, 0},
        {"load", {{384, load}}, {}, 0},
        {"post- and pre-multiplication", {{392, shear}, {396, load}}, {}, 0},
        {"read, then rotated", {{464, {40}}, {408, {}}, {460, {25}}}, {}, 0},
        {"read inside a push, then popped", {{456, {2, 2, 2}}, {404, {}}, {464, {50}}, {408, {}}, {400, {}}}, {}, 0},
        {"popped unread", {{468, {15}}, {404, {}}, {444, {3}}, {400, {}}}, {}, 0},
        {"rotation about a line", {{472, {1, 2, 3, 0.5f, 0, -1, 70}}}, {}, 0},
        {"viewing transforms", {{420, {1, 2, 5, 0, 0, 0, 10}}, {412, {4, 30, 60, 15}}}, {}, 0},
        {"stored scale and rotation", {{488, {2.5f}}, {504, {33}}, {524, {}}, {540, {}}}, {}, 0},
        {"singular update after an unread one", {{460, {30}}, {456, {2, 1, 1}}}, {{448, {0}}}, 1},
        {"singular updates after a read one", {{464, {20}}, {408, {}}}, {{452, {0}}, {460, {10}}, {440, {1, 2, 3}}}, 2},
        {"translations", {{464, {20}}}, {{440, {1, 2, 3}}, {432, {4}}, {476, {5}}, {512, {}}}, 0},
        {"another context read between",
         {{460, {35}}, {456, {1, 2, 3}}},
         {{724, {7}}, {408, {}}, {464, {10}}, {724, {0}}},
         0},
        {"system init", {{468, {45}}, {456, {3, 3, 3}}, {8, {}}}, {}, 0},
    };
}

// A way N is read, giving N v for v (unit length where the reader
// normalises).
struct NormalReader {
    std::string name;
    // When set, the expected vector is normalised before the comparison.
    bool unit;
    std::function<std::array<float, 3>(const float* v)> read;
};

TEST_F(PipeMatrixTest, NormalMatrixComputedWhenReadFollowsEveryChange) {
    auto sendOrQuery = [](const Message& m) {
        if (m.opcode == 408) {
            EXPECT_EQ(query(408).size(), 9u);
        } else if (m.opcode == 724 || m.opcode == OP_SYSTEM_INIT) {
            // These take integer words: 7 must go out as the integer 7, not as the bits of 7.0f.
            send(m.opcode, std::vector<uint32_t>(m.values.begin(), m.values.end()));
        } else {
            sendFloats(m.opcode, m.values);
        }
    };
    const std::vector<NormalReader> readers = {
        {"get_normal_transform", false,
         [](const float* v) {
             const std::vector<float> n = query(408);
             std::array<float, 3> out{};
             // Zeros avoid indexing past a short reply and still fail the comparison, as an
             // invertible N cannot take v to zero.
             if (n.size() != 9) return out;
             for (int r = 0; r < 3; ++r) out[r] = n[r * 3] * v[0] + n[r * 3 + 1] * v[1] + n[r * 3 + 2] * v[2];
             return out;
         }},
        {"normal of a lit vertex", false,
         [](const float* v) {
             // Position, then normal, 24 bytes in all; the position is arbitrary and its result is
             // ignored.
             const float in[6] = {1, 2, 3, v[0], v[1], v[2]};
             float out[6];
             pipeNode.vertexCount = 1;
             pipeNode.vertexSize = 24;
             pipe_transformPositionsNormals(in, out);
             return std::array<float, 3>{out[3], out[4], out[5]};
         }},
        {"direction", true,
         [](const float* v) {
             float out[3];
             pipeNode.vertexCount = 1;
             pipeNode.vertexSize = 12;
             pipe_transformDirections(v, out);
             return std::array<float, 3>{out[0], out[1], out[2]};
         }},
        {"given face normal", false,
         [](const float* v) {
             sendFloats(612, {v[0], v[1], v[2]});
             return std::array<float, 3>{pipeNode.faceNormal[0], pipeNode.faceNormal[1], pipeNode.faceNormal[2]};
         }},
    };
    // No component is zero, so every column of N counts. The length is about 0.99, not 1, so a
    // reader that normalises when it should not is off by about 1 percent after a pure rotation,
    // far beyond the tolerance.
    const float v[3] = {0.3f, -0.8f, 0.5f};
    for (const LazyNormalCase& c : lazyNormalCases()) {
        for (const NormalReader& reader : readers) {
            const std::string where = c.name + ", " + reader.name;
            // Each reader gets a fresh run of the messages, because the first read computes N and
            // would hide a fault in the readers after it.
            send(OP_SYSTEM_INIT, {});
            // Cleared after the reset so that the count below covers this run alone.
            printedTexts().clear();
            for (const Message& m : c.change) sendOrQuery(m);
            // Has to come between the two lists: keep may make M singular, and the oracle would
            // then divide by zero. It reads M directly, so N stays uncomputed for the reader.
            const std::array<double, 9> n = inverseTranspose(pipeNode.current->M);
            for (const Message& m : c.keep) sendOrQuery(m);
            // The readers use the current context, so a case that switches must have come back to
            // context 0.
            ASSERT_EQ(pipeNode.current, pipeNode.contexts[0]) << where;
            std::array<double, 3> expected{};
            for (int r = 0; r < 3; ++r) expected[r] = n[r * 3] * v[0] + n[r * 3 + 1] * v[1] + n[r * 3 + 2] * v[2];
            if (reader.unit) {
                const double length = std::sqrt(expected[0] * expected[0] + expected[1] * expected[1] +
                                                expected[2] * expected[2]);
                for (double& e : expected) e /= length;
            }
            const std::array<float, 3> got = reader.read(v);
            for (int r = 0; r < 3; ++r) {
                EXPECT_NEAR(got[r], expected[r], 1e-5 * std::max(1.0, std::fabs(expected[r]))) << where << " row " << r;
            }
            // Reading N never reports anything: only the updates do.
            EXPECT_EQ(printedCount("Failed to invert 3x3 matrix."), c.singularUpdates) << where;
        }
    }
}

}  // namespace
}  // namespace renderertest
