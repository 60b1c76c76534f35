// The pixel node's shading state: the light table of the current context
// with growth, lists and switches, definitions with their products,
// ambient colour, material and the shading flags, the frame start, and the
// sample-set references the pipe node forwards.
#include "pixel_shading_fixture.h"

#include "node_link.h"
#include "art_table.h"
#include "pipe_context.h"
#include "pixel_state.h"
#include "pixel_frame.h"
#include "pixel_shading.h"
#include "pixel_samplers.h"
#include "pixel_textures.h"
#include "pixel_triangles.h"
#include "pixel_window.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <set>

namespace renderertest {
namespace {

// light() and head() look the table up anew on every call. A definition can move the table, so the
// tests keep no PixelLight pointer from before a growth and ask again after it.
class PixelShadingTest : public ShadingFixture {
protected:
    static PixelLight* light(int i) { return pixel_lights(pixel_context()) + i; }
    static int capacity() { return pixel_context()->lightCount; }
    static PixelLight* head(int list) { return pixel_lightList(pixel_context(), list); }
    // Opcode 584 takes eight words: the index, the position (1, 2, 3), the colour (1, 0.5, 0.25)
    // and a closing 1. The product test relies on this colour.
    static void definePoint(int index) {
        std::vector<uint32_t> w = {static_cast<uint32_t>(index)};
        for (float v : {1.0f, 2.0f, 3.0f, 1.0f, 0.5f, 0.25f, 1.0f}) w.push_back(bits(v));
        pixel(584, w);
    }
    // The 64-bit sample-set reference travels as two words, low half first, between the colour and
    // the six sky values. The default of 0 means that the light has no set.
    static void defineDirectional(int index, uint64_t reference = 0) {
        std::vector<uint32_t> w = {static_cast<uint32_t>(index)};
        for (float v : {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}) w.push_back(bits(v));
        w.push_back(static_cast<uint32_t>(reference));
        w.push_back(static_cast<uint32_t>(reference >> 32));
        for (float v : {0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}) w.push_back(bits(v));
        pixel(580, w);
    }
    // An index of -1 addresses all lights of the kind, and a kind of -1 all kinds. State 1
    // switches on, 0 switches off and -1 frees. Kind numbers are not list numbers: point lights
    // are kind 2 here but hang in list 1.
    static void modify(int kind, int index, int state) {
        pixel(596, {static_cast<uint32_t>(kind), static_cast<uint32_t>(index), static_cast<uint32_t>(state)});
    }
    // One grey value stands for the three channels of each coefficient. The node stores the
    // coefficients times 255, ambient from entry 0 and diffuse from entry 3.
    static void material(float ambient, float diffuse, float specular, float exponent, float transparency) {
        pixelFloats(604, {ambient, ambient, ambient, diffuse, diffuse, diffuse, specular, specular, specular, exponent,
                          transparency, 0});
    }
};

TEST_F(PixelShadingTest, LightTableGrowsToIndexPlusTenAndKeepsItsLists) {
    definePoint(0);
    EXPECT_EQ(capacity(), 10);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(light(i)->kind, PIXEL_LIGHT_FREE) << i;
    // Light 0 is put in a list before the table grows, so the growth has links to carry over as
    // well as light data.
    modify(2, 0, 1);
    // Index 25 does not fit in 10 slots, so the table goes to 25 + 10 = 35.
    definePoint(25);
    ASSERT_EQ(capacity(), 35);
    EXPECT_EQ(light(0)->on, 1);
    EXPECT_EQ(head(1), light(0)) << "the list head moved with the table";
    EXPECT_FLOAT_EQ(light(0)->position[2], 3.0f);
    EXPECT_EQ(light(25)->on, 0);

    // Switching on pushes at the head; twice changes nothing.
    modify(2, 25, 1);
    modify(2, 25, 1);
    EXPECT_EQ(head(1), light(25));
    // A second push of light 25 would have made it its own successor. That its next is still light
    // 0 shows that the repeated switch left the links alone.
    EXPECT_EQ(light(25)->next, light(0));
    EXPECT_EQ(light(0)->previous, light(25));
    EXPECT_EQ(light(0)->next, nullptr);
    modify(2, 25, 0);
    EXPECT_EQ(head(1), light(0));
    // Taking the head out must also clear the back link of the new head, or light 0 would still
    // point to a light that is no longer in the list.
    EXPECT_EQ(light(0)->previous, nullptr);

    // Indices beyond the table's limit and negative ones define nothing.
    definePoint(kPixelLightLimit);
    definePoint(-3);
    // The capacity is unchanged, so a refused index does not grow the table either.
    EXPECT_EQ(capacity(), 35);
}

TEST_F(PixelShadingTest, SwitchesOverAllLightsAndFreeing) {
    definePoint(0);
    defineDirectional(1);
    definePoint(2);
    // The lights are visited in rising index order and pushed at the head. Of the point lights 0
    // and 2, the later one therefore ends up as head of list 1.
    modify(-1, -1, 1);
    EXPECT_EQ(head(0), light(1));
    EXPECT_EQ(head(1), light(2));
    modify(2, -1, 0);  // every point light off
    EXPECT_EQ(head(1), nullptr);
    EXPECT_EQ(light(1)->on, 1);
    modify(-1, -1, 7);  // other states do nothing
    EXPECT_EQ(light(1)->on, 1);
    modify(-1, -1, -1);
    // Freeing has to unlink as well as mark the slot, since a freed light left in a list would
    // still be reached through its head.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(light(i)->kind, PIXEL_LIGHT_FREE) << i;
    EXPECT_EQ(head(0), nullptr);
    modify(2, 0, 1);  // a free slot is not switched
    EXPECT_EQ(light(0)->on, 0);
    EXPECT_EQ(head(1), nullptr);

    // The zero count beforehand ties the later message to kind 4. It then appears once for the
    // call, not once for each of the ten slots that index -1 stands for.
    EXPECT_EQ(printedCount("PAmodify_light, Incorrect light type\n"), 0);
    modify(4, -1, 1);
    EXPECT_EQ(printedCount("PAmodify_light, Incorrect light type\n"), 1);
}

TEST_F(PixelShadingTest, RedefinedWithAnotherKindTheLightMovesToThatList) {
    definePoint(3);
    modify(2, 3, 1);
    // The light is on when its kind changes. The definition must take it out of list 1 and push it
    // on list 0, because the on flag is kept and list 1 would otherwise hold a directional light.
    defineDirectional(3);
    EXPECT_EQ(head(1), nullptr);
    EXPECT_EQ(head(0), light(3));
    EXPECT_EQ(light(3)->on, 1);
}

TEST_F(PixelShadingTest, MaterialAndAmbientGiveTheProducts) {
    definePoint(0);
    defineDirectional(1, 0x1234);  // no set the pipe node built
    pixelFloats(600, {0.5f, 1.0f, 0.25f});
    // The lights and the ambient colour are sent before the material, so the material message has
    // to recompute the products of lights that already exist. For channel 1, diffuse is 0.5 * 0.6
    // * 255 = 76.5, specular 0.5 * 0.4 * 255 = 51 and ambient 1.0 * 0.2 * 255 = 51.
    material(0.2f, 0.6f, 0.4f, 12.0f, 0.0f);
    EXPECT_TRUE(pixelShading.specularOn);
    const double colour[3] = {1.0, 0.5, 0.25};
    const double ambient[3] = {0.5, 1.0, 0.25};
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(light(0)->diffuseProduct[c], colour[c] * 0.6 * 255, 1e-4) << c;
        EXPECT_NEAR(light(0)->specularProduct[c], colour[c] * 0.4 * 255, 1e-4) << c;
        EXPECT_NEAR(pixelShading.ambientTerm[c], ambient[c] * 0.2 * 255, 1e-4) << c;
        EXPECT_NEAR(pixelShading.coefficients[3 + c], 0.6 * 255, 1e-4);
    }
    // The unknown reference 0x1234 must end as null and not as a raw pointer value.
    EXPECT_EQ(light(1)->samples, nullptr);
    EXPECT_FLOAT_EQ(light(1)->groundProduct[0], 0.0f) << "no sky terms without a set";

    material(0.2f, 0.6f, 0.4f, 0.0f, 0.0f);
    // The specular colour is still 0.4 here; the exponent of 0 alone turns the term off.
    EXPECT_FALSE(pixelShading.specularOn);
    // A transparency that differs from the blend factor sets it.
    material(0.2f, 0.6f, 0.4f, 0.0f, 0.25f);
    // The factor is held in drawingState, so a material message changes the same state that opcode
    // 184 sets.
    EXPECT_FLOAT_EQ(drawingState.blend, 0.25f);
}

TEST_F(PixelShadingTest, SkySetsFromThePipeNodeAreKept) {
    send(8, {});
    // The pipe node builds a set of 10 samples and forwards its reference.
    std::vector<uint32_t> w = {0};
    for (float v : {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f}) w.push_back(bits(v));
    // In the message to the pipe node the sample count stands after the colour, where the message
    // to the pixel node has the two reference words. The definition must go through send, because
    // the pipe node builds the set.
    w.push_back(10);
    for (float v : {0.25f, 0.5f, 3.0f, 1.0f, 1.0f}) w.push_back(bits(v));
    send(580, w);
    ASSERT_NE(pipeNode.current, nullptr);
    // If no definition had reached the pixel node, there would be no table for light(0) to point
    // into.
    ASSERT_GT(capacity(), 0);
    EXPECT_NE(light(0)->samples, nullptr);
}

TEST_F(PixelShadingTest, ShadingFlagsAndTheOtherStateMessages) {
    // In the first case 0x20000000 turns eyeDepth on and the bits 0x400 and 0x8 vanish from both
    // results, while 0x80 stays in flags15. Without it, the second case keeps all its bits in
    // flags15 and loses 0x6c0 in flags14.
    const struct {
        uint32_t m, flags15, flags14;
        bool eyeDepth;
    } cases[] = {
        {0x20000000 | 0x400 | 0x80 | 0x8, 0x20000080, 0x20000000, true},
        {0x4000 | 0x6c0 | 0x8, 0x4000 | 0x6c0 | 0x8, 0x4008, false},
        {0x40000000 | 0x20, 0x40000020, 0x40000020, false},
    };
    // The cases share one state, so the second also shows that a message replaces the flags:
    // 0x20000000 of the first is gone.
    for (const auto& c : cases) {
        pixel(720, {c.m});
        EXPECT_EQ(pixelShading.flags15, c.flags15) << std::hex << c.m;
        EXPECT_EQ(pixelShading.flags14, c.flags14) << std::hex << c.m;
        EXPECT_EQ(pixelShading.eyeDepth, c.eyeDepth) << std::hex << c.m;
    }
    std::vector<float> m(16);
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i) + 0.5f;
    pixelFloats(700, m);
    EXPECT_FLOAT_EQ(pixel_context()->matrix[15], 15.5f);
    // The six floats split into two vectors, the first three to bumpS and the rest to bumpT.
    pixelFloats(716, {1, 2, 3, 4, 5, 6});
    EXPECT_FLOAT_EQ(pixelShading.bumpS[2], 3.0f);
    EXPECT_FLOAT_EQ(pixelShading.bumpT[0], 4.0f);
    pixel(708, {1, 2});
    pixel(712, {});
    // This covers all messages sent above, including 708 and 712, whose effect is not checked
    // otherwise.
    EXPECT_EQ(printedCount("Unprocessed"), 0);
}

TEST_F(PixelShadingTest, FrameStartClearsLightsAmbientMapsAndDrawsNewIds) {
    definePoint(0);
    defineDirectional(1);
    modify(-1, -1, 1);
    pixelFloats(600, {1, 1, 1});
    material(0.5f, 0.5f, 0.5f, 1, 0);
    // Creating a 16 x 16 map opens a shadow pass and leaves it open, so that the frame start has a
    // pass to end.
    pixel(688, {0, 16});
    ASSERT_EQ(pixel_status(), 0);
    ASSERT_TRUE(pixelShading.passActive);
    const int32_t firstIds = pixelShading.mapIds[0];
    // Context 3 is left current with a light on. The first frame start must therefore go back to
    // context 0 and clear that context's lights, not those of context 3.
    pixel_selectContext(3);
    definePoint(0);
    modify(2, 0, 1);
    // The second round starts from a state that is already clear, so it shows that a repeated
    // frame start does no harm.
    for (int round = 0; round < 2; ++round) {
        pixel(8, {});
        EXPECT_EQ(pixel_context(), pixel_contextAt(0)) << "context 0 is current again";
        EXPECT_FALSE(pixelShading.passActive);
        for (int list = 0; list < 4; ++list) EXPECT_EQ(head(list), nullptr);
        for (int i = 0; i < capacity(); ++i) {
            EXPECT_EQ(light(i)->on, 0);
            EXPECT_EQ(light(i)->kind, PIXEL_LIGHT_FREE);
            EXPECT_EQ(light(i)->shadowMap, nullptr);
            EXPECT_EQ(light(i)->shadowMapId, 0);
        }
        for (float a : pixelShading.ambientTerm) EXPECT_EQ(a, 0.0f);
        EXPECT_EQ(pixelShading.mapsInUse, 0);
        // A set drops duplicates, so a size of 32 means that all map ids differ.
        const std::set<int32_t> ids(std::begin(pixelShading.mapIds), std::end(pixelShading.mapIds));
        EXPECT_EQ(ids.size(), 32u);
        EXPECT_GT(pixelShading.mapIds[0], firstIds);
        EXPECT_EQ(pixelShading.accumulatorId, pixelShading.mapIds[31] + 1);
        EXPECT_FALSE(pixelShading.eyeDepth);
    }
    // Material survives the frame; context 3 keeps its own lights.
    EXPECT_FLOAT_EQ(pixelShading.coefficients[0], 0.5f * 255);
    // Light 0 is the one light switched on in context 3, so the head of list 1 is the start of
    // that table.
    EXPECT_EQ(pixel_lightList(pixel_contextAt(3), 1), pixel_lights(pixel_contextAt(3)));
}

// Only the address of this routine matters: the test binds it and draws no triangle.
void sampleNothing(float*, const TextureSample*) {}

TEST_F(PixelShadingTest, FrameStartResetsTheModeTableAndReleasesBindingsAndTheAccumulator) {
    screen(16, 16, 1.0f);
    artCall<134>(0, 15, 0, 15);
    static const uint32_t texels[4] = {1, 2, 3, 4};
    const auto address = reinterpret_cast<uintptr_t>(texels);
    const auto routine = reinterpret_cast<uintptr_t>(&sampleNothing);
    // Bindings are numbered from 1 in the order of definition. The second round uses numbers 1 and
    // 2 again, which works only if the frame start also restarts the numbering.
    for (int round = 0; round < 2; ++round) {
        pixel(152, {static_cast<uint32_t>(address), static_cast<uint32_t>(uint64_t{address} >> 32), 2, 0, 2, 0});
        pixel(152, {static_cast<uint32_t>(routine), static_cast<uint32_t>(uint64_t{routine} >> 32), 0, 0, 0, 0});
        pixel(160, {2u | 0u << 16});  // the routine binding as diffuse: mode 11 takes the routine pair
        // The low half names the binding and the high half its use, 0 for diffuse and 1 for bump.
        // This makes the image, binding 1, the bump map.
        pixel(160, {1u | 1u << 16});
        ASSERT_EQ(pixel_bindingCount(), 2);
        // The diffuse binding has changed the shared mode table. Without a reset, the next frame
        // would start with the routine pair still in mode 11.
        ASSERT_EQ(pixel_triangleModes()[kModeTextured].routines[0], span_texturedRoutine);
        pixel(132, {1, 0, bits(0.5f), 0});
        ASSERT_TRUE(window_accumulatorInUse());
        pixel(8, {});
        SCOPED_TRACE(round);
        EXPECT_EQ(pixel_bindingCount(), 0);
        EXPECT_EQ(pixel_diffuseBinding(), nullptr);
        EXPECT_EQ(pixel_bumpBinding(), nullptr);
        EXPECT_EQ(pixel_triangleModes()[kModeTextured].routines[0], span_texturedImage);
        EXPECT_EQ(pixel_triangleModes()[kModeTextured].routines[1], span_texturedImageBlended);
        EXPECT_FALSE(window_accumulatorInUse());
        // Nothing to add to: a second pass of the old sums does nothing.
        pixel(132, {0, 1, bits(0.5f), 0});
        EXPECT_FALSE(window_accumulatorInUse());
    }
}

TEST_F(PixelShadingTest, AGrowthWithoutMemoryKeepsTheTableAndSetsStatus11) {
    definePoint(0);
    modify(2, 0, 1);
    // The next allocation fails. Index 40 would need a table of 50 slots, so that allocation is
    // the growth.
    vennadokTest_failAllocation(1);
    definePoint(40);
    EXPECT_EQ(pixel_status(), 11);
    EXPECT_EQ(capacity(), 10);
    // The old table must stay in place until the new one exists; the list still leads into it
    // after the failure.
    EXPECT_EQ(head(1), light(0));
}

}  // namespace
}  // namespace renderertest
