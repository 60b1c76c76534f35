// Accumulation passes of the command table (slots 3-5) over pass images
// written with slot 106, against OSMesa's accumulation buffer (GL_LOAD,
// GL_ACCUM, GL_RETURN) over the same images drawn with glDrawPixels.
#include "pixel_fixture.h"

#include "art_table.h"

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace renderertest {
namespace {

constexpr int kW = 16, kH = 8, kPasses = 4;

using Accumulation = PixelNode;

TEST_F(Accumulation, PassesMatchGlAccum) {
    std::mt19937 rng(21);
    std::vector<std::vector<uint32_t>> images(kPasses, std::vector<uint32_t>(kW * kH));
    for (auto& image : images) {
        for (uint32_t& p : image) p = rng();
    }
    const float weights[kPasses] = {0.1f, 0.4f, 0.3f, 0.2f};

    // OSMesa, in a child process of its own (the library keeps blocks to
    // the end, which the leak checker would count): a 16-bit accumulation
    // buffer; the result comes back through a pipe.
    std::vector<uint32_t> expected(kW * kH);
    int link[2];
    ASSERT_EQ(pipe(link), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(link[0]);
        OSMesaContext gl = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 16, nullptr);
        std::vector<uint32_t> canvas(kW * kH);
        if (gl == nullptr || !OSMesaMakeCurrent(gl, canvas.data(), GL_UNSIGNED_BYTE, kW, kH)) _exit(1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glRasterPos2i(-1, -1);
        for (int i = 0; i < kPasses; ++i) {
            glDrawPixels(kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, images[i].data());
            glAccum(i == 0 ? GL_LOAD : GL_ACCUM, weights[i]);
        }
        glAccum(GL_RETURN, 1.0f);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, canvas.data());
        const auto bytes = static_cast<ssize_t>(canvas.size() * 4);
        _exit(write(link[1], canvas.data(), static_cast<size_t>(bytes)) == bytes ? 0 : 1);
    }
    close(link[1]);
    size_t got = 0;
    auto* into = reinterpret_cast<char*>(expected.data());
    for (ssize_t n; got < expected.size() * 4 && (n = read(link[0], into + got, expected.size() * 4 - got)) > 0;) {
        got += static_cast<size_t>(n);
    }
    close(link[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(got, expected.size() * 4);

    // The renderer: the same passes through the command table.
    ASSERT_EQ(artCall<131>(kW, kH), 0);
    artCall<134>(0, kW - 1, 0, kH - 1);
    ASSERT_EQ(artCall<3>(2, 2, 1.0f, 1.0f, weights, 0), kPasses);
    for (int i = 0; i < kPasses; ++i) {
        artCall<4>();
        for (int y = 0; y < kH; ++y) artCall<106>(0, y, images[i].data() + y * kW, kW, 1);
        artCall<5>();
    }
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const uint32_t got = frameRow(y)[x], want = expected[y * kW + x];
            for (int c = 0; c < 3; ++c) {
                const int g = (got >> (8 * c)) & 0xFF, w = (want >> (8 * c)) & 0xFF;
                ASSERT_LE(std::abs(g - w), 1) << x << " " << y << " channel " << c;
            }
            ASSERT_EQ(got >> 24, images[kPasses - 1][y * kW + x] >> 24) << "byte 3 stays";
        }
    }
}

}  // namespace
}  // namespace renderertest
