// Lights, material and facing of the pipe node: the light table and its
// lists, the fall-off cases of the lighting routine, the power functions,
// colour packing, facing and face normals, what goes on to the pixel node,
// and vertex lighting against OSMesa's fixed-function lighting.
#include "pipe_fixture.h"

#include "gl_oracle.h"
#include "pipe_context.h"
#include "pipe_lighting.h"
#include "pipe_matrix.h"
#include "pipe_power.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace renderertest {
namespace {

// Turns -1 into 0xffffffff, the form in which the switch message carries its "all" and "free"
// values.
uint32_t word(int v) { return static_cast<uint32_t>(v); }

class PipeLightingTest : public PipeFixture {
protected:
    // Material: ambient, diffuse, specular coefficients and the exponent.
    static void material(float ka, float kd, float ks, float e) {
        // Twelve words: three equal channels for each coefficient, the exponent, and two zeros.
        sendFloats(604, {ka, ka, ka, kd, kd, kd, ks, ks, ks, e, 0, 0});
    }
    // Builds the eight words of opcode 584: index, position, one grey level repeated for three
    // channels, and k. The position must hold exactly three values, or the words behind it shift.
    static void point(int index, std::vector<float> position, float colour, float k) {
        std::vector<uint32_t> w = {word(index)};
        for (float v : position) w.push_back(bits(v));
        for (int c = 0; c < 3; ++c) w.push_back(bits(colour));
        w.push_back(bits(k));
        send(584, w);
    }
    // As used here, -1 for kind or index addresses all of them; state 1 switches on, 0 off, and -1
    // frees the entry as well. Kind numbers are not list numbers: point lights are kind 2 but sit
    // in list 1, cone lights are kind 5 but sit in list 3.
    static void switchLight(int kind, int index, int state) { send(596, {word(kind), word(index), word(state)}); }
    // Take the reference anew after a definition that may enlarge the table, since growth can move
    // the entries.
    static LightEntry& entry(int i) { return pipeNode.current->lightTable[i]; }
    static int listLength(int list) {
        int n = 0;
        // Ends only if the chain does. An entry pushed twice could end up pointing at itself,
        // which is why a repeated switch-on must change nothing.
        for (const LightEntry* l = pipeNode.current->lightLists[list]; l != nullptr; l = l->next) ++n;
        return n;
    }
};

TEST_F(PipeLightingTest, LightTableGrowsKeepsItsListsAndFrees) {
    point(0, {1, 2, 3}, 1, 1);
    // The table grows to the wanted index plus 10: index 0 gives 10, and index 25 below gives 35.
    EXPECT_EQ(pipeNode.current->lightCapacity, 10);
    switchLight(2, 0, 1);
    EXPECT_TRUE(pipeNode.attenuationOn);
    point(25, {4, 5, 6}, 1, 0);
    ASSERT_EQ(pipeNode.current->lightCapacity, 35);
    EXPECT_EQ(entry(0).on, 1);
    EXPECT_EQ(entry(0).vector[2], 3.0f);
    // List heads and next pointers point into the table, so growth has to aim them at the new
    // entries. This compares against the address after growth.
    EXPECT_EQ(pipeNode.current->lightLists[1], &entry(0));
    // Slots gained by growth that no message has defined must read as free.
    EXPECT_EQ(entry(30).kind, PIPE_LIGHT_FREE);

    // Switching on pushes at the head; twice changes nothing.
    switchLight(2, 25, 1);
    switchLight(2, 25, 1);
    EXPECT_EQ(pipeNode.current->lightLists[1], &entry(25));
    EXPECT_EQ(entry(25).next, &entry(0));
    EXPECT_EQ(listLength(1), 2);
    // Light 0 is the tail of the list by now, so this unlinks an entry that is not the head; the
    // repeat must not disturb light 25.
    switchLight(2, 0, 0);
    switchLight(2, 0, 0);
    EXPECT_EQ(listLength(1), 1);
    EXPECT_FALSE(pipeNode.attenuationOn);  // light 25 has k = 0

    // A light redefined with another kind moves to that kind's list.
    send(592, {word(25), bits(0), bits(0), bits(1), bits(0), bits(0), bits(1), bits(1), bits(1), bits(1), bits(30),
               bits(60), bits(2)});
    // Light 25 was on when it was redefined, so it stays on and changes lists. Its new k of 2
    // brings attenuation back.
    EXPECT_EQ(listLength(1), 0);
    EXPECT_EQ(listLength(3), 1);
    EXPECT_TRUE(pipeNode.attenuationOn);

    // Refused: negative indices, indices from 4096 on, growth without memory.
    point(-1, {0, 0, 0}, 1, 0);
    point(4096, {0, 0, 0}, 1, 0);
    // Armed only after the two refused indices, so that the failure meets the growth that index 40
    // needs.
    vennadokTest_failAllocation(1);
    point(40, {0, 0, 0}, 1, 0);
    // Failed growth leaves the former table in place, with its capacity and contents.
    EXPECT_EQ(pipeNode.current->lightCapacity, 35);
    EXPECT_EQ(entry(0).kind, PIPE_LIGHT_POINT);

    // Every light switched off and freed; a switch-on then finds nothing.
    switchLight(-1, -1, -1);
    // Freeing keeps the capacity, so all 35 entries can still be read.
    for (int i = 0; i < 35; ++i) EXPECT_EQ(entry(i).kind, PIPE_LIGHT_FREE) << i;
    switchLight(2, 0, 1);
    EXPECT_EQ(entry(0).on, 0);
    for (int list = 0; list < 4; ++list) EXPECT_EQ(pipeNode.current->lightLists[list], nullptr);
}

TEST_F(PipeLightingTest, FallOffAttenuationAndExponents) {
    // Diffuse only: with ks 0 the specular term is off, and the colours below are cosine times
    // fall-off times light colour.
    material(0, 1, 0, 0);
    EXPECT_FALSE(pipeNode.specularOn);
    // A cone light at (0, 0, 10) shining down (D points towards the light).
    send(592, {word(0), bits(0), bits(0), bits(10), bits(0), bits(0), bits(1), bits(0.5f), bits(0.5f), bits(0.5f),
               bits(30), bits(60), bits(0)});
    switchLight(5, 0, 1);
    // The angles 30 and 60 in the message are full cone angles, so full light reaches 15 degrees
    // off the axis and none is left past 30. Inside, colour 0.5 gives 0.5 * 255 = 127.5.
    const struct {
        float degrees, expected;
    } cone[] = {{0, 127.5f}, {10, 127.5f}, {14.9f, 127.5f}, {31, 0}, {45, 0}};
    for (const auto& c : cone) {
        const float a = c.degrees * static_cast<float>(M_PI) / 180;
        // The point seen from the light at that angle off the axis; the
        // normal faces the light.
        const float p[3] = {10 * std::tan(a), 0, 0};
        // This vector runs from the point to the light, so once it has unit length n . L is 1 and
        // only the cone can change the result. At 45 degrees p is (10, 0, 0) and n is (-10, 0, 10)
        // before scaling.
        float n[3] = {-p[0], 0, 10};
        const float length = std::sqrt(n[0] * n[0] + n[2] * n[2]);
        n[0] /= length;
        n[2] /= length;
        float colour[3];
        pipe_lightPerspective(n, p, colour);
        EXPECT_NEAR(colour[0], c.expected, 0.01f) << c.degrees;
    }
    switchLight(-1, -1, -1);

    // A point light at distance 3: k = 1 gives a quarter, k = 0 all of it.
    const float up[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
    float colour[3];
    point(1, {0, 0, 3}, 1, 1);
    switchLight(2, 1, 1);
    pipe_lightPerspective(up, origin, colour);
    // The factor is 1 / (distance + k), here 1 / (3 + 1).
    EXPECT_NEAR(colour[0], 255.0f / 4, 1e-3f);
    // Redefining a light that is on takes effect without another switch-on. k = 0 turns
    // attenuation off altogether; it does not give 1 / 3.
    point(1, {0, 0, 3}, 1, 0);
    pipe_lightPerspective(up, origin, colour);
    EXPECT_NEAR(colour[0], 255.0f, 1e-3f);
    switchLight(-1, -1, -1);

    // Exponent 0.4 rounds to 0: the plain cosine of n and H.
    material(0, 0, 1, 0.4f);
    EXPECT_TRUE(pipeNode.specularOn);
    send(580, {word(2), bits(0.6f), bits(0), bits(0.8f), bits(1), bits(1), bits(1), word(0)});
    switchLight(1, 2, 1);
    pipe_lightParallel(up, origin, colour);
    // With the viewer along +z, H is (0.6, 0, 0.8) + (0, 0, 1) = (0.6, 0, 1.8). Scaled to unit
    // length, its z is about 0.949, which makes roughly 242.
    EXPECT_NEAR(colour[0], 255.0f * 1.8f / std::sqrt(0.36f + 3.24f), 1e-3f);
}

TEST_F(PipeLightingTest, PointLightSpecularIsTheReflectionForm) {
    material(0, 0, 1, 5);
    point(0, {1, 0.5f, -3}, 1, 0.5f);
    switchLight(2, 0, 1);
    // n has unit length to within rounding, since 0.36 squared is 0.1296 and 0.933 squared about
    // 0.8704. The expected value below relies on that.
    const float n[3] = {0.36f, 0, 0.8f * 1.1662f}, p[3] = {0.2f, 0, -5};
    float colour[3];
    pipe_lightPerspective(n, p, colour);
    // In double: L towards the light, R = 2 (n . L) n - L, V towards the eye.
    double l[3] = {1 - 0.2, 0.5, -3 + 5}, v[3] = {-0.2, 0, 5};
    const double length = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
    const double vl = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    double d = 0, rv = 0;
    // Also scales l to unit length in place, one component per step, so the loop for R already
    // works with the unit vector.
    for (int c = 0; c < 3; ++c) d += n[c] * (l[c] /= length);
    for (int c = 0; c < 3; ++c) rv += (2 * d * n[c] - l[c]) * v[c] / vl;
    // A reflection turned away from the eye counts as 0 before the power, the attenuation is 1 /
    // (length + k) with k = 0.5, and the result is capped at 255.
    const double expected = std::fmin(255.0, std::pow(std::fmax(rv, 0.0), 5) / (length + 0.5) * 255);
    EXPECT_NEAR(colour[0], expected, 1e-2);
    // Guards the test itself: the value is about 55, so a routine that returned black could not
    // pass.
    EXPECT_GT(expected, 10.0);
}

TEST_F(PipeLightingTest, VertexArraysLightAsSingleVertices) {
    material(0.1f, 0.7f, 0.5f, 9);
    sendFloats(600, {0.2f, 0.2f, 0.2f});
    send(580, {word(0), bits(0.3f), bits(0.4f), bits(0.8f), bits(0.5f), bits(0.5f), bits(0.5f), word(0)});
    point(1, {1, 2, 3}, 0.4f, 0.5f);
    point(2, {-2, 1, 1}, 0.3f, 0);
    point(3, {0, 0, 0.5f}, 0.2f, 2);
    send(592, {word(4), bits(0), bits(0), bits(4), bits(0), bits(0), bits(1), bits(1), bits(1), bits(1), bits(20),
               bits(50), bits(1)});
    send(588, {word(5), bits(1), bits(1), bits(3), bits(0), bits(0), bits(1), bits(1), bits(1), bits(1), bits(3),
               bits(0)});
    send(580, {word(6), bits(-0.6f), bits(0.0f), bits(0.8f), bits(0.4f), bits(0.3f), bits(0.2f), word(0)});
    std::mt19937 random(4);
    std::uniform_real_distribution<float> u(-1, 1);
    // Directional lights alone (the two of them, specular terms on), then
    // every kind together.
    for (int pass = 0; pass < 4; ++pass) {
        // Alternates parallel (656) and perspective (652) projection, so both viewer models run
        // with both sets of lights.
        const int projection = pass % 2 == 0 ? 656 : 652;
        switchLight(pass < 2 ? PIPE_LIGHT_DIRECTIONAL : -1, -1, 1);
        sendFloats(projection, {-1, 1, -1, 1, 1, 10});
        std::vector<float> vertices;
        for (int i = 0; i < 11; ++i) {
            // z stays between -3 and -1 and the normal's z between 0.5 and 2.5, so no normal has
            // length 0. Braced lists are evaluated left to right, which keeps the draw order
            // fixed.
            for (float c : {u(random), u(random), u(random) - 2, u(random), u(random), u(random) + 1.5f}) vertices.push_back(c);
        }
        pipeNode.vertexCount = 11;
        pipeNode.vertexSize = 24;
        std::vector<float> lit = vertices;
        // Works in place on six floats per vertex: the normal is replaced by the colour, and the
        // position stays where it was. The normals go in unscaled, so the routine has to normalise
        // them itself.
        ASSERT_TRUE(pipe_lightVertices(lit.data()));
        for (int i = 0; i < 11; ++i) {
            float* v = &vertices[i * 6];
            float colour[3];
            pipe_normalize(v + 3);
            pipe_lightPoint(v + 3, v, colour);
            // Exact equality is intended: the array path must do the same float arithmetic as
            // pipe_lightPoint, so even a reordered sum can fail here.
            for (int c = 0; c < 3; ++c) EXPECT_EQ(lit[i * 6 + 3 + c], colour[c]) << pass << " vertex " << i;
        }
    }
}

TEST_F(PipeLightingTest, PowerFunctions) {
    // The exponent is rounded to a whole number, and 0 acts like 1: x comes back, not 1. So 1.4
    // gives 0.5 and 1.5 gives 0.25. Very small results become 0: 0.0005 squared (2.5e-7) vanishes,
    // while 0.002 squared (4e-6) is kept.
    const struct {
        float x, e, expected;
    } cases[] = {{0.5f, 0, 0.5f},     {0.5f, 1.4f, 0.5f},   {0.5f, 1.5f, 0.25f}, {0.5f, 3, 0.125f},
                 {0.9f, 10, 0.34867844f}, {0.5f, 5, 0.03125f}, {0.01f, 4, 0},     {0.0005f, 2, 0}, {0.002f, 2, 4e-6f},
                 {2, 7, 128}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(pipe_intPower(c.x, c.e), c.expected) << c.x << "^" << c.e;
    EXPECT_FLOAT_EQ(pipe_signedPower(-0.5f, 3), -0.125f);
    // The sign of the base survives even exponents, unlike in ordinary powers.
    EXPECT_FLOAT_EQ(pipe_signedPower(-0.5f, 2), -0.25f);
    EXPECT_EQ(pipe_signedPower(0, 3), 0.0f);
    // Exponents that are no number or huge stay defined.
    EXPECT_EQ(pipe_intPower(0.5f, std::nanf("")), 0.5f);
    // Negative exponents act like 0 and return x. Converting -1e30 or 1e30 straight to int is
    // undefined in C++, so the exponent has to be bounded first.
    EXPECT_EQ(pipe_intPower(0.5f, -1e30f), 0.5f);
    EXPECT_EQ(pipe_intPower(0.5f, 1e30f), 0.0f);
    EXPECT_TRUE(std::isinf(pipe_intPower(2.0f, 1e30f)));
}

TEST_F(PipeLightingTest, ColourFacingAndFaceNormals) {
    send(72, {0x1280});
    sendFloats(68, {1.0f, 0.5f, 0.0f});
    // Red is the lowest byte: 1.0 gives ff, 0.5 * 255 = 127.5 is cut to 7f, and blue is 00.
    EXPECT_EQ(pipeNode.packedColour, 0x80007fffu);
    sendFloats(68, {1.5f, -0.2f, std::nanf("")});
    // Values are clamped before packing: 1.5 becomes ff, -0.2 becomes 00, and NaN also ends as 00.
    EXPECT_EQ(pipeNode.packedColour, 0x800000ffu);
    ASSERT_EQ(forwarded().size(), 3u);
    EXPECT_EQ(forwarded()[0].opcode, 72);
    EXPECT_EQ(forwarded()[1].words, std::vector<uint32_t>{0x80007fffu});

    // Parallel kind: z = -0.0 faces the front; perspective: F . (-p).
    sendFloats(656, {-1, 1, -1, 1, 1, 10});
    const float minusZero[3] = {0, 0, -0.0f}, back[3] = {0, 0, -1}, p[3] = {0, 0, -5};
    // The test has to be z < 0. One that looked at the sign bit would take -0.0 for a back face.
    EXPECT_FALSE(pipe_isBackFacing(minusZero, p));
    EXPECT_TRUE(pipe_isBackFacing(back, p));
    sendFloats(652, {-1, 1, -1, 1, 1, 10});
    EXPECT_TRUE(pipe_isBackFacing(back, p));
    const float side[3] = {1, 0, 0}, offAxis[3] = {3, 0, -5};
    // F . (-p) is 1 * -3, so the face is turned away although its z is 0; the parallel rule would
    // call it front.
    EXPECT_TRUE(pipe_isBackFacing(side, offAxis));

    // A, B, E clockwise seen from +z (the viewer): (E - B) x (A - B) points
    // away, (B - E) x (A - E) towards the viewer.
    const float tri[3][6] = {{0, 0, -5, 0, 0, 1}, {0, 1, -5, 0, 0, 1}, {1, 0, -5, 0, 0, 1}};
    float f[3];
    pipe_faceNormal(tri[0], tri[1], tri[2], f);
    // E - B is (1, -1, 0) and A - B is (0, -1, 0), whose cross product has z = -1. The second
    // formula yields +1 for the same triangle.
    EXPECT_EQ(f[2], -1.0f);
    send(616, {1});
    pipe_faceNormal(tri[0], tri[1], tri[2], f);
    EXPECT_EQ(f[2], 1.0f);
    // A value of 2 does not select the second formula and puts the first one back. The checks
    // below need that, because it makes tri a back face.
    send(616, {2});
    EXPECT_FALSE(pipeNode.secondFaceFormula);

    pipeNode.vertexCount = 3;
    pipeNode.vertexSize = 24;
    float colour[3];
    // Culling drops the back face; two-sided lighting flips it instead.
    send(576, {1});
    // The return value tells whether the polygon is still to be drawn.
    EXPECT_FALSE(pipe_lightFacet(&tri[0][0], colour));
    send(576, {0});
    send(608, {1});
    EXPECT_TRUE(pipe_lightFacet(&tri[0][0], colour));
    EXPECT_EQ(pipeNode.faceNormal[2], 1.0f);
    float vertices[3][6];
    // The routine changes normals in place, so it gets a copy and tri stays usable.
    std::copy(&tri[0][0], &tri[0][0] + 18, &vertices[0][0]);
    EXPECT_TRUE(pipe_cullOrFlipVertices(&vertices[0][0]));
    // The vertex normals were (0, 0, 1), but the face normal points away, so each one is turned
    // round with the face.
    EXPECT_EQ(vertices[2][5], -1.0f);
    // 612 with words gives the next face normal (through N), without words
    // keeps the current one; either way the next polygon takes it.
    sendFloats(612, {0, 0, 2});
    EXPECT_TRUE(pipe_cullOrFlipFacet(&tri[0][0]));
    // The supplied normal is used as it comes, without scaling to length 1. It faces the viewer,
    // so it is not flipped.
    EXPECT_EQ(pipeNode.faceNormal[2], 2.0f);
    send(612, {});
    EXPECT_TRUE(pipe_cullOrFlipFacet(&tri[0][0]));
    EXPECT_EQ(pipeNode.faceNormal[2], 2.0f);
    EXPECT_TRUE(pipe_cullOrFlipFacet(&tri[0][0]));
    EXPECT_EQ(pipeNode.faceNormal[2], 1.0f);  // computed again, then flipped
    // A facet whose normal has length 0 is dropped.
    const float line[3][6] = {{0, 0, -5}, {1, 0, -5}, {2, 0, -5}};
    // The three points lie on one line, so the cross product is zero. The facet is dropped even
    // though culling is off and two-sided lighting is on.
    EXPECT_FALSE(pipe_lightFacet(&line[0][0], colour));
}

TEST_F(PipeLightingTest, WhatGoesOnToThePixelNode) {
    // Gives the model-view matrix a translation, so that positions and directions can be told
    // apart in the forwarded words. The message itself is not forwarded: only the four lights are
    // counted below.
    sendFloats(440, {1, 2, 3});
    send(580, {word(0), bits(0), bits(0), bits(2), bits(1), bits(0.5f), bits(0.25f), word(0)});
    point(1, {1, 1, 1}, 1, 0.5f);
    send(588, {word(2), bits(0), bits(0), bits(0), bits(0), bits(3), bits(4), bits(1), bits(1), bits(1), bits(2),
               bits(0)});
    send(592, {word(3), bits(0), bits(0), bits(0), bits(0), bits(0), bits(1), bits(1), bits(1), bits(1), bits(60),
               bits(60), bits(0)});
    ASSERT_EQ(forwarded().size(), 4u);
    const std::vector<float> d = {value(forwarded()[0].words[1]), value(forwarded()[0].words[2]),
                                  value(forwarded()[0].words[3])};
    EXPECT_EQ(forwarded()[0].words.size(), 15u);
    // The direction (0, 0, 2) arrives with unit length and without the translation.
    EXPECT_EQ(d, (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(forwarded()[0].words[7], 0u);  // no sample set
    EXPECT_EQ(forwarded()[0].words[8], 0u);
    ASSERT_EQ(forwarded()[1].words.size(), 8u);
    EXPECT_EQ(value(forwarded()[1].words[1]), 2.0f);  // eye space: translated
    // Position z is 1 + 3; k travels unchanged as the last word.
    EXPECT_EQ(value(forwarded()[1].words[3]), 4.0f);
    EXPECT_EQ(value(forwarded()[1].words[7]), 0.5f);
    ASSERT_EQ(forwarded()[2].words.size(), 12u);
    // (0, 3, 4) has length 5, so its y becomes 3 / 5.
    EXPECT_FLOAT_EQ(value(forwarded()[2].words[5]), 0.6f);  // normalised direction
    ASSERT_EQ(forwarded()[3].words.size(), 14u);
    // The message went in with 13 words and leaves with 14. With both cone angles at 60 there is
    // no span between them to divide by.
    EXPECT_EQ(value(forwarded()[3].words[12]), 1.0f);  // equal cones: factor 1

    forwarded().clear();
    // These opcodes change state in the pipe alone, so the pixel node must not see them.
    for (int opcode : {568, 572, 576, 608, 612, 616}) send(opcode, {1, 0, 0});
    EXPECT_TRUE(forwarded().empty());
    for (int opcode : {600, 604, 748, 596}) send(opcode, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(forwarded().size(), 4u);
    EXPECT_EQ(forwarded()[1].opcode, 604);
    EXPECT_EQ(forwarded()[1].words.size(), 12u);

    // 604 recomputes every defined light's products.
    material(0.5f, 0.25f, 0.75f, 8);
    // Coefficient times light colour: 0.25 * 1. Light 1 has not been switched on here, so being
    // defined is enough for the update.
    EXPECT_EQ(entry(1).diffuseProduct[0], 0.25f);
    EXPECT_EQ(entry(1).specularProduct[0], 0.75f);
    sendFloats(600, {0.5f, 0.5f, 0.5f});
    // Ambient coefficient 0.5 times ambient light 0.5; opcode 600 refreshes this product as well.
    EXPECT_EQ(pipeNode.ambientProduct[1], 0.25f);
}

// Colours of unit normals at points under the current lights, by OSMesa.
std::vector<std::array<float, 3>> glLit(const std::vector<std::array<float, 6>>& vertices) {
    // Each point yields eight values: token, x, y, z, r, g, b, a. The extra 16 leave slack at the
    // end.
    std::vector<GLfloat> buffer(vertices.size() * 8 + 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
    for (const auto& v : vertices) {
        glNormal3f(v[3], v[4], v[5]);
        glVertex3f(v[0], v[1], v[2]);
    }
    glEnd();
    // Returns the number of values written, or a negative number if the buffer overflowed, in
    // which case the loop adds no colours.
    const int n = glRenderMode(GL_RENDER);
    std::vector<std::array<float, 3>> colours;
    for (int i = 0; i + 8 <= n; i += 8) {
        // Colours start four values into the record, after token and position, and are scaled from
        // 0..1 to the 0..255 of the pipe.
        colours.push_back({buffer[i + 4] * 255, buffer[i + 5] * 255, buffer[i + 6] * 255});
    }
    return colours;
}

TEST_F(PipeLightingTest, VertexLightingAgreesWithOSMesa) {
    ASSERT_TRUE(glOracle_ready());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-10, 10, -10, 10, -10, 10);
    // GL transforms light positions by the model-view matrix current at glLightfv, so it has to be
    // the identity for both sides to use the same coordinates.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    const float black[4] = {0, 0, 0, 1};
    // GL starts with a global ambient of 0.2, which the pipe does not add here.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    // Makes GL use the fixed view direction (0, 0, 1) for highlights, as pipe_lightParallel does.
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_FALSE);
    sendFloats(656, {-10, 10, -10, 10, -10, 10});

    std::mt19937 random(21);
    std::uniform_real_distribution<float> unit(-1, 1), positive(0.1f, 1), place(-2, 2);
    auto normalised = [&] {
        // z is at least 0.5 before scaling, so the length cannot be 0 and the vectors lean towards
        // the viewer.
        float v[3] = {unit(random), unit(random), unit(random) + 1.5f};
        const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return std::array<float, 3>{v[0] / l, v[1] / l, v[2] / l};
    };
    for (int round = 0; round < 12; ++round) {
        const bool pointLight = round % 2 == 1;
        // Point lights are compared by their diffuse part only: the pipe uses the reflection
        // vector for their highlights, GL the half vector.
        const float kd = positive(random), ks = pointLight ? 0 : positive(random);
        // Gives 1, 8, 15, 22 or 29 and never 0, where GL yields 1 but the pipe yields the cosine
        // itself.
        const float exponent = static_cast<float>(1 + round % 5 * 7);
        const std::array<float, 3> colour = {positive(random), positive(random), positive(random)};
        // Stays above 0, because k = 0 would switch attenuation off in the pipe.
        const float k = positive(random) * 3;
        material(0, kd, ks, pointLight ? 0 : exponent);
        const float gd[4] = {kd, kd, kd, 1}, gs[4] = {ks, ks, ks, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, gd);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, gs);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, pointLight ? 0 : exponent);
        const float lc[4] = {colour[0], colour[1], colour[2], 1};
        glEnable(GL_LIGHT0);
        glLightfv(GL_LIGHT0, GL_AMBIENT, black);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, lc);
        glLightfv(GL_LIGHT0, GL_SPECULAR, pointLight ? black : lc);
        std::array<float, 3> where = normalised();
        if (pointLight) {
            where = {place(random), place(random), 4 + place(random)};
            const float position[4] = {where[0], where[1], where[2], 1};
            glLightfv(GL_LIGHT0, GL_POSITION, position);
            // Constant k and linear 1 give GL the factor 1 / (k + distance), the same as the
            // pipe's.
            glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, k);
            glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 1);
            point(0, {where[0], where[1], where[2]}, 0, k);
            // point() can carry only one grey level, so this second message redefines light 0 with
            // its three channels.
            send(584, {word(0), bits(where[0]), bits(where[1]), bits(where[2]), bits(colour[0]), bits(colour[1]),
                       bits(colour[2]), bits(k)});
        } else {
            const float direction[4] = {where[0], where[1], where[2], 0};
            glLightfv(GL_LIGHT0, GL_POSITION, direction);
            // GL keeps the factors of the previous round, so they return to their defaults of 1
            // and 0.
            glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1);
            glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0);
            send(580, {word(0), bits(where[0]), bits(where[1]), bits(where[2]), bits(colour[0]), bits(colour[1]),
                       bits(colour[2]), word(0)});
        }
        switchLight(-1, 0, 1);
        switchLight(pointLight ? 2 : 1, 0, 1);
        std::vector<std::array<float, 6>> vertices;
        for (int i = 0; i < 40; ++i) {
            const std::array<float, 3> n = normalised();
            vertices.push_back({place(random), place(random), place(random), n[0], n[1], n[2]});
        }
        // Only where the light reaches the surface (n . L > 0).
        std::erase_if(vertices, [&](const std::array<float, 6>& v) {
            float l[3] = {where[0], where[1], where[2]};
            if (pointLight) {
                for (int c = 0; c < 3; ++c) l[c] -= v[c];
            }
            // Only the sign matters, so l needs no scaling. GL gives neither diffuse nor specular
            // light where this product is not positive.
            return l[0] * v[3] + l[1] * v[4] + l[2] * v[5] <= 0.0f;
        });
        const auto expected = glLit(vertices);
        // Colours are matched to vertices by index, so GL must return one record for each. All
        // points lie within 2 of the origin, well inside the volume of 10, so none is clipped
        // away.
        ASSERT_EQ(expected.size(), vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            float colourOut[3];
            // Also used for point lights: what it fixes is the direction of the viewer, not the
            // kind of light.
            pipe_lightParallel(&vertices[i][3], &vertices[i][0], colourOut);
            for (int c = 0; c < 3; ++c) {
                // The tolerance is one step of 255. Sums above full brightness are capped at 255
                // on both sides, so they still agree.
                EXPECT_NEAR(colourOut[c], expected[i][c], 1.0f) << "round " << round << " vertex " << i << " channel " << c;
            }
        }
        // Frees light 0, so the next round defines it as another kind from an empty table entry.
        switchLight(-1, -1, -1);
    }
    glDisable(GL_LIGHTING);
}

}  // namespace
}  // namespace renderertest
