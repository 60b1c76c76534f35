// The surface slots of the command table (56-58, 63, 67-70) through the
// real pipe node: ARTinit's defaults in the pipe's surface state, counts
// and basis numbers refused on the host side leaving the pipe as it was,
// and spheres and patches drawn as points, lines and cells with what the
// pipe sends to the pixel node recorded.
#include "pipe_scene.h"

#include "art_table.h"
#include "board_message.h"
#include "pipe_context.h"
#include "pipe_surface.h"
#include "stub_pipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace renderertest {
namespace {

class ArtSurfaces : public PipeFixture {
protected:
    template <int N, class... A>
    static auto slot(A... args) {
        return artCall<N>(args...);
    }
    void SetUp() override {
        BoardFixture::SetUp();
        vennadokTest_setConfig("PPM_SCREEN_SIZE", "64 64");
        resetCommandLayer();
        ASSERT_EQ(slot<1>(0), 0);
        for (int s = 1; s < kOpcodeSlots; ++s) {
            pixelOpcodeTable[s] = [](NodeMessage* message) {
                ForwardedMessage m{message->opcode, {}};
                if (message->wordCount > 0) m.words.assign(message->words, message->words + message->wordCount);
                forwarded().push_back(std::move(m));
            };
        }
        slot<90>(-2.0f, 2.0f, -2.0f, 2.0f, -2.0f, 2.0f);
        forwarded().clear();
    }
    void TearDown() override {
        slot<0>();
        BoardFixture::TearDown();
    }
    static int count(int opcode) {
        return static_cast<int>(std::count_if(forwarded().begin(), forwarded().end(),
                                              [&](const ForwardedMessage& m) { return m.opcode == opcode; }));
    }
};

// A flat square -1.5..1.5 in z = 0, x along the u basis, y along v.
struct Geometry {
    float x[16], y[16], z[16];
};
Geometry flatSquare() {
    Geometry g{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            g.x[i * 4 + j] = -1.5f + static_cast<float>(j);
            g.y[i * 4 + j] = -1.5f + static_cast<float>(i);
        }
    }
    return g;
}

// Window position of (x, y) in the 64 x 64 view of -2..2.
std::array<float, 2> window(float x, float y) { return {31.5f + x * 15.75f, 31.5f - y * 15.75f}; }

TEST_F(ArtSurfaces, InitialStateReachesThePipe) {
    // Basis kind 3, basis select (0, 0), patch and curve precision 16 x 16.
    EXPECT_EQ(pipeSurface.mode, 3u);
    EXPECT_EQ(pipeSurface.selected, 0);
    EXPECT_EQ(pipeSurface.nu, 16);
    EXPECT_EQ(pipeSurface.nv, 16);
    EXPECT_EQ(pipeSurface.n, 16);
    EXPECT_EQ(pipeSurface.m, 16);
}

TEST_F(ArtSurfaces, RefusedArgumentsLeaveThePipeAsItWas) {
    const SurfaceState before = pipeSurface;
    const float matrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const struct {
        const char* name;
        std::function<int()> call;
    } cases[] = {
        {"58 (3, 3)", [] { return slot<58>(3, 3); }},   {"58 (4, 2)", [] { return slot<58>(4, 2); }},
        {"67 (1, 5)", [] { return slot<67>(1, 5); }},   {"67 (5, -1)", [] { return slot<67>(5, -1); }},
        {"68 slot 8", [&] { return slot<68>(matrix, 8); }}, {"68 slot -1", [&] { return slot<68>(matrix, -1); }},
        {"69 (8, 0)", [] { return slot<69>(8, 0); }},   {"69 (0, -1)", [] { return slot<69>(0, -1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 1);
        EXPECT_EQ(pipeSurface.n, before.n);
        EXPECT_EQ(pipeSurface.m, before.m);
        EXPECT_EQ(pipeSurface.nu, before.nu);
        EXPECT_EQ(pipeSurface.nv, before.nv);
        EXPECT_EQ(pipeSurface.selected, before.selected);
        for (int s = 0; s < kBasisSlots; ++s) {
            EXPECT_TRUE(std::equal(pipeSurface.basis[s].m, pipeSurface.basis[s].m + 16, before.basis[s].m)) << s;
        }
    }
    EXPECT_TRUE(forwarded().empty());
}

TEST_F(ArtSurfaces, BasisSlotsDefineAndSelect) {
    const float matrix[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    double right[16];
    std::copy(pipeSurface.right, pipeSurface.right + 16, right);
    // Defining selects the slot; the products follow only a selection or
    // new counts.
    EXPECT_EQ(slot<68>(matrix, 5), 0);
    EXPECT_EQ(pipeSurface.selected, 5);
    EXPECT_TRUE(std::equal(matrix, matrix + 16, pipeSurface.basis[5].m));
    EXPECT_TRUE(std::equal(right, right + 16, pipeSurface.right));
    // The first word selects; the second is not the v basis.
    EXPECT_EQ(slot<69>(3, 7), 0);
    EXPECT_EQ(pipeSurface.selected, 3);
    EXPECT_FALSE(std::equal(right, right + 16, pipeSurface.right));
    EXPECT_EQ(slot<69>(0, 0), 0);
    EXPECT_TRUE(std::equal(right, right + 16, pipeSurface.right));
}

TEST_F(ArtSurfaces, SpheresAndPatchesAsPointsLinesAndCells) {
    const Geometry square = flatSquare();
    const struct {
        const char* name;
        std::function<void()> draw;
        int opcode, messages;
    } cases[] = {
        // North pole, one parallel of 4 points (the closing point not
        // drawn), south pole.
        {"sphere points", [] { slot<56>(1); EXPECT_EQ(slot<58>(4, 3), 0); slot<63>(); }, 200, 6},
        // 8 triangles at each pole and 16 quadrilaterals of two.
        {"sphere cells", [] { EXPECT_EQ(slot<58>(8, 5), 0); slot<63>(); }, 280, 48},
        // 4 curves of 3 points and 3 curves of 4 points.
        {"patch lines", [&] { slot<56>(2); EXPECT_EQ(slot<67>(4, 3), 0); slot<70>(square.x, square.y, square.z); }, 228,
         4 * 2 + 3 * 3},
        {"patch cells", [&] { EXPECT_EQ(slot<67>(3, 2), 0); slot<70>(square.x, square.y, square.z); }, 280, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forwarded().clear();
        c.draw();
        EXPECT_EQ(count(c.opcode), c.messages);
        EXPECT_EQ(static_cast<int>(forwarded().size()), c.messages);
        EXPECT_FALSE(pipeNode.internalCall);
        slot<56>(3);
    }
}

TEST_F(ArtSurfaces, PatchCornersAndParameterCoordinates) {
    // One cell: its two triangles' corners are the patch corners; in mode
    // 4 with facet lighting they carry the parameter range as texture
    // words (w is 1 under the ortho view).
    const Geometry square = flatSquare();
    ASSERT_EQ(slot<67>(2, 2), 0);
    slot<56>(4);
    slot<57>(0.5f, 2.5f, -1.0f, 1.0f);
    slot<37>(1);
    forwarded().clear();
    slot<70>(square.x, square.y, square.z);
    std::vector<ForwardedMessage> setups;
    std::copy_if(forwarded().begin(), forwarded().end(), std::back_inserter(setups),
                 [](const ForwardedMessage& m) { return m.opcode == 324; });
    ASSERT_EQ(setups.size(), 2u);
    for (const ForwardedMessage& m : setups) {
        // The depth plane always leads the textured set-up.
        ASSERT_EQ(m.words.size(), 10u + 3 * 7);
        for (const SetupVertex& v : PipeScene::setupVertices(m)) {
            // x runs with u, y with v.
            const float u = v.planes[4], p = v.planes[5];
            const bool low = u < 1.5f, bottom = p < 0;
            EXPECT_NEAR(u, low ? 0.5f : 2.5f, 1e-4f);
            EXPECT_NEAR(p, bottom ? -1.0f : 1.0f, 1e-4f);
            const auto corner = window(low ? -1.5f : 1.5f, bottom ? -1.5f : 1.5f);
            EXPECT_NEAR(v.x, corner[0], 1.0f / 64);
            EXPECT_NEAR(v.y, corner[1], 1.0f / 64);
            EXPECT_NEAR(v.planes[6], 1.0f, 1e-6f);
        }
    }
}

}  // namespace
}  // namespace renderertest
