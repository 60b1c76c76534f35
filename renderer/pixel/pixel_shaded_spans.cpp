// The shaded spans of triangle modes 14 and 15: the trapezoid walk over
// the perspective-divided planes of normal, texture coordinates and
// eye-space position, and at each pixel the depth test, the diffuse
// texture with its alpha test, the bump texture, the light lists with
// specular terms, shadows and sky sums, the depth cue and blending.
#include "pixel_frame.h"
#include "pixel_samplers.h"
#include "pixel_shading.h"
#include "pixel_state.h"

#include "art_glue.h"
#include "node_link.h"
#include "pipe_context.h"
#include "pipe_lighting.h"
#include "pipe_power.h"
#include "pipe_sky.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kMaxPlanes = 10;
// Set-up words beyond this magnitude cannot come from a clipped triangle
// on a 16-bit screen; such a message draws nothing.
constexpr float kWordLimit = 65536.0f;
constexpr uint32_t kDiffuseBits = SHADE_DIFFUSE_NEAREST | SHADE_DIFFUSE_FILTERED;
constexpr uint32_t kBumpBits = SHADE_BUMP_NEAREST | SHADE_BUMP_FILTERED;
// Texel alphas above the threshold fail the alpha test.
constexpr float kMipAlphaThreshold = 129.0f;

// One texture role of a triangle: its binding (null: untextured) and
// sampler.
struct TextureRole {
    TextureBinding* binding = nullptr;
    Sampler sampler = nullptr;
};

struct ShadedTriangle {
    int planes;
    int normal, position, inverseW;  // first plane of each
    float a[kMaxPlanes], b[kMaxPlanes];
    float value[kMaxPlanes];
    uint32_t flags;
    bool perspective;
    bool noColour;  // the shadow-pass flag: depth only
    bool inMap;     // the depth buffer is a shadow map
    float blend;
    // Mode 15's textures: s and t planes, the roles in use, the mip
    // estimate's previous coordinates and the alpha threshold.
    int texture;    // first plane (s), or -1
    TextureRole diffuse, bump;
    bool mip;
    float previousS, previousT;
    float alphaThreshold;
};

// The role's binding when the flags ask for it and it can be sampled.
TextureRole roleFor(uint32_t flags, uint32_t bits, TextureBinding* binding, Sampler sampler) {
    TextureRole role;
    if ((flags & bits) != 0 && binding_usable(binding)) {
        role.binding = binding;
        role.sampler = sampler;
    }
    return role;
}

// Samples a role at (s, t) with mip estimate d into out (0-255 floats):
// a routine binding gets the pixel's record, an image binding its sampler.
void sampleRole(const TextureRole& role, float s, float t, float d, int x, int k, float z, float q, int32_t flags,
                float* out) {
    for (int c = 0; c < 4; ++c) out[c] = 0.0f;
    if (role.binding->routine != nullptr) {
        TextureSample sample;
        std::memcpy(sample.origin, drawingState.textureOrigin, sizeof sample.origin);
        sample.flags = flags;
        sample.column = static_cast<float>(x);
        sample.row = static_cast<float>(k * nodeLink.nodeCount + nodeLink.nodeNumber);
        sample.depth = z;
        sample.invW = q != 0.0f ? 1.0f / q : 0.0f;
        sample.s = s;
        sample.t = t;
        role.binding->routine(out, &sample);
        return;
    }
    SamplePosition at;
    at.u = texture_prepare(s);
    at.v = texture_prepare(t);
    at.d = d;
    role.sampler(out, role.binding, at);
}

void cross(const float* a, const float* b, float* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float wordAt(const uint32_t* w, int i) {
    float f;
    std::memcpy(&f, &w[i], 4);
    return f;
}

float dot(const float* u, const float* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

void unit(float* v) {
    const float length = std::sqrt(dot(v, v));
    if (length > 0.0f) {
        const float inverse = 1.0f / length;
        for (int c = 0; c < 3; ++c) v[c] *= inverse;
    }
}

void addScaled(float* sum, const float* term, float scale) {
    for (int c = 0; c < 3; ++c) sum[c] += term[c] * scale;
}

// The diffuse term of a light: its colour times the textured diffuse
// colour cd, or (cd null) its diffuse product.
const float* diffuseTerm(const PixelLight& l, const float* cd, float* term) {
    if (cd == nullptr) return l.diffuseProduct;
    for (int c = 0; c < 3; ++c) term[c] = l.colour[c] * cd[c];
    return term;
}

// The light lists summed at point p with unit normal n and reflected view
// vector r into sum; cd is the textured diffuse colour or null.
void sumLights(const ShadedTriangle& t, const float* p, const float* n, const float* r, const float* cd,
               float* sum) {
    float term[3];
    PixelContext* ctx = pixel_context();
    const float exponent = pixelShading.material[9];
    const bool specular = pixelShading.specularOn;
    const bool shadows = (t.flags & SHADE_SHADOWS) != 0;
    const float directWeight = pipeNode.directWeight;
    for (const PixelLight* l = pixel_lightList(ctx, 0); l != nullptr; l = l->next) {
        const float f = shadows && (t.flags & static_cast<uint32_t>(l->shadowFlag)) != 0 ? pixel_shadowFactor(*l, p) : 1.0f;
        const float c = dot(l->direction, n) * directWeight;
        if (c > 0.0f) {
            addScaled(sum, diffuseTerm(*l, cd, term), c * f);
            const float s = directWeight * dot(r, l->direction);
            if (specular && s > 0.0f) addScaled(sum, l->specularProduct, pipe_intPower(s, exponent) * f);
        }
        if (l->samples != nullptr) {
            float sky = 0.0f, ground = 0.0f;
            pipe_skySums(l->samples, n, sky, ground);
            addScaled(sum, l->groundProduct, ground);
            addScaled(sum, l->skyProduct, sky);
        }
    }
    for (int list = 1; list < 4; ++list) {
        for (const PixelLight* l = pixel_lightList(ctx, list); l != nullptr; l = l->next) {
            float v[3] = {l->position[0] - p[0], l->position[1] - p[1], l->position[2] - p[2]};
            const float d = std::sqrt(dot(v, v));
            if (!(d > 0.0f)) continue;
            for (float& x : v) x /= d;
            const float a = l->attenuation != 0.0f ? 1.0f / (l->attenuation + d) : 1.0f;
            float g = 1.0f;
            if (l->kind == PIXEL_LIGHT_BEAM) {
                const float h = dot(v, l->direction);
                if (!(h > 0.0f)) continue;
                g = pipe_intPower(h, l->beamExponent);
            } else if (l->kind == PIXEL_LIGHT_CONE) {
                const float h = dot(v, l->direction);
                g = h <= l->cosOuter ? 0.0f : h <= l->cosInner ? (h - l->cosOuter) * l->coneFactor : 1.0f;
                if (g == 0.0f) continue;
            }
            const float c = dot(v, n);
            if (!(c > 0.0f)) continue;
            const float f = shadows && (t.flags & static_cast<uint32_t>(l->shadowFlag)) != 0 ? pixel_shadowFactor(*l, p) : 1.0f;
            addScaled(sum, diffuseTerm(*l, cd, term), g * c * a * f);
            const float s = dot(r, v);
            if (specular && s > 0.0f) addScaled(sum, l->specularProduct, pipe_intPower(s, exponent) * g * a * f);
        }
    }
}

uint32_t channelByte(float c) {
    const float rounded = std::trunc(c + 0.5f);
    if (!(rounded >= 0.0f)) return 0;
    return rounded > 255.0f ? 255u : static_cast<uint32_t>(rounded);
}

// The colour of one pixel from the planes' values at it (0-255 floats);
// false when the diffuse texel fails the alpha test.
bool shadePixel(ShadedTriangle& t, const float* v, float q, const float* p, float e, int x, int k, float z,
                float* colour) {
    float n[3] = {v[t.normal] * q, v[t.normal + 1] * q, v[t.normal + 2] * q};
    unit(n);
    const float* ambient = pixelShading.ambientTerm;
    float textured[3], texturedAmbient[3];
    const float* cd = nullptr;
    if (t.texture >= 0) {
        const float s = v[t.texture] * q, tt = v[t.texture + 1] * q;
        float d = 0.0f;
        if (t.mip) {
            d = (std::fabs(tt - t.previousT) + std::fabs(s - t.previousS)) * 0.5f;
            t.previousS = s;
            t.previousT = tt;
        }
        if (t.diffuse.binding != nullptr) {
            float texel[4];
            sampleRole(t.diffuse, s, tt, d, x, k, z, q, 0, texel);
            if (drawingState.alphaTest != 0 && texel[3] > t.alphaThreshold) return false;
            const TextureBlend& b = pixel_textureBlend();
            for (int c = 0; c < 3; ++c) {
                texturedAmbient[c] = texel[c] * pixelShading.ambientColour[c] * pixelShading.material[c] * b.k +
                                     pixelShading.ambientTerm[c] * b.keep;
                textured[c] = texel[c] * b.k + pixelShading.coefficients[3 + c] * b.keep;
            }
            ambient = texturedAmbient;
            cd = textured;
        }
        if (t.bump.binding != nullptr) {
            float texel[4];
            sampleRole(t.bump, s, tt, d, x, k, z, q, kSampleBump, texel);
            const float du = texel[0] / 256.0f - 0.5f, dv = texel[1] / 256.0f - 0.5f;
            const float scale = pixel_textureBlend().bumpScale;
            float sn[3], tn[3];
            cross(pixelShading.bumpS, n, sn);
            cross(pixelShading.bumpT, n, tn);
            for (int c = 0; c < 3; ++c) n[c] += scale * (du * sn[c] - dv * tn[c]);
            unit(n);
        }
    }
    float r[3];
    if (t.perspective) {
        float view[3] = {p[0], p[1], p[2]};
        unit(view);
        const float nv = 2.0f * dot(n, view);
        for (int c = 0; c < 3; ++c) r[c] = view[c] - nv * n[c];
    } else {
        r[0] = 2.0f * n[2] * n[0];
        r[1] = 2.0f * n[2] * n[1];
        r[2] = 2.0f * n[2] * n[2] - 1.0f;
    }
    unit(r);
    if ((t.flags & SHADE_LIGHTING) != 0) {
        for (int c = 0; c < 3; ++c) colour[c] = ambient[c];
        sumLights(t, p, n, r, cd, colour);
    } else {
        for (int c = 0; c < 3; ++c) colour[c] = cd != nullptr ? cd[c] : pixelShading.coefficients[3 + c];
    }
    if ((t.flags & SHADE_DEPTH_CUE) != 0) {
        // Near depth, far depth, near value, far value, colour, slope.
        const float* cue = pixel_context()->depthCue;
        const float value = e <= cue[0] ? cue[2] : e < cue[1] ? cue[2] + (e - cue[0]) * cue[7] : cue[3];
        for (int c = 0; c < 3; ++c) colour[c] = cue[4 + c] * value * 255.0f + colour[c] * (1.0f - value);
    }
    return true;
}

float* depthRow(int k) {
    const FrameStore& f = frameStore;
    if (f.depth == nullptr) return nullptr;
    return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(f.depth) + f.depthNodeOffset +
                                    static_cast<int64_t>(k) * f.depthStride);
}

// One row: pixels xr down to xl (cut to the frame store and, in the
// shadow pass, to the map), plane values v at xr.
void drawRow(ShadedTriangle& t, int k, int xl, int xr, float xs) {
    const FrameStore& f = frameStore;
    int last = f.lastColumn;
    if (t.inMap) last = last < pixelShading.passSize - 1 ? last : pixelShading.passSize - 1;
    const int right = xr < last ? xr : last;
    const int left = xl > 0 ? xl : 0;
    if (right < left) return;
    float v[kMaxPlanes];
    for (int i = 0; i < t.planes; ++i) v[i] = t.value[i] - (xs - static_cast<float>(right)) * t.a[i];
    if (t.mip) {
        // The estimate starts from the column right of the row's first pixel.
        const float q = 1.0f / (v[t.inverseW] + t.a[t.inverseW]);
        t.previousS = (v[t.texture] + t.a[t.texture]) * q;
        t.previousT = (v[t.texture + 1] + t.a[t.texture + 1]) * q;
    }
    uint32_t* row = t.noColour ? nullptr : frameRow(k);
    float* depth = depthRow(k);
    const bool writeDepth = (t.flags & SHADE_NO_DEPTH_WRITE) == 0;
    const bool single = f.rowBytes == 0;
    const bool output = nodeLink.hostOutput != 0 && row != nullptr;
    const int screenRow = k * nodeLink.nodeCount + nodeLink.nodeNumber;
    bool wrote = false;
    auto pixelAt = [&](int x) {
        const float q = 1.0f / v[t.inverseW];
        const float p[3] = {v[t.position] * q, v[t.position + 1] * q, v[t.position + 2] * q};
        const float e = -p[2];
        const float z = pixelShading.eyeDepth ? e : v[0];
        // A point at infinity or not a number is never drawn nor stored.
        if (!std::isfinite(z) || !std::isfinite(q)) return;
        if (depth != nullptr && z > depth[x]) return;
        if (!t.noColour) {
            if (row == nullptr) return;
            float colour[3];
            if (!shadePixel(t, v, q, p, e, x, k, z, colour)) return;
            const uint32_t old = row[x];
            uint32_t pixel = 0;
            for (int c = 0; c < 3; ++c) {
                float channel = colour[c];
                if (t.blend != 0.0f) {
                    channel = static_cast<float>((old >> (8 * c)) & 0xFF) * t.blend + channel * (1.0f - t.blend);
                }
                pixel |= channelByte(channel) << (8 * c);
            }
            if (t.blend != 0.0f) pixel |= old & 0xFF000000u;
            row[x] = pixel;
            wrote = true;
            if (single && output) art_putPixel(f.frameNumber, x, screenRow, pixel);
        }
        if (depth != nullptr && writeDepth) depth[x] = z;
    };
    for (int x = right; x >= left; --x) {
        pixelAt(x);
        for (int i = 0; i < t.planes; ++i) v[i] -= t.a[i];
    }
    if (wrote && output && !single) art_putRow(f.frameNumber, left, screenRow, right - left + 1, row + left);
}

// Rows first down to end with the edges R and L and their slopes; the
// plane values advance by b each row.
void walkPart(ShadedTriangle& t, float R, float L, float slopeR, float slopeL, int first, int end, float dy,
              float xs) {
    const int lastRow = t.inMap && pixelShading.passSize - 1 < frameStore.lastRow ? pixelShading.passSize - 1
                                                                                      : frameStore.lastRow;
    for (int k = first; k >= end; --k) {
        const float fr = R - dy * slopeR + 0.5f, fl = L - dy * slopeL + 0.5f;
        if (fr > -kWordLimit && fr < kWordLimit && fl > -kWordLimit && fl < kWordLimit) {
            const int xr = static_cast<int>(fr), xl = static_cast<int>(fl);
            const auto count = static_cast<int16_t>(xr - xl + 1);
            if (count > 0 && k >= 0 && k <= lastRow) drawRow(t, k, xl, xr, xs);
        }
        for (int i = 0; i < t.planes; ++i) t.value[i] -= t.b[i];
        dy += 1.0f;
    }
}

}  // namespace

void pixel_shadedTriangle(NodeMessage* message) {
    pixel_shadeTriangle(message->words, message->wordCount, message->opcode == 340);
}

void pixel_shadeTriangle(const uint32_t* w, int wordCount, bool mode15) {
    ShadedTriangle t{};
    t.planes = mode15 ? 10 : 8;
    t.normal = 1;
    t.position = mode15 ? 6 : 4;
    t.inverseW = t.planes - 1;
    if (wordCount < 10 + 3 * t.planes) return;
    float s[10];
    for (int i = 0; i < 10; ++i) {
        s[i] = wordAt(w, i);
        if (!(s[i] > -kWordLimit && s[i] < kWordLimit)) return;
    }
    const FrameStore& f = frameStore;
    t.flags = mode15 ? pixelShading.flags15 : pixelShading.flags14;
    t.noColour = (t.flags & SHADE_SHADOW_PASS) != 0;
    t.inMap = pixelShading.passActive;
    if (!t.noColour && f.frame == nullptr) return;
    t.perspective = pipeNode.current == nullptr || pipeNode.current->projectionKind != PIPE_PROJECTION_PARALLEL;
    t.blend = drawingState.blending ? drawingState.blend : 0.0f;
    t.texture = mode15 && (t.flags & kShadeTextureBits) != 0 ? 4 : -1;
    if (t.texture >= 0) {
        t.diffuse = roleFor(t.flags, kDiffuseBits, pixel_diffuseBinding(), sampler_diffuseFor(t.flags));
        t.bump = roleFor(t.flags, kBumpBits, pixel_bumpBinding(), sampler_bumpFor(t.flags));
        t.mip = (t.flags & SHADE_MIP_MAPS) != 0;
    }
    t.alphaThreshold = t.mip ? kMipAlphaThreshold : 0.0f;
    const float R = s[0] - 1.0f, L = s[0];
    const int k0 = s[3] - 0.5f >= 0.0f ? static_cast<int>(s[3] - 0.5f) : -1;
    const int kB = static_cast<int>(s[4] + 0.5f);
    const float dy = s[3] - 0.5f - static_cast<float>(k0);
    const float xs = std::trunc(s[0] + 0.5f);
    const float X = xs + 0.5f, Y = static_cast<float>(k0) + 0.5f;
    for (int i = 0; i < t.planes; ++i) {
        t.a[i] = wordAt(w, 10 + 3 * i);
        t.b[i] = wordAt(w, 11 + 3 * i);
        t.value[i] = wordAt(w, 12 + 3 * i) + t.a[i] * X + t.b[i] * Y + t.b[i] * 0.0f;
    }
    walkPart(t, R, L, s[6], s[7], k0, kB, dy, xs);
    const int k1 = kB - 1;
    walkPart(t, s[1], s[2], s[8], s[9], k1, static_cast<int>(s[5] + 0.5f), s[4] - static_cast<float>(k1) - 0.5f, xs);
}
