// Sky samples of directional lights: ring layouts, the cap sample, the
// overcast profile, the sums a normal sees, the free list ordered by
// capacity, sets released by redefinition, refused sky parameters, and the
// set's reference in the forwarded light message.
#include "pipe_fixture.h"

#include "pipe_context.h"
#include "pipe_lighting.h"
#include "pipe_sky.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <cmath>

namespace renderertest {
namespace {

constexpr double kPi = 3.14159265358979323846;
const float kSun[3] = {0.6f, 0, 0.8f};

class PipeSkyTest : public PipeFixture {
protected:
    static SkySampleSet* build(int n, float f, float a = 0.5f, float t = 3, float* ksun = nullptr,
                               float* ksky = nullptr) {
        SkySampleSet* set = nullptr;
        float sun = 0, sky = 0;
        pipe_buildSkySamples(set, sun, sky, kSun, n, f, a, t, 1);
        if (ksun != nullptr) *ksun = sun;
        if (ksky != nullptr) *ksky = sky;
        return set;
    }
};

TEST_F(PipeSkyTest, RingLayouts) {
    const struct {
        int n;
        std::vector<int> rings;
    } cases[] = {{1, {1}}, {10, {9, 1}}, {30, {13, 10, 6, 1}}, {100, {28, 26, 22, 15, 8, 1}}};
    for (const auto& c : cases) {
        int rings[16] = {};
        const int count = pipe_skyRings(c.n, rings, 16);
        EXPECT_EQ(std::vector<int>(rings, rings + count), c.rings) << c.n;
    }
    // One sample: the cap at the zenith, solid angle 2 pi.
    SkySampleSet* one = build(1, 0.5f);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->count, 1);
    EXPECT_NEAR(one->samples[0].direction[2], 1.0f, 1e-6f);
    EXPECT_NEAR(one->samples[0].groundWeight, 2.0f, 1e-6f);
    pipe_releaseSkySamples(one);
    EXPECT_EQ(one, nullptr);
}

TEST_F(PipeSkyTest, OvercastSkyAndTheSums) {
    send(748, {bits(1), bits(1), bits(1), bits(1), bits(1), bits(1), 2});
    float ksun = -1, ksky = -1;
    SkySampleSet* set = build(100, 1.0f, 0.5f, 3, &ksun, &ksky);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->count, 100);
    EXPECT_EQ(ksun, 0.0f);
    EXPECT_GT(ksky, 0.0f);
    // Sky weight per solid angle follows the overcast profile of the ring
    // bounds: (u_k + u_k+1) / 2 with u_j = (1 + 2 sin(2 G j)) / 3.
    const double g = (kPi / 2) / 11;
    auto profile = [&](int k) {
        return ((1 + 2 * std::sin(2 * g * k)) / 3 + (1 + 2 * std::sin(2 * g * (k + 1))) / 3) / 2;
    };
    const double ring0 = set->samples[0].skyWeight / set->samples[0].groundWeight;
    const double ring3 = set->samples[28 + 26 + 22].skyWeight / set->samples[28 + 26 + 22].groundWeight;
    EXPECT_NEAR(ring3 / ring0, profile(3) / profile(0), 1e-4);

    // A normal straight down, ground term on, no blending: no sky, some ground.
    const float down[3] = {0, 0, -1}, up[3] = {0, 0, 1};
    float sky = -1, ground = -1;
    pipe_skySums(set, down, sky, ground);
    EXPECT_EQ(sky, 0.0f);
    EXPECT_GT(ground, 0.0f);
    pipe_skySums(set, up, sky, ground);
    EXPECT_GT(sky, 0.0f);
    EXPECT_EQ(ground, 0.0f);
    // With blending both sums count either side.
    send(184, {bits(1)});
    pipe_skySums(set, down, sky, ground);
    EXPECT_GT(sky, 0.0f);
    EXPECT_GT(ground, 0.0f);
    pipe_skySums(nullptr, down, sky, ground);
    EXPECT_EQ(sky + ground, 0.0f);
    pipe_releaseSkySamples(set);
}

TEST_F(PipeSkyTest, ReleasedSetsWaitByCapacity) {
    SkySampleSet* thirty = build(30, 0.5f);
    SkySampleSet* ten = build(10, 0.5f);
    ASSERT_NE(thirty, nullptr);
    ASSERT_NE(ten, nullptr);
    SkySampleSet* const bigger = thirty;
    pipe_releaseSkySamples(thirty);
    pipe_releaseSkySamples(ten);
    ASSERT_NE(pipe_skyFreeList(), nullptr);
    EXPECT_EQ(pipe_skyFreeList()->capacity, 10);
    ASSERT_NE(pipe_skyFreeList()->nextFree, nullptr);
    EXPECT_EQ(pipe_skyFreeList()->nextFree->capacity, 30);
    SkySampleSet* twentyFive = build(25, 0.5f);
    EXPECT_EQ(twentyFive, bigger);
    EXPECT_EQ(twentyFive->capacity, 30);
    EXPECT_EQ(twentyFive->count, 25);
    EXPECT_EQ(pipe_skyFreeList()->nextFree, nullptr);
    pipe_releaseSkySamples(twentyFive);

    // Undefined normalisers give no set.
    EXPECT_EQ(build(10, 0.5f, 1.0f), nullptr);
    EXPECT_EQ(build(10, 0.5f, 0.5f, 0), nullptr);
    EXPECT_EQ(build(10, 0.5f, 0.5f, -2), nullptr);
    // So do counts beyond what a set may hold.
    EXPECT_EQ(build(kSkyMaxSamples + 1, 0.5f), nullptr);
    EXPECT_EQ(build(0x7fffffff, 0.5f), nullptr);
}

TEST_F(PipeSkyTest, LightsWithSamples) {
    sendFloats(604, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0});
    send(748, {bits(1), bits(1), bits(1), bits(1), bits(1), bits(1), 0});
    forwarded().clear();
    const std::vector<uint32_t> light = {0, bits(0), bits(0), bits(1), bits(1), bits(1), bits(1), 10,
                                         bits(0.25f), bits(0.5f), bits(3), bits(1), bits(1)};
    send(580, light);
    const LightEntry& e = pipeNode.current->lightTable[0];
    ASSERT_NE(e.samples, nullptr);
    EXPECT_EQ(pipeNode.directWeight, 0.75f);
    SkySampleSet* first = e.samples;
    ASSERT_EQ(forwarded().size(), 1u);
    const uint64_t reference = forwarded()[0].words[7] | static_cast<uint64_t>(forwarded()[0].words[8]) << 32;
    EXPECT_EQ(reference, reinterpret_cast<uintptr_t>(first));
    EXPECT_EQ(e.sky[0], 1.0f);

    // Redefining releases the old set, which the new one then takes.
    send(580, light);
    EXPECT_EQ(e.samples, first);
    EXPECT_EQ(pipe_skyFreeList(), nullptr);

    // Lit from the sky and the sun, with a direct weight of 1 - f.
    send(596, {1, 0, 1});
    const float up[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
    float sky = 0, ground = 0, colour[3];
    pipe_skySums(e.samples, up, sky, ground);
    pipe_lightParallel(up, origin, colour);
    EXPECT_NEAR(colour[0], std::fmin(255.0f, (0.75f + sky) * 255.0f), 1e-2f);

    // A plain definition drops the set and the weight is whole again.
    send(580, {0, bits(0), bits(0), bits(1), bits(1), bits(1), bits(1), 0});
    EXPECT_EQ(e.samples, nullptr);
    EXPECT_EQ(pipeNode.directWeight, 1.0f);
    EXPECT_EQ(pipe_skyFreeList(), first);

    // System init empties the table and releases the sets of its lights.
    send(580, light);
    ASSERT_EQ(pipe_skyFreeList(), nullptr);
    send(8, {});
    EXPECT_EQ(pipeNode.current->lightCapacity, 0);
    EXPECT_EQ(pipe_skyFreeList(), first);
}

TEST_F(PipeSkyTest, SampleCountsFromTheMessageAreBounded) {
    // A count the message cannot be trusted with defines the light without
    // a sky: no set, no memory taken, the direct weight whole.  0x40000000
    // once asked for some 4 GB of ring sizes.
    sendFloats(604, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0});
    // The light table first, so that only a set could take memory below.
    send(580, {0, bits(0), bits(0), bits(1), bits(1), bits(1), bits(1), 0});
    const struct {
        uint32_t n;
        bool sky;
    } cases[] = {{0x40000000u, false}, {0x7fffffffu, false}, {static_cast<uint32_t>(kSkyMaxSamples) + 1, false},
                 {0xfffffffbu, false}, {static_cast<uint32_t>(kSkyMaxSamples), true}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        pipe_freeSkySamples();
        const size_t blocks = vennadokTest_liveTaggedBlocks("Drux");
        forwarded().clear();
        send(580, {0, bits(0), bits(0), bits(1), bits(1), bits(0.5f), bits(0.25f), c.n, bits(0.25f), bits(0.5f),
                   bits(3), bits(1), bits(1)});
        const LightEntry& e = pipeNode.current->lightTable[0];
        EXPECT_EQ(e.kind, PIPE_LIGHT_DIRECTIONAL);
        EXPECT_EQ(e.colour[1], 0.5f);
        ASSERT_EQ(forwarded().size(), 1u);
        ASSERT_EQ(forwarded()[0].words.size(), 15u);
        const uint64_t reference = forwarded()[0].words[7] | static_cast<uint64_t>(forwarded()[0].words[8]) << 32;
        if (c.sky) {
            ASSERT_NE(e.samples, nullptr);
            EXPECT_NEAR(e.samples->count, static_cast<double>(c.n), c.n / 50.0 + 1);
            EXPECT_EQ(reference, reinterpret_cast<uintptr_t>(e.samples));
            EXPECT_EQ(pipeNode.directWeight, 0.75f);
        } else {
            EXPECT_EQ(e.samples, nullptr);
            EXPECT_EQ(reference, 0u);
            EXPECT_EQ(pipeNode.directWeight, 1.0f);
            EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), blocks);
        }
        // The light still lights from its direction.
        send(596, {1, 0, 1});
        const float up[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
        float colour[3];
        pipe_lightParallel(up, origin, colour);
        EXPECT_GT(colour[0], 0.0f);
        send(596, {1, 0, 0});
    }
    send(596, {static_cast<uint32_t>(-1), static_cast<uint32_t>(-1), static_cast<uint32_t>(-1)});
}

}  // namespace
}  // namespace renderertest
