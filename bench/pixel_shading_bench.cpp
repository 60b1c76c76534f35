// The pixel node's shaded spans against llvmpipe (OSMesa, LP_NUM_THREADS=0)
// with a GLSL Phong shader of the same model, on the same sphere of
// triangles in a 512 x 512 window: two lights (a point light and a
// directional light, both with specular terms), then the same with the
// directional light shadowed through a 3 x 3 filtered map (llvmpipe:
// sampler2DShadow with nine taps).  Host output off; llvmpipe timed to
// glFinish, depth cleared on both sides every frame.
#include <benchmark/benchmark.h>

#include "gl_phong.h"
#include "node_link.h"
#include "pipe_context.h"
#include "pixel_frame.h"
#include "pixel_node.h"
#include "pixel_shading.h"
#include "shaded_sphere.h"
#include "support/bench_ratio.h"
#include "vennadok_test.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Shades one sphere per iteration on the pixel node and on a GLSL peer, once plain and once with a
// shadow map. triangles(), scene() and kShadowMatrix feed both sides, so a change there alters
// both alike. startPixelNode puts the scene into the node through the opcode table, and
// runPixelNode then replays ready-made triangle messages; runLlvmpipe hands the same scene to
// GlPhong. The node and the GL peer are each started once and keep their state from one benchmark
// to the next.
constexpr int kSize = 512;
const renderertest::Vec kCentre{0.0, 0.0, -5.0};
// Diagonal, so it reads the same by rows or by columns. It takes z = -5 to 0.5, below the 1.0 that
// fills the shadow maps.
const std::array<float, 16> kShadowMatrix = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, -0.1f, 0, 0, 0, 0, 1};

// Built on the first call and kept, so all four benchmarks draw the very same triangles.
const std::vector<renderertest::SphereTriangle>& triangles() {
    static const auto t = renderertest::sphere_frontFaces(kCentre, 1.5, 32, 64, kSize);
    return t;
}

renderertest::PhongScene scene() {
    renderertest::PhongScene s{{0.3f, 0.3f, 0.3f}, 0.2f, 0.6f, 0.5f, 16.0f, {}};
    // Kind 1 is the directional light, with a vector of unit length; kind 2 is the point light,
    // whose last value is the k sent with it. The directional one must stay first, as
    // startPixelNode gives the shadow map to light 0.
    s.lights.push_back({1, {0.4f, 0.5f, 0.7681146f}, {1.0f, 0.9f, 0.8f}, 0});
    s.lights.push_back({2, {0.9f, 0.7f, -3.2f}, {0.9f, 0.95f, 1.0f}, 0.05f});
    return s;
}

void pixelMessage(int opcode, std::vector<uint32_t> words) {
    NodeMessage m{static_cast<int16_t>(words.size()), static_cast<uint16_t>(opcode), words.data()};
    // Opcodes go up in fours, so opcode 600 is entry 150 of the table.
    pixelOpcodeTable[opcode / 4](&m);
}

// Keeps each float's bit pattern, so 1.0f travels as 0x3f800000.
std::vector<uint32_t> floats(std::initializer_list<float> values) {
    std::vector<uint32_t> words;
    for (float v : values) words.push_back(std::bit_cast<uint32_t>(v));
    return words;
}

// The board with the pixel node on a virtual screen, the scene's lights
// and material, host output off.
void startPixelNode(bool shadowed) {
    static bool started = false;
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count, so the start-up is guarded; the messages below are sent again on each call.
    if (!started) {
        vennadokTest_setConfig("PPMCONFIG", "/nonexistent/config.ppm");
        NODEinit(0);
        pixel_initNode();
        started = true;
    }
    nodeLink.hostOutput = 0;
    pixelMessage(8, {});
    pixelMessage(16, {kSize | 0x8000u | static_cast<uint32_t>(kSize) << 16, kSize | static_cast<uint32_t>(kSize) << 16});
    PNalloc_buffer(BUF_FRAME | BUF_DEPTH);
    const renderertest::PhongScene s = scene();
    pixelMessage(600, floats({s.ambientColour[0], s.ambientColour[1], s.ambientColour[2]}));
    // Twelve words: each coefficient three times, then the exponent and two zeros.
    pixelMessage(604, floats({s.ka, s.ka, s.ka, s.kd, s.kd, s.kd, s.ks, s.ks, s.ks, s.exponent, 0, 0}));
    for (size_t i = 0; i < s.lights.size(); ++i) {
        const renderertest::PhongLight& l = s.lights[i];
        // A light starts with its index, three vector words and three colour words. The
        // directional form is filled with zeros to 15 words, the point form ends with k as its
        // eighth.
        std::vector<uint32_t> w = {static_cast<uint32_t>(i)};
        for (float v : l.vector) w.push_back(std::bit_cast<uint32_t>(v));
        for (float v : l.colour) w.push_back(std::bit_cast<uint32_t>(v));
        if (l.kind == 1) {
            w.resize(15, 0);
            pixelMessage(580, w);
        } else {
            w.push_back(std::bit_cast<uint32_t>(l.k));
            pixelMessage(584, w);
        }
    }
    pixelMessage(596, {static_cast<uint32_t>(-1), static_cast<uint32_t>(-1), 1});
    uint32_t flags = SHADE_LIGHTING;
    if (shadowed) {
        pixelMessage(680, {3, 1});
        pixelMessage(688, {0, kSize});
        pixelMessage(692, {});
        PixelLight& light = pixel_lights(pixel_context())[0];
        // The map is written straight into the light's state instead of being rendered: 512 x 512
        // entries of 1.0, the same contents runLlvmpipe passes to useShadow.
        std::fill(light.shadowMap, light.shadowMap + kSize * kSize, 1.0f);
        light.depthScale = 1.0f;
        light.depthOffset = 0.0f;
        std::vector<uint32_t> m;
        for (float v : kShadowMatrix) m.push_back(std::bit_cast<uint32_t>(v));
        pixelMessage(696, m);
        pixelMessage(684, {1u});
        flags |= SHADE_SHADOWS;
    }
    pixelMessage(720, {flags});
    if (pipeNode.current != nullptr) pipeNode.current->projectionKind = PIPE_PROJECTION_PERSPECTIVE;
}

void runPixelNode(benchmark::State& state, bool shadowed) {
    startPixelNode(shadowed);
    // Built before the timed loop, so the time covers the depth fill and the shading handler but
    // not the triangle set-up.
    std::vector<std::vector<uint32_t>> messages = renderertest::sphere_setupMessages(triangles());
    for (auto _ : state) {
        // Stands for the depth clear; without it a second pass would be tested against the depths
        // of the first.
        std::fill(frameStore.depth, frameStore.depth + kSize * kSize, 2.0f);
        for (std::vector<uint32_t>& words : messages) {
            // The header is made anew for each call, but the words are the stored ones and are
            // used again in every iteration.
            NodeMessage m{static_cast<int16_t>(words.size()), 336, words.data()};
            pixel_shadedTriangle(&m);
        }
        benchmark::DoNotOptimize(frameStore.frame[kSize * kSize / 2 + kSize / 2]);
    }
}

// Created on the first call, and shared by the plain and the shadowed run.
renderertest::GlPhong& peer() {
    static renderertest::GlPhong gl(kSize);
    return gl;
}

void runLlvmpipe(benchmark::State& state, bool shadowed) {
    renderertest::GlPhong& gl = peer();
    if (!gl.ready()) {
        state.SkipWithError("no OSMesa context with GLSL");
        return;
    }
    gl.useScene(scene(), renderertest::sphere_projection());
    if (shadowed) gl.useShadow(std::vector<float>(static_cast<size_t>(kSize) * kSize, 1.0f), kSize, kShadowMatrix);
    std::vector<float> positions, normals;
    renderertest::sphere_vertexArrays(triangles(), positions, normals);
    for (auto _ : state) {
        gl.draw(positions, normals);
        // Reads the centre pixel, the same spot runPixelNode looks at.
        benchmark::DoNotOptimize(gl.pixel(kSize / 2, kSize / 2));
    }
}

void BM_PixelShadedSphere(benchmark::State& state) { runPixelNode(state, false); }
void BM_LlvmpipePhongSphere(benchmark::State& state) { runLlvmpipe(state, false); }
void BM_PixelShadedShadowedSphere(benchmark::State& state) { runPixelNode(state, true); }
void BM_LlvmpipePhongShadowedSphere(benchmark::State& state) { runLlvmpipe(state, true); }

BENCHMARK(BM_PixelShadedSphere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LlvmpipePhongSphere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelShadedShadowedSphere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LlvmpipePhongShadowedSphere)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_PixelShadedSphere", "BM_LlvmpipePhongSphere", "two lights, per pixel", 30);
    reporter.printRatio("BM_PixelShadedShadowedSphere", "BM_LlvmpipePhongShadowedSphere",
                        "two lights, 3 x 3 filtered shadow map", 30);
    benchmark::Shutdown();
    return 0;
}
