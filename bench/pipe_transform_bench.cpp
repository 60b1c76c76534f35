// The pipe node's matrices and vertex transforms against OSMesa: modelling
// messages (rotate, translate, scale) sent through the board against the
// same calls on OSMesa's matrix stack, and vertices through M, P and the
// snapped window mapping against OSMesa's GL_FEEDBACK (GL_3D) on the same
// points.
#include <benchmark/benchmark.h>

#include "gl_oracle.h"
#include "node_link.h"
#include "pipe_context.h"
#include "pipe_matrix.h"
#include "pipe_transform.h"
#include "support/bench_ratio.h"
#include "vennadok_test.h"

#include <algorithm>
#include <bit>
#include <random>
#include <vector>

namespace {

// Times two jobs on the board and on OSMesa and prints one ratio for each. The modelling job sends
// each step as a message through nodeLink, while the vertex job uses messages just for its set-up
// and then calls the transform functions directly, batch by batch. Both board benchmarks start the
// node, work on the shared pipeNode state and shut it down again, with that work outside the timed
// loop. The GL benchmarks skip themselves when there is no context. main prints the ratios after
// all the runs.
constexpr int kMessages = 10'000'000;
constexpr int kVertices = 1'000'000;
// 1,000,000 vertices make 244 full batches of 4096 and a last one of 576, so every loop over
// batches has to cope with a short end.
constexpr int kBatch = 4096;

void startBoard() {
    vennadokTest_setConfig("PPMCONFIG", "/nonexistent/config.ppm");
    NODEinit(0);
    nodeLink.ops.reserve(nodeLink.hostToPipe, 8, 0);
    nodeLink.ops.send(nodeLink.hostToPipe);
}

void stopBoard() {
    NODEexit();
    pipe_unload();
}

// The remainder i % 3 picks the step, in the same order as BM_GlModelling: i = 4 gives kind 1,
// opcode 440 and three words (12 bytes) of 0.5f. The two functions must stay in step for the ratio
// to mean anything.
void sendModelling(int i) {
    const int kind = i % 3;
    const int opcode = kind == 0 ? 464 : kind == 1 ? 440 : 456;
    const int words = kind == 0 ? 1 : 3;
    uint32_t* w = nodeLink.ops.reserve(nodeLink.hostToPipe, opcode | kOpcodeHostBit, words * 4);
    // Scaling by 1 costs a message but leaves the matrix alone; a factor of 0.5, applied over
    // three million times in an iteration, would drive it to zero.
    const float v = kind == 2 ? 1.0f : 0.5f;
    for (int k = 0; k < words; ++k) w[k] = std::bit_cast<uint32_t>(v);
    nodeLink.ops.send(nodeLink.hostToPipe);
    // Keep the matrix bounded, as the GL side does.
    if (i % 999 == 998) {
        // These two messages carry no payload and stand where the GL side calls glPushMatrix and
        // glPopMatrix, first at i = 998 and 10,010 times per iteration.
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
        // SkipWithError does not leave the function, so the return is needed.
        state.SkipWithError("no OSMesa context");
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    // Loaded once, so the matrix carries over from one iteration to the next.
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
    // The fixed seed gives both vertex benchmarks the same points.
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
    // Same order as glRotatef then glTranslatef on the GL side, so points are translated first and
    // rotated second.
    pipe_rotateY(c.M, 10);
    pipe_translate(c.M, 0.1f, 0.2f, 0.0f);
    const std::vector<float> p = points();
    // Each word holds a range, its upper end in the high half: 0x027f is 639 and 0x01df is 479,
    // which matches the 640 x 480 glViewport.
    uint32_t words[2] = {0x027f0000u, 0x01df0000u};
    nodeLink.ops.reserve(nodeLink.hostToPipe, 96, 8);
    std::copy(words, words + 2, hostMessage.words);
    nodeLink.ops.send(nodeLink.hostToPipe);
    uint32_t* depth = nodeLink.ops.reserve(nodeLink.hostToPipe, 108, 8);
    // 0 to 1 is also GL's default depth range, which the GL side leaves as it is.
    depth[0] = std::bit_cast<uint32_t>(0.0f);
    depth[1] = std::bit_cast<uint32_t>(1.0f);
    nodeLink.ops.send(nodeLink.hostToPipe);
    uint32_t* frustum = nodeLink.ops.reserve(nodeLink.hostToPipe, 652, 24);
    // Same six values in the same order as the glFrustum call.
    const float f[6] = {-1, 1, -1, 1, 1, 10};
    for (int k = 0; k < 6; ++k) frustum[k] = std::bit_cast<uint32_t>(f[k]);
    nodeLink.ops.send(nodeLink.hostToPipe);
    std::vector<float> eye(kBatch * 3), clip(kBatch * 4), window(kBatch * 3);
    for (auto _ : state) {
        for (int i = 0; i < kVertices; i += kBatch) {
            // The transform calls take no count, so the batch length and the 12-byte vertex size
            // (three floats) reach them through pipeNode and must be set first.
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
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(10, 0, 1, 0);
    glTranslatef(0.1f, 0.2f, 0.0f);
    // In GL_3D feedback a point takes four values, a token and x, y, z, so a full batch writes
    // 16,384; the other 16 are spare.
    std::vector<GLfloat> feedback(kBatch * 4 + 16);
    for (auto _ : state) {
        for (int i = 0; i < kVertices; i += kBatch) {
            // GL refuses a new feedback buffer while in feedback mode, so it is set before each
            // switch to GL_FEEDBACK.
            glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
            glRenderMode(GL_FEEDBACK);
            glBegin(GL_POINTS);
            for (int k = i; k < i + kBatch && k < kVertices; ++k) glVertex3fv(&p[k * 3]);
            glEnd();
            // Leaving feedback mode returns the number of values written: 16,384 for a full batch,
            // 2,304 for the last.
            benchmark::DoNotOptimize(glRenderMode(GL_RENDER));
        }
    }
    benchmark::DoNotOptimize(feedback[1]);
}

// Three iterations are fixed because each one is already ten million steps; the vertex benchmarks
// let the library choose.
BENCHMARK(BM_PipeModelling)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GlModelling)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PipeVertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlFeedbackVertices)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_PipeModelling", "BM_GlModelling", "10M modelling messages", 22);
    reporter.printRatio("BM_PipeVertices", "BM_GlFeedbackVertices", "1M vertices, M, P and window", 22);
    benchmark::Shutdown();
    return 0;
}
