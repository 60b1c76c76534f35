// The shaded spans of triangle mode 14: a lit sphere (a point light and a
// directional light with specular terms, ambient light, depth cue on and
// off, a shadowed light) against a double-precision reference of the
// perspective-correct interpolation and the lighting formulas written
// here; the shadow pass writing eye distances into a map smaller than the
// window; blending and the lighting switch.
#include "pixel_shading_fixture.h"

#include "art_glue.h"
#include "node_link.h"
#include "pipe_context.h"
#include "pixel_state.h"
#include "pixel_frame.h"
#include "pixel_node.h"
#include "pixel_shading.h"
#include "pixel_triangles.h"
#include "board_message.h"
#include "gl_phong.h"
#include "shaded_sphere.h"

#include "vennadok.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace renderertest {
namespace {

using Vertex = SphereVertex;

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// v must have a non-zero length, since that length is the divisor.
Vec unit(const Vec& v) {
    const double l = std::sqrt(dot(v, v));
    return {v[0] / l, v[1] / l, v[2] / l};
}

constexpr int kSize = 128;
// Marks a pixel that no span has touched. A shaded pixel over this fill is expected to have a top
// byte of 0, so 0xAB there cannot be mistaken for a colour.
constexpr uint32_t kUnwritten = 0xAB000000u;

// A light as shade() reads it, in eye space. For kind 1 the vector is a unit direction from the
// surface towards the light; for kind 2 it is a position, and the direction is worked out per
// point.
struct ReferenceLight {
    int kind;  // 1 or 2
    Vec vector;  // direction D or position
    Vec colour;
    // Read for kind 2 only: the light fades as 1 / (k + distance), and 0 switches the fading off.
    // With k = 0.05 and a distance of 1.95 the factor is 0.5.
    double k;
    // Known to the reference alone: useScene() does not send it, so a test that sets it must also
    // put the light in shadow by its own messages.
    bool shadowedOut;  // its shadow factor is 0
};

struct Scene {
    Vec ambientColour{0.3, 0.35, 0.4};
    double ka = 0.2, kd = 0.6, ks = 0.5;
    int exponent = 16;
    std::vector<ReferenceLight> lights;
    bool depthCue = false;
    // Start and end distance, the mix value at each of them, then the cue colour. Halfway, at
    // distance 5.3, the mix is 0 + 0.7 x 0.8 / 1.4 = 0.4.
    float cue[7] = {4.6f, 6.0f, 0.0f, 0.8f, 0.2f, 0.4f, 0.6f};
};

// Front faces of a sphere of radius 1.5 at (0.2, -0.1, -5).
std::vector<SphereTriangle> sphere() { return sphere_frontFaces({0.2, -0.1, -5.0}, 1.5, 24, 48, kSize); }

// Barycentric weights of window point (x, y).
std::array<double, 3> weights(const SphereTriangle& t, double x, double y) {
    const auto& [a, b, c] = t;
    // Twice the signed area of the triangle, so it must not be 0. Its sign cancels in the
    // quotients: inside points get three positive weights for either winding, and a point beyond
    // an edge gets a negative one.
    const double d = (b.wy - c.wy) * (a.wx - c.wx) + (c.wx - b.wx) * (a.wy - c.wy);
    const double l0 = ((b.wy - c.wy) * (x - c.wx) + (c.wx - b.wx) * (y - c.wy)) / d;
    const double l1 = ((c.wy - a.wy) * (x - c.wx) + (a.wx - c.wx) * (y - c.wy)) / d;
    return {l0, l1, 1 - l0 - l1};
}

struct Interpolated {
    Vec p, n;
    double z;
};

// Attributes divided by w are linear in the window, the attributes themselves are not. So p / w
// and 1 / w are summed with the window weights and then divided. Halfway between values 0 and 1
// with w = 1 and w = 3 this gives (0.5 / 3) / (0.5 + 0.5 / 3) = 0.25, not 0.5. Window depth is
// already linear and takes the plain weights.
Interpolated interpolate(const SphereTriangle& t, double x, double y) {
    const auto l = weights(t, x, y);
    double inverseW = 0, z = 0;
    Vec pw{}, nw{};
    for (int i = 0; i < 3; ++i) {
        inverseW += l[i] / t[i].w;
        z += l[i] * t[i].wz;
        for (int c = 0; c < 3; ++c) {
            pw[c] += l[i] * t[i].p[c] / t[i].w;
            nw[c] += l[i] * t[i].n[c] / t[i].w;
        }
    }
    // The normal skips the division by inverseW because unit() removes any positive scale.
    return {{pw[0] / inverseW, pw[1] / inverseW, pw[2] / inverseW}, unit(nw), z};
}

// The shaded colour (0-255 per channel, before rounding).
Vec shade(const Scene& s, const Interpolated& at) {
    const Vec& p = at.p;
    const Vec& n = at.n;
    // The eye is at the origin, so this points from the eye to the surface. Its mirror image r
    // about the normal can then be compared directly with the direction to the light for the
    // highlight.
    const Vec v = unit(p);
    const double nv = dot(n, v);
    const Vec r = unit({v[0] - 2 * nv * n[0], v[1] - 2 * nv * n[1], v[2] - 2 * nv * n[2]});
    Vec sum;
    for (int c = 0; c < 3; ++c) sum[c] = s.ambientColour[c] * s.ka * 255;
    for (const ReferenceLight& l : s.lights) {
        if (l.shadowedOut) continue;
        Vec to = l.vector;
        double attenuation = 1;
        if (l.kind == 2) {
            to = {l.vector[0] - p[0], l.vector[1] - p[1], l.vector[2] - p[2]};
            // The distance has to be taken before to is normalised, as the attenuation needs it.
            const double d = std::sqrt(dot(to, to));
            to = unit(to);
            attenuation = l.k != 0 ? 1 / (l.k + d) : 1;
        }
        const double c = dot(to, n);
        if (c <= 0 && l.kind == 2) continue;
        if (c > 0) {
            for (int i = 0; i < 3; ++i) sum[i] += c * attenuation * l.colour[i] * s.kd * 255;
        }
        const double rs = dot(r, to);
        // A kind 2 light that gets here already has c > 0, so for both kinds a surface facing away
        // from the light gets no highlight.
        if (rs > 0 && (c > 0 || l.kind == 2)) {
            for (int i = 0; i < 3; ++i) sum[i] += std::pow(rs, s.exponent) * attenuation * l.colour[i] * s.ks * 255;
        }
    }
    if (s.depthCue) {
        // The eye looks along negative z, so the distance is -z.
        const double e = -p[2];
        const double slope = (s.cue[3] - s.cue[2]) / (s.cue[1] - s.cue[0]);
        const double value = e <= s.cue[0] ? s.cue[2] : e < s.cue[1] ? s.cue[2] + (e - s.cue[0]) * slope : s.cue[3];
        // The cue mixes into the unclamped sum. Clamping to 255 first would darken points whose
        // lights add up to more than full intensity.
        for (int c = 0; c < 3; ++c) sum[c] = s.cue[4 + c] * value * 255 + sum[c] * (1 - value);
    }
    return sum;
}

// Rounds half up, then clamps: 139.75 becomes 140, and a sum of 300 becomes 255.
int rounded(double c) { return static_cast<int>(std::clamp(std::trunc(c + 0.5), 0.0, 255.0)); }

class ShadedSpansTest : public ShadingFixture {
protected:
    void SetUp() override {
        ShadingFixture::SetUp();
        send(8, {});
        // The next line dereferences current. A fatal failure in SetUp also keeps the test body
        // from running.
        ASSERT_NE(pipeNode.current, nullptr);
        pipeNode.current->projectionKind = PIPE_PROJECTION_PERSPECTIVE;
        pipeNode.directWeight = 1.0f;
        screen(kSize, kSize, 2.0f);
        std::fill(frameStore.frame, frameStore.frame + kSize * kSize, kUnwritten);
    }

    // Sends the reference scene to the renderer as messages, narrowed to float. The shading flags
    // go last and include lighting and shadows, so a test that wants other flags sends message 720
    // again after this call.
    static void useScene(const Scene& s) {
        pixelFloats(600, {static_cast<float>(s.ambientColour[0]), static_cast<float>(s.ambientColour[1]),
                          static_cast<float>(s.ambientColour[2])});
        const auto ka = static_cast<float>(s.ka), kd = static_cast<float>(s.kd), ks = static_cast<float>(s.ks);
        // Three channels each of ambient, diffuse and specular coefficient, then the exponent. The
        // reference has one coefficient for all channels, hence the repeats.
        pixelFloats(604, {ka, ka, ka, kd, kd, kd, ks, ks, ks, static_cast<float>(s.exponent), 0, 0});
        for (size_t i = 0; i < s.lights.size(); ++i) {
            const ReferenceLight& l = s.lights[i];
            std::vector<uint32_t> w = {static_cast<uint32_t>(i)};
            for (double x : l.vector) w.push_back(bits(static_cast<float>(x)));
            for (double x : l.colour) w.push_back(bits(static_cast<float>(x)));
            if (l.kind == 1) {
                // A kind 1 message carries eight more words after the colour, 15 in total; a kind
                // 2 message ends with k after 8 words.
                for (int extra = 0; extra < 8; ++extra) w.push_back(0);
                pixel(580, w);
            } else {
                w.push_back(bits(static_cast<float>(l.k)));
                pixel(584, w);
            }
        }
        pixel(596, {static_cast<uint32_t>(-1), static_cast<uint32_t>(-1), 1});
        pixelFloats(728, std::vector<float>(s.cue, s.cue + 7));
        pixel(720, {SHADE_LIGHTING | SHADE_SHADOWS | (s.depthCue ? SHADE_DEPTH_CUE : 0u)});
    }

    static void draw(const std::vector<SphereTriangle>& triangles) {
        for (std::vector<uint32_t>& words : sphere_setupMessages(triangles)) pixel(336, words);
    }

    // The triangle whose interior holds (x, y) best.
    static const SphereTriangle* cover(const std::vector<SphereTriangle>& triangles, double x,
                                              double y, double* margin) {
        // The margin is the smallest of the three weights: weights 0.5, 0.3, 0.2 give 0.2, an edge
        // gives 0 and a point outside gives a negative value. The largest margin wins, so a point
        // just off the mesh still gets its nearest fit. The list must not be empty, because
        // callers dereference the result.
        const SphereTriangle* best = nullptr;
        *margin = -1e9;
        for (const auto& t : triangles) {
            const auto l = weights(t, x, y);
            const double m = std::min({l[0], l[1], l[2]});
            if (m > *margin) {
                *margin = m;
                best = &t;
            }
        }
        return best;
    }

    // Compares every written pixel with the reference; gives the count.
    static int compare(const Scene& s, const std::vector<SphereTriangle>& triangles, int tolerance) {
        int compared = 0, missing = 0, inside = 0;
        for (int k = 0; k < kSize; ++k) {
            for (int x = 0; x < kSize; ++x) {
                double margin;
                // Pixels are sampled at their centres, and frame row k is window y from k to k +
                // 1.
                const auto* t = cover(triangles, x + 0.5, k + 0.5, &margin);
                const uint32_t pixel = frameRow(k)[x];
                // Pixels within 0.001 of an edge are not demanded, since float rounding may put
                // them on either side.
                if (margin > 1e-3) ++inside;
                if (pixel == kUnwritten) {
                    if (margin > 1e-3) ++missing;
                    continue;
                }
                // Slightly outside is allowed: the reference then extrapolates from the nearest
                // triangle.
                EXPECT_GT(margin, -0.2) << "a pixel far outside every triangle: " << x << ", " << k;
                const Vec c = shade(s, interpolate(*t, x + 0.5, k + 0.5));
                for (int ch = 0; ch < 3; ++ch) {
                    // Red is in the lowest byte, then green, then blue.
                    const int got = static_cast<int>((pixel >> (8 * ch)) & 0xFF);
                    EXPECT_NEAR(got, rounded(c[ch]), tolerance) << x << ", " << k << " channel " << ch;
                }
                EXPECT_EQ(pixel >> 24, 0u);
                ++compared;
            }
        }
        EXPECT_EQ(missing, 0) << "pixels inside the sphere left unwritten";
        // Guards against a pass with nothing to compare, for instance when the sphere misses the
        // window.
        EXPECT_GT(inside, 1000);
        return compared;
    }
};

TEST_F(ShadedSpansTest, LitSphereAgainstADoublePrecisionReference) {
    Scene s;
    s.lights.push_back({1, unit({0.4, 0.5, 0.77}), {1.0, 0.9, 0.8}, 0, false});
    s.lights.push_back({2, {0.9, 0.7, -3.2}, {0.9, 0.95, 1.0}, 0.05, false});
    const auto triangles = sphere();
    for (bool cue : {false, true}) {
        SCOPED_TRACE(cue ? "depth cue" : "no depth cue");
        s.depthCue = cue;
        useScene(s);
        std::fill(frameStore.frame, frameStore.frame + kSize * kSize, kUnwritten);
        // The second round draws the same depths again, so without this reset the result would
        // hang on how equal depths compare.
        std::fill(frameStore.depth, frameStore.depth + kSize * kSize, 2.0f);
        draw(triangles);
        EXPECT_GT(compare(s, triangles, 2), 1000);
    }
}

TEST_F(ShadedSpansTest, LitSphereAgainstLlvmpipeWithAPhongShader) {
    GlPhong gl(kSize);
    if (!gl.ready()) GTEST_SKIP() << "no OSMesa context with GLSL";
    Scene s;
    s.lights.push_back({2, {0.9, 0.7, -3.2}, {0.9, 0.95, 1.0}, 0.05, false});
    s.lights.push_back({1, unit({-0.5, 0.3, 0.81}), {0.5, 0.4, 0.3}, 0, false});
    useScene(s);
    const auto triangles = sphere();
    draw(triangles);
    // These numbers repeat the defaults of Scene by hand; a change there has to be made here too.
    PhongScene peer{{0.3f, 0.35f, 0.4f}, 0.2f, 0.6f, 0.5f, 16.0f, {}};
    for (const ReferenceLight& l : s.lights) {
        PhongLight p{l.kind, {}, {}, static_cast<float>(l.k)};
        for (int c = 0; c < 3; ++c) {
            p.vector[c] = static_cast<float>(l.vector[c]);
            p.colour[c] = static_cast<float>(l.colour[c]);
        }
        peer.lights.push_back(p);
    }
    gl.useScene(peer, sphere_projection());
    std::vector<float> positions, normals;
    sphere_vertexArrays(triangles, positions, normals);
    gl.draw(positions, normals);
    // Both renderers must have written the pixel; on the GL side a non-zero alpha shows that.
    auto drawn = [&](int x, int k) {
        return frameRow(k)[x] != kUnwritten && (gl.pixel(x, k) >> 24) != 0;
    };
    int compared = 0, close = 0;
    for (int k = 1; k + 1 < kSize; ++k) {
        for (int x = 1; x + 1 < kSize; ++x) {
            // Only pixels whose eight neighbours are also drawn by both count, which keeps
            // differing edge rules out. The loops stay one pixel inside the window so that the
            // neighbours exist.
            bool interior = true;
            for (int dk = -1; dk <= 1; ++dk) {
                for (int dx = -1; dx <= 1; ++dx) interior = interior && drawn(x + dx, k + dk);
            }
            if (!interior) continue;
            ++compared;
            const uint32_t ours = frameRow(k)[x], theirs = gl.pixel(x, k);
            int worst = 0;
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(static_cast<int>((ours >> (8 * c)) & 0xFF) -
                                                 static_cast<int>((theirs >> (8 * c)) & 0xFF)));
            }
            if (worst <= 3) ++close;
        }
    }
    EXPECT_GT(compared, 1000);
    // One pixel in a hundred may differ by more. The division rounds down: 1050 compared pixels
    // need 1039 close ones.
    EXPECT_GE(close, compared * 99 / 100) << close << " of " << compared << " within 3";
}

TEST_F(ShadedSpansTest, AShadowedLightAddsNothingWhereItsFactorIsZero) {
    Scene s;
    s.lights.push_back({1, unit({-0.3, 0.6, 0.74}), {1.0, 1.0, 1.0}, 0, true});
    s.lights.push_back({2, {-2.0, 1.0, -1.0}, {0.8, 0.7, 0.6}, 0.5, false});
    useScene(s);
    // Light 0 gets a map and a matrix that puts every point behind it.
    pixel(688, {0, 4});
    // Ends the pass that 688 opened. The sphere below has to reach the frame, and drawing in a
    // pass writes no colour.
    pixel(692, {});
    pixelFloats(696, std::vector<float>(16, 0.0f));
    pixel(684, {1u | 0u << 16});
    const auto triangles = sphere();
    draw(triangles);
    EXPECT_GT(compare(s, triangles, 2), 1000);
}

TEST_F(ShadedSpansTest, ShadowPassWritesEyeDistancesOnlyInsideTheMap) {
    Scene s;
    s.lights.push_back({2, {0, 0, 0}, {1, 1, 1}, 0, false});
    useScene(s);
    // The 100 is the value that map cells untouched by the pass hold, which the loop below relies
    // on.
    pixelFloats(108, {0.0f, 100.0f});
    pixel(688, {0, 80});
    ASSERT_TRUE(pixelShading.passActive);
    // Must follow useScene(), which sends flags of its own without the shadow pass.
    pixel(720, {SHADE_SHADOW_PASS | SHADE_LIGHTING});
    const auto triangles = sphere();
    draw(triangles);
    const float* map = pixel_lights(pixel_context())[0].shadowMap;
    int written = 0;
    // The map is not a scaled window: cell (x, k) is window pixel (x, k), and drawing beyond 80 is
    // cut off.
    for (int k = 0; k < 80; ++k) {
        for (int x = 0; x < 80; ++x) {
            double margin;
            const auto* t = cover(triangles, x + 0.5, k + 0.5, &margin);
            const float d = map[k * 80 + x];
            if (d == 100.0f) {
                EXPECT_LT(margin, 1e-3) << x << ", " << k;
                continue;
            }
            ++written;
            // The map holds the distance along the view axis, not the window depth: a point at z =
            // -3.5 stores 3.5.
            EXPECT_NEAR(d, -interpolate(*t, x + 0.5, k + 0.5).p[2], 1e-3) << x << ", " << k;
        }
    }
    EXPECT_GT(written, 500);
    for (int i = 0; i < kSize * kSize; ++i) ASSERT_EQ(frameStore.frame[i], kUnwritten) << "no colour in the pass";
    pixel(692, {});
}

TEST_F(ShadedSpansTest, WithoutLightingTheMaterialDiffuseAndWithBlendingTheOldPixel) {
    Scene s;
    useScene(s);
    pixel(720, {0});
    const auto triangles = sphere();
    // 0x64 is 100 in each channel. The top byte 0x55 is there to show that blending keeps the old
    // one.
    std::fill(frameStore.frame, frameStore.frame + kSize * kSize, 0x55646464u);
    pixel_setBlendFactor(0.25f);
    draw(triangles);
    const uint32_t centre = frameRow(kSize / 2 - 4)[kSize / 2 + 6];
    // 100 x 0.25 + 0.6 x 255 x 0.75 = 139.75
    EXPECT_EQ(centre, 0x558c8c8cu);
    // The factor would otherwise carry over into later drawing. The check above is an EXPECT, so
    // this line runs even when it fails.
    pixel_setBlendFactor(0.0f);
}

TEST_F(ShadedSpansTest, WrittenRowsGoToTheHostWhileItsOutputIsOn) {
    Scene s;
    s.lights.push_back({2, {0.9, 0.7, -3.2}, {0.9, 0.95, 1.0}, 0.05, false});
    useScene(s);
    ASSERT_EQ(vennadokTest_openView(0, kSize, kSize), 0);
    artGlue.drawingTarget = zelWindow_viewWindowGet(0);
    int32_t w = 0, h = 0;
    const uint32_t* canvas = vennadokTest_canvas(artGlue.drawingTarget, &w, &h);
    ASSERT_NE(canvas, nullptr);
    const auto triangles = sphere();
    nodeLink.hostOutput = 0;
    draw(triangles);
    for (int i = 0; i < kSize * kSize; ++i) ASSERT_EQ(canvas[i], 0u) << "host output off";
    nodeLink.hostOutput = 1;
    // The first drawing filled the depths although the host saw nothing. The frame needs no reset,
    // as the same colours are written again.
    std::fill(frameStore.depth, frameStore.depth + kSize * kSize, 2.0f);
    draw(triangles);
    int shown = 0;
    for (int k = 0; k < kSize; ++k) {
        for (int x = 0; x < kSize; ++x) {
            const uint32_t pixel = frameRow(k)[x];
            if (pixel == kUnwritten) continue;
            // Only the colour bytes are compared; the canvas may hold its own top byte.
            ASSERT_EQ(canvas[k * kSize + x] & 0xFFFFFFu, pixel & 0xFFFFFFu) << x << ", " << k;
            ++shown;
        }
    }
    EXPECT_GT(shown, 1000);
    artGlue = ArtGlue{};
}

TEST_F(ShadedSpansTest, WithoutADepthBufferTheSpansDrawUntested) {
    Scene s;
    s.lights.push_back({2, {0.9, 0.7, -3.2}, {0.9, 0.95, 1.0}, 0.05, false});
    useScene(s);
    // The result can still match the reference because the front faces of a sphere do not hide one
    // another.
    pixel_releaseBuffers(BUF_DEPTH);
    ASSERT_EQ(frameStore.depth, nullptr);
    const auto triangles = sphere();
    draw(triangles);
    EXPECT_GT(compare(s, triangles, 2), 1000);
}

TEST_F(ShadedSpansTest, Modes14And15ReachTheShadingLayerBySlotAndByTheModeTable) {
    // The shading layer installs its slots after the triangle entry.
    EXPECT_EQ(pixelOpcodeTable[336 / 4], pixel_shadedTriangle);
    EXPECT_EQ(pixelOpcodeTable[340 / 4], pixel_shadedTriangle);
    PixelHandler table[kOpcodeSlots] = {};
    pixel_installHandlers(table);
    EXPECT_EQ(table[336 / 4], pixel_shadedTriangle);
    EXPECT_EQ(table[340 / 4], pixel_shadedTriangle);
    EXPECT_EQ(table[332 / 4], pixel_drawTriangle);
    Scene s;
    s.lights.push_back({1, unit({0.4, 0.5, 0.77}), {1.0, 0.9, 0.8}, 0, false});
    s.lights.push_back({2, {0.9, 0.7, -3.2}, {0.9, 0.95, 1.0}, 0.05, false});
    useScene(s);
    const auto triangles = sphere();
    draw(triangles);
    const std::vector<uint32_t> bySlot(frameStore.frame, frameStore.frame + kSize * kSize);
    // The same set-ups through the mode table's entries of mode 14.
    std::fill(frameStore.frame, frameStore.frame + kSize * kSize, kUnwritten);
    std::fill(frameStore.depth, frameStore.depth + kSize * kSize, 2.0f);
    for (std::vector<uint32_t>& words : sphere_setupMessages(triangles)) {
        NodeMessage m{};
        m.opcode = 336;
        m.wordCount = static_cast<int16_t>(words.size());
        // The message borrows the words, which live until the end of this loop step.
        m.words = words.data();
        pixel_drawTriangle(&m);
    }
    const std::vector<uint32_t> byTable(frameStore.frame, frameStore.frame + kSize * kSize);
    EXPECT_EQ(byTable, bySlot);
    // Two empty frames would also be equal, so this proves that something was drawn.
    EXPECT_GT(std::count_if(bySlot.begin(), bySlot.end(), [](uint32_t p) { return p != kUnwritten; }), 1000);
}

TEST_F(ShadedSpansTest, ShortAndUnusableMessagesDrawNothing) {
    Scene s;
    s.lights.push_back({2, {0, 0, 0}, {1, 1, 1}, 0, false});
    useScene(s);
    std::vector<uint32_t> words(34, 0);
    // 30 words fall short of the 34 that the mode 14 messages below carry.
    pixel(336, std::vector<uint32_t>(words.begin(), words.begin() + 30));
    pixel(340, words);  // mode 15 needs 40 words
    words[3] = bits(1e30f);
    pixel(336, words);
    words[3] = bits(std::nanf(""));
    pixel(336, words);
    for (int i = 0; i < kSize * kSize; ++i) ASSERT_EQ(frameStore.frame[i], kUnwritten);
}

}  // namespace
}  // namespace renderertest
