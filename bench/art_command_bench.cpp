// The command layer against OpenGL on OSMesa, with the nodes dropping every
// message: one translate (slot 151) against glTranslatef, and a polygon of
// 1024 vertices buffered through slot 44 and sent by slot 47 against
// compiling the same fan into a display list (GL_TRIANGLE_FAN).
#include <benchmark/benchmark.h>

#include "art_table.h"
#include "board_message.h"
#include "node_link.h"
#include "support/bench_ratio.h"
#include "vennadok_test.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kCalls = 1'000'000;
constexpr int kVertices = 1024;

void drop() {}

void startDroppingBoard() {
    vennadokTest_setConfig("PPMCONFIG", "/nonexistent/config.ppm");
    vennadokTest_setConfig("PPM_FEEDBACK", nullptr);
    artCall<1>(0);
    for (int slot = 1; slot < kOpcodeSlots; ++slot) pipeOpcodeTable[slot] = drop;
}

// A 5-word vertex of the polygon: x, y, z and two more words.
std::vector<float> polygonVertices() {
    std::vector<float> v(kVertices * 5);
    for (int i = 0; i < kVertices; ++i) {
        v[i * 5] = static_cast<float>(i);
        v[i * 5 + 1] = static_cast<float>(i % 7);
        v[i * 5 + 2] = 1.0f;
        v[i * 5 + 3] = 0.5f;
        v[i * 5 + 4] = 0.25f;
    }
    return v;
}

struct MesaContext {
    OSMesaContext context = nullptr;
    std::vector<unsigned char> pixels = std::vector<unsigned char>(64 * 64 * 4);
    MesaContext() {
        context = OSMesaCreateContext(OSMESA_RGBA, nullptr);
        if (context == nullptr || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, 64, 64)) {
            std::fprintf(stderr, "OSMesa context not available\n");
        }
    }
    ~MesaContext() {
        if (context != nullptr) OSMesaDestroyContext(context);
    }
};

MesaContext& mesa() {
    static MesaContext m;
    return m;
}

void BM_ArtTranslate(benchmark::State& state) {
    startDroppingBoard();
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) artCall<151>(0.001f);
    }
    artCall<0>();
}

void BM_GlTranslatef(benchmark::State& state) {
    mesa();
    glMatrixMode(GL_MODELVIEW);
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) glTranslatef(0.001f, 0.0f, 0.0f);
        glLoadIdentity();
    }
}

void BM_ArtPolygon(benchmark::State& state) {
    startDroppingBoard();
    const std::vector<float> v = polygonVertices();
    for (auto _ : state) {
        for (int i = 0; i < kVertices; ++i) artCall<44>(v.data() + i * 5);
        artCall<47>();
    }
    artCall<0>();
}

void BM_GlFanDisplayList(benchmark::State& state) {
    mesa();
    const std::vector<float> v = polygonVertices();
    const GLuint list = glGenLists(1);
    for (auto _ : state) {
        glNewList(list, GL_COMPILE);
        glBegin(GL_TRIANGLE_FAN);
        for (int i = 0; i < kVertices; ++i) {
            glTexCoord2fv(v.data() + i * 5 + 3);
            glVertex3fv(v.data() + i * 5);
        }
        glEnd();
        glEndList();
    }
    glDeleteLists(list, 1);
}

BENCHMARK(BM_ArtTranslate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlTranslatef)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArtPolygon)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlFanDisplayList)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_ArtTranslate", "BM_GlTranslatef", "1M translates, nodes dropping", 20);
    reporter.printRatio("BM_ArtPolygon", "BM_GlFanDisplayList", "1024-vertex fan", 20);
    benchmark::Shutdown();
    return 0;
}
