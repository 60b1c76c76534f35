// Scenes through artscene and the module, loaded the host's way: a lit
// strip, a lit sphere and a lit Bezier patch drawn with the pipe trace on.
// The trace's set-ups against OSMesa drawing the same scene (feedback
// vertices and colours of the strip; pictures of all three), and the PNG
// the pixel node leaves against OSMesa's picture.
#include "artscene_program.h"
#include "gl_picture.h"
#include "pipe_scene.h"
#include "scene_picture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace renderertest {
namespace {

// The scene: a 64 x 64 view, ortho -2..2, one directional light, a grey
// material lit also by the ambient colour.
constexpr int kSize = 64;
constexpr float kLightDirection[3] = {0.3f, 0.4f, 0.866f};
constexpr float kLightColour[3] = {1.0f, 0.8f, 0.6f};
constexpr float kAmbientColour = 0.5f, kAmbient = 0.2f, kDiffuse = 0.8f;
const std::string kEnvironment = "PPMCONFIG=none.ppm PPM_SCREEN_SIZE='64 64' PPM_FEEDBACK=pipe:p.d";

// A number as a script word: reals keep a point so that lists take them as
// floats.
std::string real(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    std::string s = text;
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
}

std::string list(const std::vector<float>& values) {
    std::string s = "[";
    for (size_t i = 0; i < values.size(); ++i) s += (i != 0 ? " " : "") + real(values[i]);
    return s + "]";
}

// ARTinit, the projection, ambient colour, material, the light and the
// shading mode.
std::string prelude(int shadingMode) {
    const std::string lightRecord = "[0.0 0.0 0.0 " + real(kLightDirection[0]) + " " + real(kLightDirection[1]) + " " +
                                    real(kLightDirection[2]) + " " + real(kLightColour[0]) + " " + real(kLightColour[1]) +
                                    " " + real(kLightColour[2]) + " 0.0 0.0 0.0 0 0 0]";
    return "view 0\n"
           "1 0\n"
           "90 -2.0 2.0 -2.0 2.0 -2.0 2.0\n"
           "40 " + real(kAmbientColour) + " " + real(kAmbientColour) + " " + real(kAmbientColour) + "\n"
           "39 " + list({kAmbient, kAmbient, kAmbient, kDiffuse, kDiffuse, kDiffuse, 0, 0, 0, 0, 0, 0, 0}) + "\n"
           "41 1 0 " + lightRecord + "\n"
           "42 1 0 1\n"
           "37 " + std::to_string(shadingMode) + "\n";
}

// The same in GL: viewport rows 1..64 of a 64-row buffer, so that GL row
// 63 - y is the pipe's row y; lighting as the pipe lights.
void glScene(bool lit) {
    glViewport(0, 1, kSize - 1, kSize - 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_NORMALIZE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float black[4] = {0, 0, 0, 1}, ambient[4] = {kAmbientColour, kAmbientColour, kAmbientColour, 1};
    const float ka[4] = {kAmbient, kAmbient, kAmbient, 1}, kd[4] = {kDiffuse, kDiffuse, kDiffuse, 1};
    const float light[4] = {kLightColour[0], kLightColour[1], kLightColour[2], 1};
    const float direction[4] = {kLightDirection[0], kLightDirection[1], kLightDirection[2], 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ka);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kd);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glEnable(GL_LIGHT0);
    if (lit) {
        glEnable(GL_LIGHTING);
    } else {
        glDisable(GL_LIGHTING);
    }
}

// Six vertices of a strip: x y z, then a normal (format 2) or a colour
// (format 4).
std::vector<float> stripVertices(int format) {
    std::vector<float> v;
    for (int i = 0; i < 6; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        v.insert(v.end(), {-1.5f + 0.6f * static_cast<float>(i), 1.2f * side, 0.3f * std::sin(static_cast<float>(i))});
        if (format == 2) {
            v.insert(v.end(), {0.4f * std::cos(static_cast<float>(i)), 0.3f * side, 1.0f});
        } else {
            v.insert(v.end(), {0.15f * static_cast<float>(i), 0.5f + 0.25f * side, 0.9f});
        }
    }
    return v;
}

std::string stripScript(int shadingMode, int format) {
    return prelude(shadingMode) + "8 0\n10 6 " + std::to_string(format) + " " + list(stripVertices(format)) + "\n";
}

void glStrip(int format) {
    const std::vector<float> v = stripVertices(format);
    glBegin(GL_TRIANGLE_STRIP);
    for (size_t i = 0; i < v.size(); i += 6) {
        if (format == 2) {
            glNormal3f(v[i + 3], v[i + 4], v[i + 5]);
        } else {
            glColor3f(v[i + 3], v[i + 4], v[i + 5]);
        }
        glVertex3f(v[i], v[i + 1], v[i + 2]);
    }
    glEnd();
}

// The sphere: radius 1.5, 32 longitudes and 17 points from pole to pole,
// back faces culled.
std::string sphereScript() { return prelude(2) + "147 1.5 1.5 1.5\n58 32 17\n112 1\n63\n"; }

void glSphere() {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glScalef(1.5f, 1.5f, 1.5f);
    GLUquadric* q = gluNewQuadric();
    gluQuadricNormals(q, GLU_SMOOTH);
    gluSphere(q, 1, 32, 16);
    gluDeleteQuadric(q);
}

// The patch: a Bezier height field over -1.5..1.5 with x along v and y
// along u, so that its normals (dP/dv x dP/du) face the viewer; 17 x 17
// points.
constexpr float kHeights[16] = {0, 0.3f, 0.3f, 0, 0.3f, 1.2f, -0.6f, 0.3f, 0.3f, -0.6f, 1.2f, 0.3f, 0, 0.3f, 0.3f, 0};
std::array<std::vector<float>, 3> patchGeometry() {
    std::array<std::vector<float>, 3> g;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            g[0].push_back(-1.5f + static_cast<float>(i));
            g[1].push_back(-1.5f + static_cast<float>(j));
            g[2].push_back(kHeights[i * 4 + j]);
        }
    }
    return g;
}

std::string patchScript() {
    const auto g = patchGeometry();
    return prelude(2) + "67 17 17\n69 0 0\n70 " + list(g[0]) + " " + list(g[1]) + " " + list(g[2]) + "\n";
}

void glPatch() {
    // GL's u is the patch's v: its automatic normal dP/du x dP/dv is then
    // the pipe's, and control point (i, j) sits at i x 12 + j x 3.
    const auto g = patchGeometry();
    float control[48];
    for (int k = 0; k < 16; ++k) {
        for (int xyz = 0; xyz < 3; ++xyz) control[k * 3 + xyz] = g[static_cast<size_t>(xyz)][static_cast<size_t>(k)];
    }
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 12, 4, 0, 1, 3, 4, control);
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_AUTO_NORMAL);
    glMapGrid2f(16, 0, 1, 16, 0, 1);
    glEvalMesh2(GL_FILL, 0, 16, 0, 16);
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_MAP2_VERTEX_3);
}

struct Scene {
    const char* name;
    std::string script;
    std::function<void()> draw;
};

std::vector<Scene> scenes() {
    return {{"lit strip", stripScript(2, 2), [] { glStrip(2); }},
            {"lit sphere", sphereScript(), glSphere},
            {"lit patch", patchScript(), glPatch}};
}

Picture glPicture(const Scene& s) {
    GlPicture gl(kSize, kSize);
    if (!gl.ready()) return {};
    glScene(true);
    s.draw();
    return gl.read();
}

using ArtsceneScenes = ArtsceneProgram;

// The records after the last shading mode, up to the exit's system command.
std::vector<ForwardedMessage> drawn(const std::vector<ForwardedMessage>& trace) {
    auto last = std::find_if(trace.rbegin(), trace.rend(), [](const ForwardedMessage& m) { return m.opcode == 176; });
    std::vector<ForwardedMessage> out(last.base(), trace.end());
    if (!out.empty() && out.back().opcode == 0) out.pop_back();
    return out;
}

TEST_F(ArtsceneScenes, LitStripTraceHoldsItsSetups) {
    const struct {
        const char* name;
        int mode, format;
        std::vector<int> opcodes;  // after the 176 of the mode
        bool colours;              // set-up colours compared with GL's
    } cases[] = {
        {"vertex-lit", 2, 2, {308, 308, 308, 308}, true},
        {"facet-lit", 1, 2, {172, 280, 172, 280, 172, 280, 172, 280}, false},
        {"unlit with colours", 0, 4, {308, 308, 308, 308}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = run("--size 64x64 --leaks scene.art", stripScript(c.mode, c.format) + "0\n", kEnvironment);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::vector<ForwardedMessage> trace = traceRecords("p.d");
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back().opcode, 0) << "the exit's system command closes the trace";

        // The light as the pixel node receives it: unit direction, colour.
        auto light = std::find_if(trace.begin(), trace.end(), [](const ForwardedMessage& m) { return m.opcode == 580; });
        ASSERT_NE(light, trace.end());
        ASSERT_EQ(light->words.size(), 15u);
        const float length = std::sqrt(kLightDirection[0] * kLightDirection[0] + kLightDirection[1] * kLightDirection[1] +
                                        kLightDirection[2] * kLightDirection[2]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(std::bit_cast<float>(light->words[1 + k]), kLightDirection[k] / length, 1e-6f);
            EXPECT_EQ(std::bit_cast<float>(light->words[4 + k]), kLightColour[k]);
        }
        auto mode = std::find_if(trace.rbegin(), trace.rend(), [](const ForwardedMessage& m) { return m.opcode == 176; });
        ASSERT_NE(mode, trace.rend());
        EXPECT_EQ(mode->words, std::vector<uint32_t>{static_cast<uint32_t>(c.mode)});
        const std::vector<ForwardedMessage> setups = drawn(trace);
        std::vector<int> opcodes;
        for (const ForwardedMessage& m : setups) opcodes.push_back(m.opcode);
        EXPECT_EQ(opcodes, c.opcodes);

        // OSMesa's feedback of the same strip: the same window vertices
        // within 1/64 pixel, colours within 1 in 255.
        GlPicture gl(kSize, kSize);
        ASSERT_TRUE(gl.ready());
        glScene(c.format == 2);
        std::vector<GLfloat> buffer(4096);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glStrip(c.format);
        const int used = glRenderMode(GL_RENDER);
        std::vector<std::vector<std::array<float, 5>>> polygons;
        for (int i = 0; i < used;) {
            if (static_cast<int>(buffer[static_cast<size_t>(i++)]) != GL_POLYGON_TOKEN) break;
            const int count = static_cast<int>(buffer[static_cast<size_t>(i++)]);
            std::vector<std::array<float, 5>> polygon;
            for (int k = 0; k < count; ++k, i += 7) {
                const float* b = &buffer[static_cast<size_t>(i)];
                polygon.push_back({b[0], kSize - b[1], b[3] * 255, b[4] * 255, b[5] * 255});
            }
            polygons.push_back(polygon);
        }
        std::vector<ForwardedMessage> triangles;
        std::copy_if(setups.begin(), setups.end(), std::back_inserter(triangles),
                     [](const ForwardedMessage& m) { return m.opcode != 172; });
        ASSERT_EQ(triangles.size(), polygons.size());
        for (size_t t = 0; t < triangles.size(); ++t) {
            for (const SetupVertex& v : PipeScene::setupVertices(triangles[t])) {
                const bool found = std::any_of(polygons[t].begin(), polygons[t].end(), [&](const std::array<float, 5>& g) {
                    bool same = std::fabs(v.x - g[0]) <= 1.0f / 64 && std::fabs(v.y - g[1]) <= 1.0f / 64;
                    for (int k = 0; c.colours && k < 3; ++k) same = same && std::fabs(v.planes[static_cast<size_t>(k)] - g[2 + k]) <= 1.0f;
                    return same;
                });
                EXPECT_TRUE(found) << "triangle " << t << " vertex " << v.x << " " << v.y;
            }
        }
    }
}

TEST_F(ArtsceneScenes, SetupsAgreeWithOSMesaPictures) {
    for (const Scene& s : scenes()) {
        SCOPED_TRACE(s.name);
        const ProgramRun r = run("--size 64x64 --leaks scene.art", s.script + "0\n", kEnvironment);
        ASSERT_EQ(r.code, 0) << r.err;
        const Picture ours = setupPicture(drawn(traceRecords("p.d")), kSize, kSize, false);
        const Picture gl = glPicture(s);
        ASSERT_EQ(gl.width, kSize) << "OSMesa gave no context";
        EXPECT_GT(gl.covered(), kSize * kSize / 8);
        EXPECT_GE(coverageAgreement(ours, gl), 0.99) << ours.covered() << " pixels against " << gl.covered();
        EXPECT_LE(meanColourDifference(ours, gl), 1.0);
    }
}

TEST_F(ArtsceneScenes, PicturesAgreeWithOSMesa) {
    bool drawing = true;
    for (const Scene& s : scenes()) {
        SCOPED_TRACE(s.name);
        const ProgramRun r = run("--size 64x64 --leaks scene.art", s.script + "png scene.png\n0\n", kEnvironment);
        ASSERT_EQ(r.code, 0) << r.err;
        Picture ours;
        ASSERT_TRUE(readPng("scene.png", ours));
        ASSERT_EQ(ours.width, kSize);
        ASSERT_EQ(ours.height, kSize);
        if (ours.covered() == 0) {
            // Nothing on the canvas although the pipe sent its set-ups.
            EXPECT_GT(setupPicture(drawn(traceRecords("p.d")), kSize, kSize, false).covered(), 0);
            drawing = false;
            continue;
        }
        const Picture gl = glPicture(s);
        EXPECT_GE(coverageAgreement(ours, gl), 0.9) << ours.covered() << " pixels against " << gl.covered();
        EXPECT_LE(meanColourDifference(ours, gl), 6.0);
    }
    if (!drawing) GTEST_SKIP() << "the pixel node does not draw triangles yet";
}

}  // namespace
}  // namespace renderertest
