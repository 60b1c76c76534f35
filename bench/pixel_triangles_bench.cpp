// Triangle scan conversion against OSMesa: Gouraud-shaded depth-tested
// triangles of about 20 pixels and large ones, and nearest-textured ones,
// ours from the pipe node's set-ups through the pixel node's triangle
// handler into a 1280 x 1024 frame store with host output off, GL's
// through glDrawArrays(GL_TRIANGLES) timed to glFinish.  llvmpipe runs
// single-threaded in this process; softpipe in a child process of this
// program (GALLIUM_DRIVER is read once per process), which prints its
// times for the parent's ratios.
#include <benchmark/benchmark.h>

#include "board_message.h"
#include "node_link.h"
#include "pipe_setup.h"
#include "pixel_frame.h"
#include "pixel_node.h"
#include "support/bench_ratio.h"
#include "support/osmesa_peer.h"
#include "vennadok_test.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Draws the same random triangles with the pixel node, llvmpipe and softpipe and prints how their
// speeds compare. A Scene is turned into set-up messages for drawOurs and into vertex arrays for
// glPass. main runs in two roles: the parent times the node and llvmpipe, then softpipeTimes
// starts the program again with PIXEL_TRIANGLES_PEER set, which sends main into runChild. The
// child rebuilds the scenes from the same fixed seeds and reports over its standard output, so its
// print format and the parent's fscanf must change together.
constexpr int kWidth = 1280, kHeight = 1024;

// A scene: window vertices x y z r g b s t, three per triangle.
struct Scene {
    std::vector<float> vertices;
    int triangles = 0;
    double pixels = 0;  // covered pixels summed over the triangles
};

// Makes equilateral triangles of circumradius size, turned at random. Centres keep size away from
// the edges, so no corner leaves the frame: for size 150, x lies in 150 to 1130 and y in 150 to
// 874.
Scene makeScene(int count, float size, unsigned seed) {
    Scene s;
    std::mt19937 gen(seed);
    // Depths stay between 0.05 and 0.95, nearer than the 1.0 both sides clear to.
    std::uniform_real_distribution<float> x(size, kWidth - size), y(size, kHeight - size), angle(0, 6.2831853f),
        z(0.05f, 0.95f), c(0, 255), st(0, 0.999f);
    for (int i = 0; i < count; ++i) {
        const float cx = x(gen), cy = y(gen), a = angle(gen);
        for (int v = 0; v < 3; ++v) {
            // 2.0943951 is a third of a turn in radians.
            const float t = a + v * 2.0943951f;
            // A braced list is evaluated left to right, which fixes the order of the random draws;
            // as plain function arguments they could come in another order and change the scene.
            s.vertices.insert(s.vertices.end(),
                              {cx + size * std::cos(t), cy + size * std::sin(t), z(gen), c(gen), c(gen), c(gen), st(gen), st(gen)});
        }
        // Size 150 gives about 29,228 pixels. Overlaps are not taken off, so pixels that fail the
        // depth test count too.
        s.pixels += 0.75 * std::sqrt(3.0) * size * size;  // area of the equilateral triangle
    }
    s.triangles = count;
    return s;
}

// About 20 pixels: circumradius 4 gives an area of 20.8.
const Scene& smallScene() {
    static const Scene s = makeScene(200'000, 4.0f, 1);
    return s;
}
// The 200 triangles add up to about 5.8 million pixels, over four times the frame, so many of them
// overlap.
const Scene& largeScene() {
    static const Scene s = makeScene(200, 150.0f, 2);
    return s;
}

// ---- Ours -----------------------------------------------------------------

void startBoard() {
    static bool started = false;
    // Every drawOurs call comes through here, and the board must be set up just once in the
    // process.
    if (started) return;
    started = true;
    vennadokTest_setConfig("PPMCONFIG", "/nonexistent/config.ppm");
    vennadokTest_setConfig("PPM_FEEDBACK", nullptr);
    boardTables_build();
    NODEinit(0);
    pixel_initNode();
    nodeLink.hostOutput = 0;
}

// Looks the handler up by opcode / 4, so 308 is entry 77. The words are not copied here: the
// handler works on the caller's array, which drawOurs delivers again in each iteration.
void deliver(uint16_t opcode, uint32_t* words, int count) {
    NodeMessage m{static_cast<int16_t>(count), opcode, words};
    pixelOpcodeTable[opcode / 4](&m);
}

// The set-up messages of a scene: Gouraud (z, r, g, b) or textured (z,
// r, g, b, s/w, t/w, 1/w).
std::vector<std::vector<uint32_t>> setups(const Scene& s, bool textured) {
    std::vector<std::vector<uint32_t>> out;
    float words[kPipeTriangleSetupWords];
    for (int i = 0; i < s.triangles; ++i) {
        float v[3][9];
        for (int j = 0; j < 3; ++j) {
            const float* p = &s.vertices[(i * 3 + j) * 8];
            // The ninth value is 1/w. It is 1 at every corner, so s/w and t/w are simply s and t.
            const float attributes[9] = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 1.0f};
            std::memcpy(v[j], attributes, sizeof attributes);
        }
        // Three attributes are r, g, b; six add s, t and 1/w. The returned word count sets the
        // size of the message.
        const int n = pipe_setupTriangle(v[0], v[1], v[2], words, textured ? 6 : 3, true);
        std::vector<uint32_t> m(n);
        for (int w = 0; w < n; ++w) m[w] = std::bit_cast<uint32_t>(words[w]);
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<uint32_t>& texture() {
    static std::vector<uint32_t> t = [] {
        std::vector<uint32_t> v(64 * 64);
        // The product wraps modulo 2^32 and the mask clears the top byte: i = 1 gives 0x9E3779B1,
        // stored as 0x003779B1.
        for (int i = 0; i < 64 * 64; ++i) v[i] = static_cast<uint32_t>(i * 2654435761u) & 0x00ffffffu;
        return v;
    }();
    // A reference to the static vector: drawOurs sends the address of its data to the node, so the
    // storage must stay where it is.
    return t;
}

void drawOurs(benchmark::State& state, const Scene& scene, bool textured) {
    startBoard();
    uint32_t screen[2] = {kWidth | 0x8000u | (static_cast<uint32_t>(kHeight) << 16), 0};
    deliver(16, screen, 2);
    uint32_t mode = 0x4;
    deliver(124, &mode, 1);
    if (textured) {
        const auto id = reinterpret_cast<uintptr_t>(texture().data());
        // The texel address goes as two words, low half first. Widening to 64 bits before the
        // shift keeps it defined where a pointer has 32 bits.
        uint32_t binding[6] = {static_cast<uint32_t>(id), static_cast<uint32_t>(uint64_t{id} >> 32), 64, 0, 64, 0};
        deliver(152, binding, 6);
        uint32_t role = 1, blend[2] = {std::bit_cast<uint32_t>(1.0f), 0};
        deliver(160, &role, 1);
        deliver(168, blend, 2);
    }
    // All set-ups are computed before the timed loop, so the time covers the depth fill and the
    // triangle handler.
    auto messages = setups(scene, textured);
    const uint16_t opcode = textured ? 324 : 308;
    const size_t depthWords = static_cast<size_t>(kWidth) * kHeight;
    for (auto _ : state) {
        // Part of the timed work, as glClear is in glPass. Without it the second iteration would
        // meet the depths of the first and most pixels would no longer be nearer.
        std::fill(frameStore.depth, frameStore.depth + depthWords, 1.0f);
        for (auto& m : messages) deliver(opcode, m.data(), static_cast<int>(m.size()));
        benchmark::DoNotOptimize(frameStore.frame);
    }
    uint32_t none = 0;
    deliver(152, &none, 0);
    state.SetItemsProcessed(state.iterations() * scene.triangles);
    // kIsRate divides the total by the elapsed time, giving pixels per second.
    state.counters["pixels/s"] = benchmark::Counter(scene.pixels * state.iterations(), benchmark::Counter::kIsRate);
}

// ---- OSMesa -----------------------------------------------------------------


bench::OsmesaPeer& peer() {
    // Created on first use, which lets main set the driver variables before any context exists.
    static bench::OsmesaPeer p(kWidth, kHeight, 24);
    return p;
}

// One timed pass of GL over a scene: clear the depth, draw, finish.
struct GlScene {
    std::vector<float> positions, colours, coords;
    int vertices = 0;
    explicit GlScene(const Scene& s) {
        for (size_t i = 0; i < s.vertices.size(); i += 8) {
            const float* p = &s.vertices[i];
            // Takes depth from 0..1 to GL's -1..1. With the glOrtho in glPrepare, z = 0.25 becomes
            // -0.5 here and 0.25 again in the depth buffer.
            positions.insert(positions.end(), {p[0], p[1], 2 * p[2] - 1});
            colours.insert(colours.end(), {p[3] / 255, p[4] / 255, p[5] / 255});
            // Moves the coordinate so that nearest sampling picks texel floor(s * 63 + 0.5): s = 0
            // falls on the centre of texel 0, and s = 0.5 gives 0.5, texel 32.
            coords.insert(coords.end(), {(p[6] * 63 + 0.5f) / 64, (p[7] * 63 + 0.5f) / 64});
        }
        vertices = static_cast<int>(s.vertices.size() / 8);
    }
};

void glPrepare(bool textured) {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom and top are swapped so that y runs down as in the frame store, and near 1 with far -1
    // keeps the sign of z.
    glOrtho(0, kWidth, kHeight, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);
    if (textured) {
        static GLuint name = 0;
        // The name outlives the call, so the texture is uploaded once; the parameters belong to
        // the texture object and need no repeating.
        if (name == 0) {
            glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture().data());
            // GL's default minifying filter wants mipmaps. With level 0 alone the texture would be
            // incomplete, so this setting is required.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, name);
        // The texel replaces the vertex colour, though the colour array is still passed.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
    } else {
        // Needed because a textured benchmark may have run before in the same context.
        glDisable(GL_TEXTURE_2D);
    }
}

// GL reads the arrays through these pointers while drawing, so g must outlive the call.
void glPass(const GlScene& g, bool textured) {
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, g.positions.data());
    glColorPointer(3, GL_FLOAT, 0, g.colours.data());
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, g.coords.data());
    }
    glDrawArrays(GL_TRIANGLES, 0, g.vertices);
    // Waits for the drawing to end; otherwise the clock could stop with triangles still queued.
    glFinish();
}

void drawGl(benchmark::State& state, const Scene& scene, bool textured) {
    if (peer().context == nullptr) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    const GlScene g(scene);
    glPrepare(textured);
    // One untimed pass takes the costs of first use out of the measurement.
    glPass(g, textured);
    for (auto _ : state) glPass(g, textured);
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    state.SetItemsProcessed(state.iterations() * scene.triangles);
    state.counters["pixels/s"] = benchmark::Counter(scene.pixels * state.iterations(), benchmark::Counter::kIsRate);
}

// The child's run: seconds per pass of each scene, best of a few.
int runChild() {
    // Nothing is printed in this case, so the parent reads no times and leaves out the softpipe
    // ratios.
    if (peer().context == nullptr) return 1;
    const struct {
        const char* name;
        const Scene& scene;
        bool textured;
    } runs[] = {{"small", smallScene(), false}, {"large", largeScene(), false}};
    for (const auto& r : runs) {
        const GlScene g(r.scene);
        glPrepare(r.textured);
        glPass(g, r.textured);
        // Starts above any real time, so the first of the three passes replaces it.
        double best = 1e30;
        for (int i = 0; i < 3; ++i) {
            const auto start = std::chrono::steady_clock::now();
            glPass(g, r.textured);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        // One line per scene: name, seconds, renderer. The name must be a single word of at most
        // 31 characters, while the renderer comes last because it may hold spaces.
        std::printf("%s %.9f %s\n", r.name, best, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    return 0;
}

void BM_PixelGouraudDepthSmall(benchmark::State& s) { drawOurs(s, smallScene(), false); }
void BM_GlGouraudDepthSmall(benchmark::State& s) { drawGl(s, smallScene(), false); }
void BM_PixelGouraudDepthLarge(benchmark::State& s) { drawOurs(s, largeScene(), false); }
void BM_GlGouraudDepthLarge(benchmark::State& s) { drawGl(s, largeScene(), false); }
void BM_PixelTexturedSmall(benchmark::State& s) { drawOurs(s, smallScene(), true); }
void BM_GlTexturedSmall(benchmark::State& s) { drawGl(s, smallScene(), true); }

// The function names double as keys: main looks the times up by these exact strings.
BENCHMARK(BM_PixelGouraudDepthSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlGouraudDepthSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelGouraudDepthLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlGouraudDepthLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelTexturedSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlTexturedSmall)->Unit(benchmark::kMillisecond);

// softpipe's seconds per pass, from a child process of this program.
std::map<std::string, double> softpipeTimes(const char* self) {
    std::map<std::string, double> times;
    // Variables set in front of the command apply to the child alone and override the llvmpipe
    // setting it would inherit. The quotes hold a path with spaces together.
    const std::string command = std::string("GALLIUM_DRIVER=softpipe PIXEL_TRIANGLES_PEER=1 '") + self + "'";
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return times;
    char name[32], renderer[128];
    double seconds = 0;
    // Stops at the end of the output or at the first line that does not yield all three fields;
    // the widths leave room for the closing zero in each buffer.
    while (std::fscanf(child, "%31s %lf %127[^\n]", name, &seconds, renderer) == 3) {
        times[name] = seconds;
        std::printf("softpipe child: %s scene %.3f ms (%s)\n", name, seconds * 1e3, renderer);
    }
    // Waits for the child to finish.
    pclose(child);
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before all else, so the child never sets up Google Benchmark or the llvmpipe driver.
    if (std::getenv("PIXEL_TRIANGLES_PEER") != nullptr) return runChild();
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("LP_NUM_THREADS", "0", 1);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ratios as speed: the peer's time over ours.
    const auto& t = reporter.times();
    const auto speed = [&](const char* ours, const char* peer, const char* what) {
        const auto a = t.find(ours), b = t.find(peer);
        // Says nothing when either benchmark did not run, for example because a filter left it
        // out, or when our time could not be divided by.
        if (a == t.end() || b == t.end() || a->second <= 0) return;
        std::printf("%-28s %.2fx the speed of llvmpipe (%s)\n", ours, b->second / a->second, what);
    };
    speed("BM_PixelGouraudDepthSmall", "BM_GlGouraudDepthSmall", "200k Gouraud depth triangles of 21 pixels");
    speed("BM_PixelGouraudDepthLarge", "BM_GlGouraudDepthLarge", "200 Gouraud depth triangles of 29k pixels");
    speed("BM_PixelTexturedSmall", "BM_GlTexturedSmall", "200k nearest-textured triangles of 21 pixels");
    // Started after all timed runs, so the child does not compete with them for the processor.
    const auto soft = softpipeTimes(argv[0]);
    const struct {
        const char* ours;
        const char* scene;
    } pairs[] = {{"BM_PixelGouraudDepthSmall", "small"}, {"BM_PixelGouraudDepthLarge", "large"}};
    for (const auto& p : pairs) {
        const auto a = t.find(p.ours);
        const auto b = soft.find(p.scene);
        if (a == t.end() || b == soft.end() || a->second <= 0) continue;
        // Google Benchmark reports milliseconds here.
        std::printf("%-28s %.2fx the speed of softpipe (%s scene)\n", p.ours, b->second * 1e3 / a->second, p.scene);
    }
    benchmark::Shutdown();
    return 0;
}
