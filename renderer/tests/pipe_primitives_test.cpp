// Primitive handlers of the pipe node: every polygon format by shading
// type with culling, two-sided lighting and attenuated lights (opcodes,
// word counts and the attribute values of the set-ups), the shading mode
// extras with the tangent message, points and polylines through clipping,
// and vertex arrays the pipe refuses.
#include "pipe_scene.h"

#include "pipe_context.h"
#include "pipe_primitives.h"
#include "pipe_setup.h"
#include "pipe_transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace renderertest {
namespace {

// One triangle in every vertex word a format may carry.
struct Corner {
    float p[3], n[3], st[2], rgb[3], i;
};
const Corner kCorners[3] = {
    {{0, 0, 0}, {0, 0, 1}, {0.1f, 0.2f}, {0.1f, 0.2f, 0.3f}, 0.25f},
    {{5, 0, 0}, {0.6f, 0, 0.8f}, {0.3f, 0.4f}, {0.4f, 0.5f, 0.6f}, 0.5f},
    {{0, 5, 0}, {0, 0.6f, 0.8f}, {0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, 0.75f},
};

// The vertex words of corner c in a format; back: normal turned round.
std::vector<float> vertexWords(int format, const Corner& c, bool back) {
    std::vector<float> v(c.p, c.p + 3);
    const float s = back ? -1.0f : 1.0f;
    if (format == 236 || format == 244) v.insert(v.end(), {s * c.n[0], s * c.n[1], s * c.n[2]});
    if (format == 240 || format == 244) v.insert(v.end(), c.st, c.st + 2);
    if (format == 248) v.insert(v.end(), c.rgb, c.rgb + 3);
    if (format == 252) v.push_back(c.i);
    return v;
}

// What the attribute planes of a row hold per corner.
enum class Words {
    None,
    VertexColour,       // lit colour of the corner's normal
    FacetColour,        // the lit colour of the face normal (0 0 1)
    FacetColourST,      // facet colour, s / w, t / w, 1 / w
    VertexColourST,     // vertex colour, s / w, t / w, 1 / w
    FaceNormalEye,      // face normal / w, eye position / w, 1 / w
    FaceNormalSTEye,    // face normal, s t, eye position, all / w, 1 / w
    VertexNormalEye,    // vertex normal / w, eye / w, 1 / w
    VertexNormalSTEye,  // vertex normal, s t, eye, all / w, 1 / w
    Colour255,          // r g b x 255
    Intensity255,       // i x 255
};

struct Row {
    int format, type;
    bool cull, twoSided, attenuated, back;
    int setup;           // 0: nothing drawn
    size_t words;        // of the set-up
    bool flat;           // 172 with the facet colour first
    Words attributes;
};

constexpr float kW = 2.0f;  // every clip w of the scene's projection

std::vector<float> expectedWords(const Row& row, const Corner& c) {
    const float lit = 255.0f;
    const auto& l = PipeScene::kLightColour;
    const float nz = c.n[2];
    std::vector<float> out;
    auto add = [&](std::initializer_list<float> v) { out.insert(out.end(), v); };
    const float q = 1.0f / kW;
    switch (row.attributes) {
    case Words::None: break;
    case Words::VertexColour: add({lit * l[0] * nz, lit * l[1] * nz, lit * l[2] * nz}); break;
    case Words::FacetColour: add({lit * l[0], lit * l[1], lit * l[2]}); break;
    case Words::FacetColourST: add({lit * l[0], lit * l[1], lit * l[2], c.st[0] * q, c.st[1] * q, q}); break;
    case Words::VertexColourST:
        add({lit * l[0] * nz, lit * l[1] * nz, lit * l[2] * nz, c.st[0] * q, c.st[1] * q, q});
        break;
    case Words::FaceNormalEye: add({0, 0, 25 * q, c.p[0] * q, c.p[1] * q, c.p[2] * q, q}); break;
    case Words::FaceNormalSTEye:
        add({0, 0, 25 * q, c.st[0] * q, c.st[1] * q, c.p[0] * q, c.p[1] * q, c.p[2] * q, q});
        break;
    case Words::VertexNormalEye:
        add({c.n[0] * q, c.n[1] * q, c.n[2] * q, c.p[0] * q, c.p[1] * q, c.p[2] * q, q});
        break;
    case Words::VertexNormalSTEye:
        add({c.n[0] * q, c.n[1] * q, c.n[2] * q, c.st[0] * q, c.st[1] * q, c.p[0] * q, c.p[1] * q, c.p[2] * q, q});
        break;
    case Words::Colour255: add({c.rgb[0] * 255, c.rgb[1] * 255, c.rgb[2] * 255}); break;
    case Words::Intensity255: add({c.i * 255}); break;
    }
    return out;
}

using W = Words;
// Set-up word counts: 10 header words and 3 a plane; 324-344 add depth.
const Row kRows[] = {
    {232, 0, false, false, false, false, 280, 10, false, W::None},
    {232, 0, true, false, false, true, 0, 0, false, W::None},
    {232, 0, false, true, false, true, 280, 10, false, W::None},
    {232, 1, false, false, false, false, 280, 10, true, W::None},
    {232, 1, true, false, false, true, 0, 0, false, W::None},
    {232, 1, false, true, false, true, 280, 10, true, W::None},
    {232, 2, false, false, false, false, 280, 10, true, W::None},
    {232, 2, false, false, true, false, 308, 19, false, W::FacetColour},
    {232, 2, false, true, true, true, 308, 19, false, W::FacetColour},
    {232, 3, false, false, false, false, 336, 34, false, W::FaceNormalEye},
    {232, 3, false, true, false, true, 336, 34, false, W::FaceNormalEye},
    {232, 3, true, false, false, true, 0, 0, false, W::None},
    {236, 0, false, false, false, false, 280, 10, false, W::None},
    {236, 1, false, false, false, false, 280, 10, true, W::None},
    {236, 2, false, false, false, false, 308, 19, false, W::VertexColour},
    {236, 2, false, false, true, false, 308, 19, false, W::VertexColour},
    {236, 2, false, true, false, true, 308, 19, false, W::VertexColour},
    {236, 2, true, false, false, true, 0, 0, false, W::None},
    {236, 3, false, false, false, false, 336, 34, false, W::VertexNormalEye},
    {236, 3, false, true, false, true, 336, 34, false, W::VertexNormalEye},
    {240, 0, false, false, false, false, 280, 10, false, W::None},
    {240, 1, false, false, false, false, 324, 31, false, W::FacetColourST},
    {240, 2, false, false, false, false, 324, 31, false, W::FacetColourST},
    {240, 2, false, false, true, false, 324, 31, false, W::FacetColourST},
    {240, 3, false, false, false, false, 340, 40, false, W::FaceNormalSTEye},
    {244, 0, false, false, false, false, 288, 10, false, W::None},
    {244, 1, false, false, false, false, 324, 31, false, W::FacetColourST},
    {244, 1, false, true, false, true, 324, 31, false, W::FacetColourST},
    {244, 2, false, false, false, false, 324, 31, false, W::VertexColourST},
    {244, 2, false, false, true, false, 324, 31, false, W::VertexColourST},
    {244, 3, false, false, false, false, 340, 40, false, W::VertexNormalSTEye},
    {244, 3, false, true, false, true, 340, 40, false, W::VertexNormalSTEye},
    {248, 0, false, false, false, false, 308, 19, false, W::Colour255},
    {248, 2, false, true, true, true, 308, 19, false, W::Colour255},
    {248, 3, true, false, false, true, 308, 19, false, W::Colour255},
    {252, 1, false, false, false, false, 344, 16, false, W::Intensity255},
    {252, 3, true, false, false, true, 344, 16, false, W::Intensity255},
};

class PipePrimitivesTest : public PipeScene {
protected:
    // The tangents of an eye-space triangle whose s and t are linear in x y.
    static std::array<float, 6> tangents(const float p[3][3], float sx, float sy, float tx, float ty);
};

TEST_F(PipePrimitivesTest, EveryFormatByShadingType) {
    project(kW);
    for (const Row& row : kRows) {
        SCOPED_TRACE(testing::Message() << "format " << row.format << " type " << row.type << " cull " << row.cull
                                        << " two-sided " << row.twoSided << " attenuated " << row.attenuated
                                        << " back " << row.back);
        send(576, {row.cull ? 1u : 0u});
        send(608, {row.twoSided ? 1u : 0u});
        // An attenuated point light that adds no colour.
        send(584, {1, bits(0), bits(0), bits(5), bits(0), bits(0), bits(0), bits(1)});
        send(596, {2, 1, row.attenuated ? 1u : 0u});
        ASSERT_EQ(pipeNode.attenuationOn, row.attenuated);
        shading(static_cast<uint32_t>(row.type));

        // Counter-clockwise as seen, or clockwise for a back face.
        const int order[2][3] = {{0, 1, 2}, {0, 2, 1}};
        std::vector<float> vertices;
        for (int k : order[row.back]) {
            const std::vector<float> v = vertexWords(row.format, kCorners[k], row.back);
            vertices.insert(vertices.end(), v.begin(), v.end());
        }
        sendArray(row.format, 3, vertices);

        if (row.setup == 0) {
            EXPECT_TRUE(forwarded().empty());
            continue;
        }
        std::vector<int> expected = {row.setup};
        if (row.flat) expected.insert(expected.begin(), 172);
        ASSERT_EQ(opcodes(), expected);
        const ForwardedMessage& setup = forwarded().back();
        EXPECT_EQ(setup.words.size(), row.words);
        if (row.flat) {
            const ForwardedMessage& flat = forwarded().front();
            ASSERT_EQ(flat.words.size(), 3u);
            for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(value(flat.words[c]), 255 * kLightColour[c]);
        }
        const bool depth = pipe_triangleHasDepth(static_cast<uint16_t>(row.setup));
        for (const SetupVertex& v : setupVertices(setup)) {
            // The corner at this window position.
            int corner = 0;
            float best = 1e9f;
            for (int k = 0; k < 3; ++k) {
                const auto w = window(kCorners[k].p[0], kCorners[k].p[1]);
                const float d = std::fabs(w[0] - v.x) + std::fabs(w[1] - v.y);
                if (d < best) best = d, corner = k;
            }
            ASSERT_LT(best, 0.1f);
            const std::vector<float> words = expectedWords(row, kCorners[corner]);
            ASSERT_EQ(v.planes.size(), words.size() + (depth ? 1 : 0));
            if (depth) {
                EXPECT_NEAR(v.planes[0], 0.5f, 1e-4f);
            }
            for (size_t j = 0; j < words.size(); ++j) {
                EXPECT_NEAR(v.planes[j + (depth ? 1 : 0)], words[j], 2e-3f * std::max(1.0f, std::fabs(words[j])))
                    << "corner " << corner << " word " << j;
            }
        }
        forwarded().clear();
    }
}

TEST_F(PipePrimitivesTest, ShadingModeExtrasAndTangents) {
    send(176, {0x243});
    ASSERT_EQ(opcodes(), (std::vector<int>{176, 720}));
    EXPECT_EQ(forwarded()[0].words, std::vector<uint32_t>{3});
    EXPECT_EQ(forwarded()[1].words, std::vector<uint32_t>{0x240});
    EXPECT_EQ(pipeNode.shadingType, 3);
    EXPECT_TRUE(pipeNode.tangentSwitch);

    std::vector<float> vertices;
    for (const Corner& c : kCorners) {
        const std::vector<float> v = vertexWords(244, c, false);
        vertices.insert(vertices.end(), v.begin(), v.end());
    }
    forwarded().clear();
    sendArray(244, 3, vertices);
    EXPECT_EQ(opcodes(), (std::vector<int>{716, 340}));

    // Mode 3 keeps the switch and sends no extras.
    forwarded().clear();
    send(176, {3});
    ASSERT_EQ(opcodes(), (std::vector<int>{176}));
    EXPECT_TRUE(pipeNode.tangentSwitch);
    EXPECT_EQ(pipeNode.modeExtras, 0x240u);
    forwarded().clear();
    sendArray(244, 3, vertices);
    EXPECT_EQ(opcodes(), (std::vector<int>{716, 340}));
    // Without the switch no tangents; mode 7 is type 3 with extras 4.
    send(176, {7});
    EXPECT_FALSE(pipeNode.tangentSwitch);
    EXPECT_EQ(pipeNode.shadingType, 3);
    forwarded().clear();
    sendArray(244, 3, vertices);
    EXPECT_EQ(opcodes(), (std::vector<int>{340}));
    // 236 polygons never send tangents.
    send(176, {0x43});
    forwarded().clear();
    sendArray(236, 3, std::vector<float>(vertices.begin(), vertices.begin() + 18));
    EXPECT_EQ(opcodes(), (std::vector<int>{336}));
}

std::array<float, 6> PipePrimitivesTest::tangents(const float p[3][3], float sx, float sy, float tx, float ty) {
    float v[3][8] = {};
    for (int i = 0; i < 3; ++i) {
        std::copy(p[i], p[i] + 3, v[i]);
        v[i][6] = sx * p[i][0] + sy * p[i][1];
        v[i][7] = tx * p[i][0] + ty * p[i][1];
    }
    forwarded().clear();
    pipe_sendTangents(&v[0][0], 8);
    std::array<float, 6> out{};
    if (forwarded().size() == 1 && forwarded()[0].words.size() == 6) {
        for (int i = 0; i < 6; ++i) out[i] = std::bit_cast<float>(forwarded()[0].words[i]);
    }
    return out;
}

TEST_F(PipePrimitivesTest, TangentsFollowTheTextureGradientsInThePlane) {
    const float flat[3][3] = {{0, 0, -3}, {4, 1, -3}, {1, 5, -3}};
    const auto t = tangents(flat, 0.5f, 0, 0, 0.25f);
    ASSERT_EQ(opcodes(), std::vector<int>{716});
    const std::array<float, 6> unit = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(t[i], unit[i], 1e-6f) << i;

    // A tilted plane z = 0.5 x - 0.25 y - 3 with oblique gradients.
    float tilted[3][3] = {{0, 0, 0}, {4, 1, 0}, {1, 5, 0}};
    for (auto& p : tilted) p[2] = 0.5f * p[0] - 0.25f * p[1] - 3;
    const float gs[2] = {0.3f, 0.2f}, gt[2] = {-0.1f, 0.4f};
    const auto r = tangents(tilted, gs[0], gs[1], gt[0], gt[1]);
    const float normal[3] = {0.5f, -0.25f, -1};
    for (int k = 0; k < 2; ++k) {
        const float* v = r.data() + 3 * k;
        const float* g = k == 0 ? gs : gt;
        EXPECT_NEAR(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0f, 1e-5f);
        EXPECT_NEAR(v[0] * normal[0] + v[1] * normal[1] + v[2] * normal[2], 0.0f, 1e-5f);  // in the plane
        EXPECT_NEAR(v[0] * g[1] - v[1] * g[0], 0.0f, 1e-5f);                             // along the gradient
        EXPECT_GT(v[0] * g[0] + v[1] * g[1], 0.0f);
    }
}

TEST_F(PipePrimitivesTest, PointsAndPolylines) {
    // A point inside goes out unsnapped; one outside sends nothing.
    sendFloats(200, {1, 2, 0});
    ASSERT_EQ(opcodes(), std::vector<int>{200});
    const auto w = window(1, 2);
    EXPECT_FLOAT_EQ(value(forwarded()[0].words[0]), w[0]);
    EXPECT_FLOAT_EQ(value(forwarded()[0].words[1]), w[1]);
    forwarded().clear();
    sendFloats(200, {11, 0, 0});
    sendFloats(200, {0, 0, -10.5f});
    EXPECT_TRUE(forwarded().empty());

    // Inside to outside ends at the exit; outside to inside starts at the
    // entry; the last end becomes the current point.
    float line[kPipeLineSetupZWords];
    sendFloats(224, {0, 0, 0});
    sendFloats(228, {20, 0, 0});
    ASSERT_EQ(opcodes(), std::vector<int>{228});
    const auto origin = window(0, 0), exit = window(10, 0);
    const float p0[3] = {origin[0], origin[1], 0.5f}, p1[3] = {exit[0], exit[1], 0.5f};
    int n = pipe_setupLine(p0, p1, line);
    EXPECT_EQ(forwarded()[0].words.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(value(forwarded()[0].words[i]), line[i], 1e-3f) << i;
    EXPECT_NEAR(pipeNode.currentPoint[0], exit[0], 1e-3f);

    forwarded().clear();
    sendFloats(228, {0, 5, 0});
    ASSERT_EQ(opcodes(), std::vector<int>{228});
    const auto entry = window(10, 2.5f), end = window(0, 5);
    const float q0[3] = {entry[0], entry[1], 0.5f}, q1[3] = {end[0], end[1], 0.5f};
    n = pipe_setupLine(q0, q1, line);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(value(forwarded()[0].words[i]), line[i], 1e-3f) << i;

    // With the line-depth bit the ends are snapped and go out as LineSetupZ.
    send(124, {2});
    forwarded().clear();
    sendFloats(228, {-5, 5, 2});
    ASSERT_EQ(opcodes(), std::vector<int>{228});
    const auto last = window(-5, 5);
    float z0[3] = {0, 0, 0.5f}, z1[3] = {0, 0, 0.4f};
    ASSERT_TRUE(pipe_snap(end[0], z0[0]) && pipe_snap(end[1], z0[1]));
    ASSERT_TRUE(pipe_snap(last[0], z1[0]) && pipe_snap(last[1], z1[1]));
    // The current point came from the unsnapped mapping.
    std::copy(end.begin(), end.end(), z0);
    n = pipe_setupLineZ(z0, z1, line);
    EXPECT_EQ(forwarded()[0].words.size(), static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_NEAR(value(forwarded()[0].words[i]), line[i], 1e-3f) << i;
    EXPECT_NEAR(pipeNode.currentPoint[0], z1[0], 1e-6f);
    EXPECT_NEAR(pipeNode.currentPoint[1], z1[1], 1e-6f);

    // Fewer than three words draw nothing.
    forwarded().clear();
    sendFloats(200, {1, 2});
    sendFloats(228, {1});
    EXPECT_TRUE(forwarded().empty());
}

TEST_F(PipePrimitivesTest, TheLargestMessagesFitTheWorkBuffers) {
    // As many vertices as a 1024-byte message holds, on a circle that
    // leaves the clip volume, through the paths that add the most words.
    const struct {
        int opcode;
        uint32_t type;
        int words;
    } cases[] = {{232, 3, 3}, {240, 3, 5}, {244, 3, 8}, {236, 2, 6}, {248, 0, 6}};
    send(576, {0});
    send(608, {1});
    for (const auto& c : cases) {
        shading(c.type == 3 ? 0x243 : c.type);
        const int count = 255 / c.words;
        std::vector<float> v;
        for (int i = 0; i < count; ++i) {
            const float a = 2 * static_cast<float>(M_PI) * static_cast<float>(i) / static_cast<float>(count);
            std::vector<float> vertex(static_cast<size_t>(c.words), 0.5f);
            vertex[0] = 12 * std::cos(a);
            vertex[1] = 12 * std::sin(a);
            vertex[2] = 0;
            if (c.opcode == 236 || c.opcode == 244) vertex[3] = vertex[4] = 0, vertex[5] = 1;
            v.insert(v.end(), vertex.begin(), vertex.end());
        }
        sendArray(c.opcode, count, v);
        // Clipped to the square of the view: a fan of at least 4 triangles.
        EXPECT_GE(forwarded().size(), 4u) << c.opcode;
        forwarded().clear();
    }
}

TEST_F(PipePrimitivesTest, RefusedVertexArrays) {
    const std::vector<float> triangle = {0, 0, 0, 5, 0, 0, 0, 5, 0};
    sendArray(232, 3, triangle);
    ASSERT_EQ(forwarded().size(), 1u);
    forwarded().clear();
    const struct {
        int opcode, count, bytes, words;
    } bad[] = {
        {232, 4, 12, 9},   // count x size beyond the message
        {232, 3, 14, 12},  // size no multiple of 4
        {232, 3, 8, 9},    // below the format's words
        {236, 3, 20, 18}, {240, 3, 16, 15}, {244, 3, 28, 24}, {248, 3, 20, 18}, {252, 3, 12, 12},
        {232, 0xffff, 0xfffc, 9},  // huge counts and sizes
        {232, 3, 0, 9},
    };
    for (const auto& b : bad) {
        sendArray(b.opcode, b.count, b.bytes, std::vector<float>(static_cast<size_t>(b.words), 1.0f));
        EXPECT_TRUE(forwarded().empty()) << b.opcode << " " << b.count << " " << b.bytes;
    }
    send(232, {});
    EXPECT_TRUE(forwarded().empty());

    // A degenerate polygon in a lit path is dropped; unlit it only has no
    // area to set up.
    const std::vector<float> line = {0, 0, 0, 1, 1, 0, 2, 2, 0};
    for (uint32_t type : {1u, 2u, 3u}) {
        shading(type);
        sendArray(232, 3, line);
        EXPECT_TRUE(forwarded().empty()) << type;
    }
    // Every mode value gives a type of 0-3.
    send(176, {0xfffffffe});
    EXPECT_EQ(pipeNode.shadingType, 2);
}

}  // namespace
}  // namespace renderertest
