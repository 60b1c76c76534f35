// The pipe node against OSMesa: modelling messages (rotate, translate,
// scale) sent through the board against the same calls on OSMesa's matrix
// stack; vertices through M, P and the snapped window mapping against
// OSMesa's GL_FEEDBACK (GL_3D) on the same points; triangles through
// projection, clipping, window mapping and set-up against GL_FEEDBACK
// (GL_3D_COLOR) on the same triangles; vertices lit by eight point lights
// with specular terms against OSMesa's fixed-function lighting in
// GL_FEEDBACK mode; a triangle strip of 1M vertices, unlit and lit by one
// directional light, through the whole pipe against the same strip in
// GL_FEEDBACK (GL_3D_COLOR); a 64 x 64-cell Bezier patch against
// glEvalMesh2 and a sphere of 64 x 33 points against gluSphere, both lit
// per vertex, in GL_FEEDBACK.
#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include "gl_oracle.h"
#include "node_link.h"
#include "pipe_clip.h"
#include "pipe_context.h"
#include "pipe_lighting.h"
#include "pipe_matrix.h"
#include "pipe_setup.h"
#include "pipe_surface.h"
#include "pipe_transform.h"
#include "support/bench_ratio.h"
#include "vennadok_test.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

// One iteration sends this many modelling messages, a third of them of each kind, plus the stack
// pairs sendModelling adds.
constexpr int kMessages = 10'000'000;
constexpr int kVertices = 1'000'000;
// Vertices handed to the pipe functions, or put between glBegin and glEnd, at a time; it also
// sizes the working buffers.
constexpr int kBatch = 4096;
constexpr int kTriangles = 1'000'000;

// Brings the board up for one benchmark: the configuration is set before NODEinit, and an empty
// opcode 8 message goes out before any scene message. Only then do the benchmarks use
// pipeNode.current. Pair it with stopBoard, since the next pipe benchmark calls NODEinit again.
void startBoard() {
    vennadokTest_setConfig("PPMCONFIG", "/nonexistent/config.ppm");
    NODEinit(0);
    nodeLink.ops.reserve(nodeLink.hostToPipe, 8, 0);
    nodeLink.ops.send(nodeLink.hostToPipe);
}

// One message of words to the pipe node.
void sendWords(int opcode, std::initializer_list<uint32_t> words) {
    // reserve takes the payload size in bytes, hence the 4 per word, and returns the place to fill
    // in; the message goes out with send.
    uint32_t* w = nodeLink.ops.reserve(nodeLink.hostToPipe, opcode, static_cast<int>(words.size() * 4));
    std::copy(words.begin(), words.end(), w);
    nodeLink.ops.send(nodeLink.hostToPipe);
}

// Carries a float in a message word with its bit pattern unchanged: 1.0f becomes 0x3f800000, not
// the integer 1.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Both sides draw into 640 x 480 with depth 0 to 1 through the same frustum.
void pipeView() {
    // Each word holds a range with its upper end in the high half: 0x027f is 639 and 0x01df is
    // 479, the last column and row of 640 x 480.
    sendWords(96, {0x027f0000u, 0x01df0000u});
    sendWords(108, {bits(0), bits(1)});
    // Left, right, bottom, top, near and far, in the order glFrustum takes them in glView.
    sendWords(652, {bits(-1), bits(1), bits(-1), bits(1), bits(1), bits(10)});
}

// GL's counterpart of pipeView. It leaves the modelview stack selected with the identity on it, so
// callers can add their own transforms directly.
void glView() {
    glViewport(0, 0, 640, 480);
    glDepthRange(0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Anything a benchmark reads from pipeNode has to be read before this call.
void stopBoard() {
    NODEexit();
    pipe_unload();
}

// Sends message i of a cycle of three: a rotation by 0.5 (464, one word), a translation by 0.5 on
// three axes (440) and a scale by 1 (456). BM_GlModelling makes the same calls for the same i, so
// a change here needs its twin there.
void sendModelling(int i) {
    const int kind = i % 3;
    const int opcode = kind == 0 ? 464 : kind == 1 ? 440 : 456;
    const int words = kind == 0 ? 1 : 3;
    uint32_t* w = nodeLink.ops.reserve(nodeLink.hostToPipe, opcode | kOpcodeHostBit, words * 4);
    // The scale factor is 1, so ten million messages do not shrink or blow up the matrix through
    // scaling.
    const float v = kind == 2 ? 1.0f : 0.5f;
    for (int k = 0; k < words; ++k) w[k] = std::bit_cast<uint32_t>(v);
    nodeLink.ops.send(nodeLink.hostToPipe);
    // Keep the matrix bounded, as the GL side does.
    if (i % 999 == 998) {
        // 404 and 400 stand opposite glPushMatrix and glPopMatrix. The pair first follows i = 998,
        // then 1997, and so on; 999 is a multiple of three, so it comes after a whole number of
        // cycles, 10,010 times in 10 million messages.
        nodeLink.ops.reserve(nodeLink.hostToPipe, 404 | kOpcodeHostBit, 0);
        nodeLink.ops.send(nodeLink.hostToPipe);
        nodeLink.ops.reserve(nodeLink.hostToPipe, 400 | kOpcodeHostBit, 0);
        nodeLink.ops.send(nodeLink.hostToPipe);
    }
}

void BM_PipeModelling(benchmark::State& state) {
    startBoard();
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) sendModelling(i);
    }
    // Reading the matrix gives the messages a visible result; it must happen while the board is
    // still up.
    benchmark::DoNotOptimize(pipeNode.current->M[0]);
    stopBoard();
}

void BM_GlModelling(benchmark::State& state) {
    // Without a context there is nothing to compare with, so the benchmark reports itself as
    // skipped and makes no GL call.
    if (!renderertest::glOracle_ready()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            const int kind = i % 3;
            // The axis is y, the counterpart of the one-word rotation message.
            if (kind == 0) glRotatef(0.5f, 0, 1, 0);
            if (kind == 1) glTranslatef(0.5f, 0.5f, 0.5f);
            if (kind == 2) glScalef(1, 1, 1);
            if (i % 999 == 998) {
                glPushMatrix();
                glPopMatrix();
            }
        }
    }
    float m[16];
    // Fetching the matrix makes GL deliver the result of all the calls above.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    benchmark::DoNotOptimize(m[0]);
}

// Points well inside the view volume of the projection below.
std::vector<float> points() {
    // The fixed seed gives the pipe and GL sides the same points, although each calls this
    // function for itself.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> xy(-1, 1), z(-8, -2);
    std::vector<float> p(kVertices * 3);
    for (int i = 0; i < kVertices; ++i) {
        p[i * 3] = xy(random);
        p[i * 3 + 1] = xy(random);
        p[i * 3 + 2] = z(random);
    }
    return p;
}

void BM_PipeVertices(benchmark::State& state) {
    startBoard();
    PipeContext& c = *pipeNode.current;
    // The modelview is written straight into the context, not sent as messages. It matches GL's
    // glRotatef(10, 0, 1, 0) and glTranslatef(0.1, 0.2, 0), in that order.
    pipe_rotateY(c.M, 10);
    pipe_translate(c.M, 0.1f, 0.2f, 0.0f);
    const std::vector<float> p = points();
    pipeView();
    // Floats per vertex grow from 3 to 4 with the projection's w and return to 3 in the window.
    std::vector<float> eye(kBatch * 3), clip(kBatch * 4), window(kBatch * 3);
    for (auto _ : state) {
        for (int i = 0; i < kVertices; i += kBatch) {
            // The pipe functions take the count and the byte size of a vertex from pipeNode, not
            // as arguments, so both are set before the calls. One million points make 244 full
            // batches and a last one of 576; 12 bytes are three floats.
            pipeNode.vertexCount = std::min(kBatch, kVertices - i);
            pipeNode.vertexSize = 12;
            pipe_transformPositions(&p[i * 3], eye.data());
            pipe_applyProjection(eye.data(), clip.data());
            benchmark::DoNotOptimize(pipe_mapToWindowSnapped(clip.data(), window.data()));
        }
    }
    benchmark::DoNotOptimize(window[0]);
    stopBoard();
}

void BM_GlFeedbackVertices(benchmark::State& state) {
    if (!renderertest::glOracle_ready()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    const std::vector<float> p = points();
    glView();
    glRotatef(10, 0, 1, 0);
    glTranslatef(0.1f, 0.2f, 0.0f);
    // GL_3D returns a token and x y z for a point, 4 floats, so a full batch needs 16,384; the 16
    // are spare.
    std::vector<GLfloat> feedback(kBatch * 4 + 16);
    for (auto _ : state) {
        for (int i = 0; i < kVertices; i += kBatch) {
            // GL requires the buffer to be given before feedback mode is entered.
            glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
            glRenderMode(GL_FEEDBACK);
            glBegin(GL_POINTS);
            for (int k = i; k < i + kBatch && k < kVertices; ++k) glVertex3fv(&p[k * 3]);
            glEnd();
            // Going back to GL_RENDER ends the feedback pass and returns the number of values
            // written, so it belongs to the timed work.
            benchmark::DoNotOptimize(glRenderMode(GL_RENDER));
        }
    }
    benchmark::DoNotOptimize(feedback[1]);
}

// Eye-space triangles x y z r g b in front of the viewer; one in ten has a
// vertex in front of the near plane.
std::vector<float> triangles() {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> xy(-1, 1), z(-8, -2), colour(0, 1);
    std::vector<float> t(static_cast<size_t>(kTriangles) * 18);
    for (int i = 0; i < kTriangles; ++i) {
        float* v = &t[static_cast<size_t>(i) * 18];
        // A triangle is small: its corners lie within 0.05 of a random centre on each axis, which
        // keeps it inside the frustum unless the line below moves a corner.
        const float cx = xy(random), cy = xy(random), cz = z(random);
        for (int k = 0; k < 3; ++k, v += 6) {
            v[0] = cx + 0.05f * xy(random);
            v[1] = cy + 0.05f * xy(random);
            v[2] = cz + 0.05f * xy(random);
            v[3] = colour(random);
            v[4] = colour(random);
            v[5] = colour(random);
        }
        // Index 2 is the first corner's z. At -0.5 it is nearer than the near plane at distance 1
        // while the other corners stay beyond it, so triangles 0, 10, 20 and so on, 100,000 in
        // all, have to be clipped.
        if (i % 10 == 0) t[static_cast<size_t>(i) * 18 + 2] = -0.5f;
    }
    return t;
}

// Counts the set-up messages that reach the pixel side. Its total is not printed; it only gives
// the triangle loop a result.
int setupsSent = 0;

void BM_PipeTriangles(benchmark::State& state) {
    startBoard();
    // The table is indexed by opcode / 4, so 308 is entry 77. A counter in its place keeps the
    // pixel side's own work out of the time.
    pixelOpcodeTable[308 / 4] = [](NodeMessage*) { ++setupsSent; };
    pipeView();
    pipeNode.modeBits = kPipeModeDepth;
    const std::vector<float> t = triangles();
    constexpr int kCapacity = 16;
    // Room for 16 corners, as clipping can add some. A corner is 6 floats (x y z r g b), 7 once
    // projection adds w, and 6 again in the window.
    float a[kCapacity * 7], b[kCapacity * 7], window[kCapacity * 6];
    for (auto _ : state) {
        for (int i = 0; i < kTriangles; ++i) {
            // Clipping changes vertexCount, so it has to be put back to 3 for each triangle; 24
            // bytes are the six floats of an input corner.
            pipeNode.vertexCount = 3;
            pipeNode.vertexSize = 24;
            pipe_applyProjection(&t[static_cast<size_t>(i) * 18], a);
            // b is the second working buffer; the polygon to go on with is read from a, with its
            // corner count in vertexCount.
            pipe_needsClip(a, b, kCapacity);
            // Fewer than three corners means that nothing drawable is left.
            if (pipeNode.vertexCount < 3) continue;
            if (pipe_mapToWindowSnapped(a, window) != 0) continue;
            // A near-plane cut that removes one corner leaves four, and a fan over four corners is
            // two triangles.
            pipe_sendFan(window, 308, 3);
        }
    }
    benchmark::DoNotOptimize(setupsSent);
    stopBoard();
}

void BM_GlFeedbackTriangles(benchmark::State& state) {
    if (!renderertest::glOracle_ready()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    const std::vector<float> t = triangles();
    glView();
    // With flat shading a triangle would carry one colour; the pipe side takes a colour through
    // for each corner.
    glShadeModel(GL_SMOOTH);
    constexpr int kPerBatch = 1024;
    // Up to a quadrilateral of 7 floats per vertex for each triangle.
    std::vector<GLfloat> feedback(kPerBatch * 2 * (2 + 4 * 7));
    for (auto _ : state) {
        for (int i = 0; i < kTriangles; i += kPerBatch) {
            glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D_COLOR, feedback.data());
            glRenderMode(GL_FEEDBACK);
            glBegin(GL_TRIANGLES);
            // i counts triangles and k corners, so both bounds are multiplied by 3. The last batch
            // starts at triangle 999,424 and holds 576.
            for (int k = i * 3; k < std::min(i + kPerBatch, kTriangles) * 3; ++k) {
                // glVertex takes the colour current at that moment, so the colour has to come
                // first.
                glColor3fv(&t[static_cast<size_t>(k) * 6 + 3]);
                glVertex3fv(&t[static_cast<size_t>(k) * 6]);
            }
            glEnd();
            benchmark::DoNotOptimize(glRenderMode(GL_RENDER));
        }
    }
    benchmark::DoNotOptimize(feedback[1]);
}

// Fixed-function GL promises at least eight lights, GL_LIGHT0 to GL_LIGHT0 + 7, so the peer can
// match this count but may not go beyond it.
constexpr int kLights = 8;

// Eye-space points with unit normals facing the viewer, x y z nx ny nz.
std::vector<float> litVertices() {
    std::mt19937 random(13);
    std::uniform_real_distribution<float> xy(-1, 1), z(-8, -2);
    std::vector<float> v(static_cast<size_t>(kVertices) * 6);
    for (int i = 0; i < kVertices; ++i) {
        float* p = &v[static_cast<size_t>(i) * 6];
        p[0] = xy(random);
        p[1] = xy(random);
        p[2] = z(random);
        // With z at 2 before scaling, a normal tilts at most to (1, 1, 2), whose unit z is about
        // 0.82.
        float n[3] = {xy(random), xy(random), 2};
        const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int k = 0; k < 3; ++k) p[3 + k] = n[k] / l;
    }
    return v;
}

// The lights sit behind the viewer, spread over -1, 0 and 1 in x and y: light 4 is at (0, 1, 6).
// With z at least 2 and the points at -2 or beyond, every light reaches the front of every normal,
// so no vertex gets by with less diffuse work.
float lightPosition(int light, int axis) { return axis == 2 ? 2.0f + light : (light + axis) % 3 - 1.0f; }

void BM_PipeLitVertices(benchmark::State& state) {
    startBoard();
    // An orthographic view with the numbers of the glOrtho call in BM_GlFeedbackLitVertices.
    sendWords(656, {bits(-1), bits(1), bits(-1), bits(1), bits(1), bits(10)});
    // The material, in the order ambient, diffuse, specular and exponent: 0.1, 0.6, 0.4 and 12,
    // the values glMaterial gets on the other side.
    sendWords(604, {bits(0.1f), bits(0.1f), bits(0.1f), bits(0.6f), bits(0.6f), bits(0.6f), bits(0.4f), bits(0.4f),
                    bits(0.4f), bits(12), 0, 0});
    for (int l = 0; l < kLights; ++l) {
        // Defines light l with its position and a grey of 0.3; the 596 message after it names the
        // same light again, with 2 as its first word where the directional scenes have 1.
        sendWords(584, {static_cast<uint32_t>(l), bits(lightPosition(l, 0)), bits(lightPosition(l, 1)),
                        bits(lightPosition(l, 2)), bits(0.3f), bits(0.3f), bits(0.3f), bits(1)});
        sendWords(596, {2, static_cast<uint32_t>(l), 1});
    }
    const std::vector<float> v = litVertices();
    std::vector<float> eye(kBatch * 6);
    for (auto _ : state) {
        for (int i = 0; i < kVertices; i += kBatch) {
            pipeNode.vertexCount = std::min(kBatch, kVertices - i);
            // 24 bytes are x y z and the normal; pipe_lightVertices works from the same count and
            // size as the transform before it.
            pipeNode.vertexSize = 24;
            pipe_transformPositionsNormals(&v[static_cast<size_t>(i) * 6], eye.data());
            benchmark::DoNotOptimize(pipe_lightVertices(eye.data()));
        }
    }
    benchmark::DoNotOptimize(eye[3]);
    stopBoard();
}

void BM_GlFeedbackLitVertices(benchmark::State& state) {
    if (!renderertest::glOracle_ready()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    const std::vector<float> v = litVertices();
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light's position by the modelview current at the glLightfv call, so the
    // identity must be loaded before the lights are placed.
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    const float ambient[4] = {0.1f, 0.1f, 0.1f, 1}, diffuse[4] = {0.6f, 0.6f, 0.6f, 1};
    const float specular[4] = {0.4f, 0.4f, 0.4f, 1}, colour[4] = {0.3f, 0.3f, 0.3f, 1}, black[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 12);
    for (int l = 0; l < kLights; ++l) {
        const GLenum light = GL_LIGHT0 + l;
        // The w of 1 makes this a point light; glLitScene uses 0 for a direction.
        const float position[4] = {lightPosition(l, 0), lightPosition(l, 1), lightPosition(l, 2), 1};
        glEnable(light);
        glLightfv(light, GL_POSITION, position);
        glLightfv(light, GL_AMBIENT, black);
        glLightfv(light, GL_DIFFUSE, colour);
        glLightfv(light, GL_SPECULAR, colour);
        // The two factors give 1 / (1 + d): at a distance of 4 a light contributes a fifth.
        glLightf(light, GL_CONSTANT_ATTENUATION, 1);
        glLightf(light, GL_LINEAR_ATTENUATION, 1);
    }
    // GL_3D_COLOR returns a token, x y z and r g b a for a point, 8 floats.
    std::vector<GLfloat> feedback(kBatch * 8 + 16);
    for (auto _ : state) {
        for (int i = 0; i < kVertices; i += kBatch) {
            glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D_COLOR, feedback.data());
            glRenderMode(GL_FEEDBACK);
            glBegin(GL_POINTS);
            for (int k = i; k < i + kBatch && k < kVertices; ++k) {
                // As with colours, the normal must be current before the vertex that uses it.
                glNormal3fv(&v[static_cast<size_t>(k) * 6 + 3]);
                glVertex3fv(&v[static_cast<size_t>(k) * 6]);
            }
            glEnd();
            benchmark::DoNotOptimize(glRenderMode(GL_RENDER));
        }
    }
    // The later scenes light with light 0 alone, as the pipe does.
    for (int l = 0; l < kLights; ++l) {
        glDisable(GL_LIGHT0 + l);
        glLightf(GL_LIGHT0 + l, GL_LINEAR_ATTENUATION, 0);
    }
    glDisable(GL_LIGHTING);
    benchmark::DoNotOptimize(feedback[4]);
}

constexpr int kStripVertices = 1'000'000;
// Vertices a strip message carries; successive messages share two.
constexpr int kStripChunk = 1024;

// A zig-zag strip in front of the viewer, x y z nx ny nz.
std::vector<float> stripVertices() {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> jitter(-0.02f, 0.02f), z(-8, -2), unit(-1, 1);
    std::vector<float> v(static_cast<size_t>(kStripVertices) * 6);
    for (int i = 0; i < kStripVertices; ++i) {
        float* p = &v[static_cast<size_t>(i) * 6];
        // Even vertices lie near x = -0.5 and odd ones near 0.5, while y climbs from -1 to 0.998
        // over 1000 vertices and starts again: i = 500 is at y = 0. The jitter can push vertices
        // near both ends past the view's edge at 1, so some triangles get clipped.
        p[0] = (i % 2 == 0 ? -0.5f : 0.5f) + jitter(random);
        p[1] = static_cast<float>(i % 1000) / 500.0f - 1.0f + jitter(random);
        p[2] = z(random);
        float n[3] = {unit(random), unit(random), 2};
        const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int k = 0; k < 3; ++k) p[3 + k] = n[k] / l;
    }
    return v;
}

// Shared by the strip, patch and sphere scenes and not reset between them, so it is no count for a
// single benchmark.
int stripSetups = 0;

// Shading type 0 with positions only, or type 2 with normals.
void pipeStrip(benchmark::State& state, bool lit) {
    startBoard();
    // These three opcodes get counting handlers in place of the pixel side's, so the timing ends
    // where the pipe hands over its messages.
    for (int op : {172, 280, 308}) pixelOpcodeTable[op / 4] = [](NodeMessage*) { ++stripSetups; };
    pipeView();
    // Must follow pipeView, whose frustum this orthographic view replaces; glLitScene(1) is the
    // match.
    sendWords(656, {bits(-1), bits(1), bits(-1), bits(1), bits(1), bits(10)});
    // Diffuse 0.8 and nothing else, as glLitScene sets it.
    sendWords(604, {0, 0, 0, bits(0.8f), bits(0.8f), bits(0.8f), 0, 0, 0, 0, 0, 0});
    // Light 0 shines along (0.3, 0.4, 0.866), which is of unit length, in white; the 596 message
    // then names it by kind 1 and index 0.
    sendWords(580, {0, bits(0.3f), bits(0.4f), bits(0.866f), bits(1), bits(1), bits(1), 0});
    sendWords(596, {1, 0, 1});
    sendWords(176, {lit ? 2u : 0u});
    sendWords(664, {0});
    sendWords(668, {lit ? 2u : 0u});
    const int words = lit ? 6 : 3;
    const std::vector<float> v = stripVertices();
    // The messages are made before the timing, as the GL side's vertices are.
    std::vector<std::vector<uint32_t>> messages;
    // Successive messages start 1022 vertices apart and so repeat two, which keeps the strip
    // unbroken. The step is even, so a message starts on an even vertex and the triangles keep
    // their facing. There are 979 messages, the last with 484 vertices.
    for (int first = 0; first + 2 < kStripVertices; first += kStripChunk - 2) {
        const int n = std::min(kStripChunk, kStripVertices - first);
        // The first word packs the vertex count in the low half and the vertex size in bytes in
        // the high half: 1024 lit vertices of 24 bytes give 0x00180400.
        std::vector<uint32_t> message = {static_cast<uint32_t>(n) | static_cast<uint32_t>(words * 4) << 16};
        for (int i = 0; i < n; ++i) {
            for (int k = 0; k < words; ++k) message.push_back(bits(v[static_cast<size_t>(first + i) * 6 + k]));
        }
        messages.push_back(std::move(message));
    }
    int64_t triangles = 0;
    for (auto _ : state) {
        for (std::vector<uint32_t>& message : messages) {
            // The message is set up in place and dispatched directly, so the host link is not part
            // of this time. The size must fit int16_t: a full lit message has 1 + 1024 * 6 = 6145
            // words, which limits kStripChunk.
            nodeMessage = {static_cast<int16_t>(message.size()), 672, message.data()};
            pipe_dispatch();
            // A strip of n vertices has n - 2 triangles; over all messages that makes 999,998 per
            // iteration.
            triangles += static_cast<int64_t>(message[0] & 0xffff) - 2;
        }
    }
    state.counters["triangles/s"] = benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(stripSetups);
    stopBoard();
}

// GL's side of the lit scenes: an orthographic view -half..half across,
// one directional light and a grey diffuse material (the pipe's scenes
// send the same).
void glLitScene(float half) {
    glDepthRange(0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glShadeModel(GL_SMOOTH);
    const float black[4] = {0, 0, 0, 1}, diffuse[4] = {0.8f, 0.8f, 0.8f, 1}, white[4] = {1, 1, 1, 1};
    // The w of 0 makes it a direction. It is set while the modelview is the identity, so it stays
    // as written in eye space.
    const float direction[4] = {0.3f, 0.4f, 0.866f, 0};
    // GL's default scene ambient is not black and would add light that the pipe's scene does not
    // have.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    // Only light 0 is switched on here; whether lighting applies at all is left to the callers
    // through GL_LIGHTING.
    glEnable(GL_LIGHT0);
}

void glFeedbackStrip(benchmark::State& state, bool lit) {
    if (!renderertest::glOracle_ready()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    const std::vector<float> v = stripVertices();
    glViewport(0, 0, 640, 480);
    glLitScene(1.0f);
    // The pipe normalises every normal it lights; so does GL here.
    if (lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_NORMALIZE);
    } else {
        glDisable(GL_LIGHTING);
    }
    // A feedback triangle takes 23 floats: a token, a corner count and three corners of seven.
    std::vector<GLfloat> feedback(static_cast<size_t>(kStripChunk) * (2 + 3 * 7) + 16);
    int64_t triangles = 0;
    for (auto _ : state) {
        // The same split as in pipeStrip, so both sides restart the strip equally often and
        // transform the shared vertices twice.
        for (int first = 0; first + 2 < kStripVertices; first += kStripChunk - 2) {
            const int n = std::min(kStripChunk, kStripVertices - first);
            glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D_COLOR, feedback.data());
            glRenderMode(GL_FEEDBACK);
            glBegin(GL_TRIANGLE_STRIP);
            for (int i = first; i < first + n; ++i) {
                if (lit) glNormal3fv(&v[static_cast<size_t>(i) * 6 + 3]);
                glVertex3fv(&v[static_cast<size_t>(i) * 6]);
            }
            glEnd();
            benchmark::DoNotOptimize(glRenderMode(GL_RENDER));
            triangles += n - 2;
        }
    }
    // The GL scenes switch off what they enabled, so that it does not carry over into the next
    // one.
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    state.counters["triangles/s"] = benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(feedback[1]);
}

// Patches or spheres drawn in one iteration; the labels in main repeat this number.
constexpr int kSurfaces = 50;

// A gently curved patch of 4 x 4 control points in front of the viewer.
std::vector<float> patchGeometry() {
    std::vector<float> g(48);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The values are stored by axis: 16 x, then 16 y, then 16 z. x follows j and y follows
            // i, both from -0.8 to 0.8, and z steps through -5, -4.5 and -4. Point i = 1, j = 2 is
            // at about (0.27, -0.27, -5).
            g[i * 4 + j] = -0.8f + 1.6f * static_cast<float>(j) / 3;
            g[16 + i * 4 + j] = -0.8f + 1.6f * static_cast<float>(i) / 3;
            g[32 + i * 4 + j] = -5.0f + 0.5f * static_cast<float>((i + j) % 3);
        }
    }
    return g;
}

// Vertex lighting by one directional light on both sides; the view is
// -half..half across.
void pipeSurfaceScene(float half) {
    // Starts the board itself, so a benchmark calls this in place of startBoard, sends its own
    // messages afterwards and ends with stopBoard.
    startBoard();
    for (int op : {172, 280, 308}) pixelOpcodeTable[op / 4] = [](NodeMessage*) { ++stripSetups; };
    pipeView();
    sendWords(656, {bits(-half), bits(half), bits(-half), bits(half), bits(1), bits(10)});
    sendWords(604, {0, 0, 0, bits(0.8f), bits(0.8f), bits(0.8f), 0, 0, 0, 0, 0, 0});
    sendWords(580, {0, bits(0.3f), bits(0.4f), bits(0.866f), bits(1), bits(1), bits(1), 0});
    sendWords(596, {1, 0, 1});
    sendWords(176, {2});
    sendWords(348, {3});
}

// Turns on lighting and normalising, which the caller has to turn off again when it is done.
void glSurfaceScene(float half) {
    glViewport(0, 0, 640, 480);
    glLitScene(half);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
}

void BM_PipePatch(benchmark::State& state) {
    pipeSurfaceScene(1);
    // 65 points along a side make the 64 cells that glMapGrid2f is given.
    sendWords(360, {65, 65});
    const std::vector<float> g = patchGeometry();
    std::vector<uint32_t> words(48);
    for (int i = 0; i < 48; ++i) words[i] = bits(g[i]);
    for (auto _ : state) {
        for (int k = 0; k < kSurfaces; ++k) {
            // The 48 words are converted once before the timing, and the same patch is dispatched
            // 50 times per iteration.
            nodeMessage = {48, 376, words.data()};
            pipe_dispatch();
        }
    }
    benchmark::DoNotOptimize(stripSetups);
    stopBoard();
}

void BM_GlFeedbackPatch(benchmark::State& state) {
    if (!renderertest::glOracle_ready()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    glSurfaceScene(1);
    const std::vector<float> g = patchGeometry();
    float control[48];
    for (int b = 0; b < 4; ++b) {
        for (int a = 0; a < 4; ++a) {
            // GL wants x y z side by side, so the three blocks of 16 are interleaved: b = 1, a =
            // 2, xyz = 2 copies g[38] to control[20].
            for (int xyz = 0; xyz < 3; ++xyz) control[a * 3 + b * 12 + xyz] = g[16 * xyz + b * 4 + a];
        }
    }
    // Stride 3 and order 4 run along a row of control points, stride 12 and order 4 from row to
    // row, which fits the layout filled in above.
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 4, 0, 1, 12, 4, control);
    glEnable(GL_MAP2_VERTEX_3);
    // No normal map is given, so GL has to derive the normals from the surface for the lighting to
    // use.
    glEnable(GL_AUTO_NORMAL);
    glMapGrid2f(64, 0, 1, 64, 0, 1);
    // 64 x 64 cells of two triangles at 23 floats, 188,416 in all, and 16 spare.
    std::vector<GLfloat> feedback(64 * 64 * 2 * (2 + 3 * 7) + 16);
    for (auto _ : state) {
        for (int k = 0; k < kSurfaces; ++k) {
            glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D_COLOR, feedback.data());
            glRenderMode(GL_FEEDBACK);
            glEvalMesh2(GL_FILL, 0, 64, 0, 64);
            benchmark::DoNotOptimize(glRenderMode(GL_RENDER));
        }
    }
    glDisable(GL_MAP2_VERTEX_3);
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    benchmark::DoNotOptimize(feedback[1]);
}

// The unit sphere moved into the view volume.
void BM_PipeSphere(benchmark::State& state) {
    // The view reaches 1.5 each way, so the unit sphere fits without touching its sides.
    pipeSurfaceScene(1.5f);
    // 33 points from pole to pole bound 32 bands, hence the 64 and 32 passed to gluSphere.
    sendWords(356, {64, 33});
    // The translation opcode from sendModelling, here with -5 along z: the sphere then lies
    // between -6 and -4, inside the depth range 1 to 10.
    sendWords(440 | kOpcodeHostBit, {bits(0), bits(0), bits(-5)});
    for (auto _ : state) {
        for (int k = 0; k < kSurfaces; ++k) {
            // This message has no payload; the sphere's resolution and place come from the two
            // messages sent before the timing.
            nodeMessage = {0, 372, nullptr};
            pipe_dispatch();
        }
    }
    benchmark::DoNotOptimize(stripSetups);
    stopBoard();
}

void BM_GluSphere(benchmark::State& state) {
    if (!renderertest::glOracle_ready()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    glSurfaceScene(1.5f);
    // Needs the identity modelview that glSurfaceScene leaves behind. The light is already set, so
    // it does not move with the sphere.
    glTranslatef(0, 0, -5);
    GLUquadric* quadric = gluNewQuadric();
    // One normal per vertex, to match the pipe's lighting per vertex.
    gluQuadricNormals(quadric, GLU_SMOOTH);
    std::vector<GLfloat> feedback(64 * 32 * 2 * (2 + 3 * 7) + 16);
    for (auto _ : state) {
        for (int k = 0; k < kSurfaces; ++k) {
            glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D_COLOR, feedback.data());
            glRenderMode(GL_FEEDBACK);
            gluSphere(quadric, 1, 64, 32);
            benchmark::DoNotOptimize(glRenderMode(GL_RENDER));
        }
    }
    gluDeleteQuadric(quadric);
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    benchmark::DoNotOptimize(feedback[1]);
}

void BM_PipeStripUnlit(benchmark::State& state) { pipeStrip(state, false); }
void BM_PipeStripLit(benchmark::State& state) { pipeStrip(state, true); }
void BM_GlFeedbackStripUnlit(benchmark::State& state) { glFeedbackStrip(state, false); }
void BM_GlFeedbackStripLit(benchmark::State& state) { glFeedbackStrip(state, true); }

// Three iterations are fixed here because one alone is 10 million messages; for the benchmarks
// without a count the library picks it.
BENCHMARK(BM_PipeModelling)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GlModelling)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PipeVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFeedbackVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFeedbackTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeLitVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFeedbackLitVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipePatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFeedbackPatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeSphere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GluSphere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeStripUnlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFeedbackStripUnlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeStripLit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFeedbackStripLit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The first name is the pipe's benchmark and the second its peer. Both are plain strings, so
    // renaming a benchmark function means changing them here too.
    reporter.printRatio("BM_PipeModelling", "BM_GlModelling", "10M modelling messages", 22);
    reporter.printRatio("BM_PipeVertices", "BM_GlFeedbackVertices", "1M vertices, M, P and window", 22);
    reporter.printRatio("BM_PipeTriangles", "BM_GlFeedbackTriangles", "1M triangles, clipped and set up", 22);
    reporter.printRatio("BM_PipeLitVertices", "BM_GlFeedbackLitVertices", "1M vertices, 8 point lights", 22);
    reporter.printRatio("BM_PipeStripUnlit", "BM_GlFeedbackStripUnlit", "1M-vertex strip, unlit", 22);
    reporter.printRatio("BM_PipeStripLit", "BM_GlFeedbackStripLit", "1M-vertex strip, one directional light", 22);
    reporter.printRatio("BM_PipePatch", "BM_GlFeedbackPatch", "50 patches of 64 x 64 cells, lit", 22);
    reporter.printRatio("BM_PipeSphere", "BM_GluSphere", "50 spheres of 64 x 33 points, lit", 22);
    benchmark::Shutdown();
    return 0;
}
