// The pipe node against OSMesa: modelling messages (rotate, translate,
// scale) sent through the board against the same calls on OSMesa's matrix
// stack; vertices through M, P and the snapped window mapping against
// OSMesa's GL_FEEDBACK (GL_3D) on the same points; triangles through
// projection, clipping, window mapping and set-up against GL_FEEDBACK
// (GL_3D_COLOR) on the same triangles.
#include <benchmark/benchmark.h>

#include "gl_oracle.h"
#include "node_link.h"
#include "pipe_clip.h"
#include "pipe_context.h"
#include "pipe_matrix.h"
#include "pipe_setup.h"
#include "pipe_transform.h"
#include "support/bench_ratio.h"
#include "vennadok_test.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <random>
#include <vector>

namespace {

constexpr int kMessages = 10'000'000;
constexpr int kVertices = 1'000'000;
constexpr int kBatch = 4096;
constexpr int kTriangles = 1'000'000;

void startBoard() {
    vennadokTest_setConfig("PPMCONFIG", "/nonexistent/config.ppm");
    NODEinit(0);
    nodeLink.ops.reserve(nodeLink.hostToPipe, 8, 0);
    nodeLink.ops.send(nodeLink.hostToPipe);
}

// One message of words to the pipe node.
void sendWords(int opcode, std::initializer_list<uint32_t> words) {
    uint32_t* w = nodeLink.ops.reserve(nodeLink.hostToPipe, opcode, static_cast<int>(words.size() * 4));
    std::copy(words.begin(), words.end(), w);
    nodeLink.ops.send(nodeLink.hostToPipe);
}

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Both sides draw into 640 x 480 with depth 0 to 1 through the same frustum.
void pipeView() {
    sendWords(96, {0x027f0000u, 0x01df0000u});
    sendWords(108, {bits(0), bits(1)});
    sendWords(652, {bits(-1), bits(1), bits(-1), bits(1), bits(1), bits(10)});
}

void glView() {
    glViewport(0, 0, 640, 480);
    glDepthRange(0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void stopBoard() {
    NODEexit();
    pipe_unload();
}

void sendModelling(int i) {
    const int kind = i % 3;
    const int opcode = kind == 0 ? 464 : kind == 1 ? 440 : 456;
    const int words = kind == 0 ? 1 : 3;
    uint32_t* w = nodeLink.ops.reserve(nodeLink.hostToPipe, opcode | kOpcodeHostBit, words * 4);
    const float v = kind == 2 ? 1.0f : 0.5f;
    for (int k = 0; k < words; ++k) w[k] = std::bit_cast<uint32_t>(v);
    nodeLink.ops.send(nodeLink.hostToPipe);
    // Keep the matrix bounded, as the GL side does.
    if (i % 999 == 998) {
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
    benchmark::DoNotOptimize(pipeNode.current->M[0]);
    stopBoard();
}

void BM_GlModelling(benchmark::State& state) {
    if (!renderertest::glOracle_ready()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    for (auto _ : state) {
        for (int i = 0; i < kMessages; ++i) {
            const int kind = i % 3;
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
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    benchmark::DoNotOptimize(m[0]);
}

// Points well inside the view volume of the projection below.
std::vector<float> points() {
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
    pipe_rotateY(c.M, 10);
    pipe_translate(c.M, 0.1f, 0.2f, 0.0f);
    const std::vector<float> p = points();
    pipeView();
    std::vector<float> eye(kBatch * 3), clip(kBatch * 4), window(kBatch * 3);
    for (auto _ : state) {
        for (int i = 0; i < kVertices; i += kBatch) {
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
    std::vector<GLfloat> feedback(kBatch * 4 + 16);
    for (auto _ : state) {
        for (int i = 0; i < kVertices; i += kBatch) {
            glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
            glRenderMode(GL_FEEDBACK);
            glBegin(GL_POINTS);
            for (int k = i; k < i + kBatch && k < kVertices; ++k) glVertex3fv(&p[k * 3]);
            glEnd();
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
        const float cx = xy(random), cy = xy(random), cz = z(random);
        for (int k = 0; k < 3; ++k, v += 6) {
            v[0] = cx + 0.05f * xy(random);
            v[1] = cy + 0.05f * xy(random);
            v[2] = cz + 0.05f * xy(random);
            v[3] = colour(random);
            v[4] = colour(random);
            v[5] = colour(random);
        }
        if (i % 10 == 0) t[static_cast<size_t>(i) * 18 + 2] = -0.5f;
    }
    return t;
}

int setupsSent = 0;

void BM_PipeTriangles(benchmark::State& state) {
    startBoard();
    pixelOpcodeTable[308 / 4] = [](NodeMessage*) { ++setupsSent; };
    pipeView();
    pipeNode.modeBits = kPipeModeDepth;
    const std::vector<float> t = triangles();
    constexpr int kCapacity = 16;
    float a[kCapacity * 7], b[kCapacity * 7], window[kCapacity * 6];
    for (auto _ : state) {
        for (int i = 0; i < kTriangles; ++i) {
            pipeNode.vertexCount = 3;
            pipeNode.vertexSize = 24;
            pipe_applyProjection(&t[static_cast<size_t>(i) * 18], a);
            pipe_needsClip(a, b, kCapacity);
            if (pipeNode.vertexCount < 3) continue;
            if (pipe_mapToWindowSnapped(a, window) != 0) continue;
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
    glShadeModel(GL_SMOOTH);
    constexpr int kPerBatch = 1024;
    // Up to a quadrilateral of 7 floats per vertex for each triangle.
    std::vector<GLfloat> feedback(kPerBatch * 2 * (2 + 4 * 7));
    for (auto _ : state) {
        for (int i = 0; i < kTriangles; i += kPerBatch) {
            glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D_COLOR, feedback.data());
            glRenderMode(GL_FEEDBACK);
            glBegin(GL_TRIANGLES);
            for (int k = i * 3; k < std::min(i + kPerBatch, kTriangles) * 3; ++k) {
                glColor3fv(&t[static_cast<size_t>(k) * 6 + 3]);
                glVertex3fv(&t[static_cast<size_t>(k) * 6]);
            }
            glEnd();
            benchmark::DoNotOptimize(glRenderMode(GL_RENDER));
        }
    }
    benchmark::DoNotOptimize(feedback[1]);
}

BENCHMARK(BM_PipeModelling)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GlModelling)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PipeVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFeedbackVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipeTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFeedbackTriangles)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_PipeModelling", "BM_GlModelling", "10M modelling messages", 22);
    reporter.printRatio("BM_PipeVertices", "BM_GlFeedbackVertices", "1M vertices, M, P and window", 22);
    reporter.printRatio("BM_PipeTriangles", "BM_GlFeedbackTriangles", "1M triangles, clipped and set up", 22);
    benchmark::Shutdown();
    return 0;
}
