// The light table, lighting routines and facing (see pipe_lighting.h).
#include "pipe_lighting.h"

#include "drux_memory.h"
#include "pipe_context.h"
#include "pipe_matrix.h"
#include "pipe_power.h"
#include "pipe_sky.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kGrowth = 10;

void freeEntry(LightEntry& e) {
    pipe_releaseSkySamples(e.samples);
    e.kind = PIPE_LIGHT_FREE;
}

void cross(const float* u, const float* v, float* out) {
    out[0] = u[1] * v[2] - u[2] * v[1];
    out[1] = u[2] * v[0] - u[0] * v[2];
    out[2] = u[0] * v[1] - u[1] * v[0];
}

void multiply3(const float* a, const float* b, float* out) {
    for (int c = 0; c < 3; ++c) out[c] = a[c] * b[c];
}

// Three channels summed in registers.
struct Rgb {
    float r = 0, g = 0, b = 0;
    void add(float f, const float* v) {
        r += f * v[0];
        g += f * v[1];
        b += f * v[2];
    }
};

// The diffuse and specular sums of every switched-on light.
template <bool Perspective>
void light(const float* n, const float* p, float* colour) {
    const PipeContext& ctx = *pipeNode.current;
    const float e = pipeNode.material[9];
    const bool specular = pipeNode.specularOn;
    Rgb sd, ss;
    float v[3] = {0, 0, 1};
    if (Perspective) {
        v[0] = -p[0];
        v[1] = -p[1];
        v[2] = -p[2];
        pipe_normalize(v);
    }
    const float w = pipeNode.directWeight;
    for (const LightEntry* l = ctx.lightLists[0]; l != nullptr; l = l->next) {
        if (w > 0.0f) {
            sd.add(w * pipe_clampedDot(n, l->direction), l->diffuseProduct);
            if (specular) ss.add(w * pipe_signedPower(pipe_clampedDot(n, l->vector), e), l->specularProduct);
        }
        if (l->samples != nullptr) {
            float sky = 0, ground = 0;
            pipe_skySums(l->samples, n, sky, ground);
            sd.add(sky, l->skyProduct);
            sd.add(ground, l->groundProduct);
        }
    }
    for (int list = 1; list < 4; ++list) {
        for (const LightEntry* l = ctx.lightLists[list]; l != nullptr; l = l->next) {
            float to[3] = {l->vector[0] - p[0], l->vector[1] - p[1], l->vector[2] - p[2]};
            const float length = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
            if (length != 0.0f) {
                const float r = 1.0f / length;
                for (float& c : to) c *= r;
            }
            const float t = l->attenuation != 0.0f && length != 0.0f ? 1.0f / (length + l->attenuation) : 1.0f;
            const float d = pipe_clampedDot(n, to);
            float q = 1.0f;
            if (l->kind == PIPE_LIGHT_POINT) {
                if (!(d > 0.0f)) continue;
            } else if (l->kind == PIPE_LIGHT_BEAM) {
                q = pipe_signedPower(pipe_clampedDot(l->direction, to), l->exponent);
            } else {
                const float c = pipe_clampedDot(l->direction, to);
                q = c < l->cosOuter ? 0.0f : c <= l->cosInner ? (c - l->cosOuter) * l->coneFactor : 1.0f;
            }
            const float tq = t * q;
            sd.add(tq * d, l->diffuseProduct);
            if (!specular) continue;
            const float reflected[3] = {2 * d * n[0] - to[0], 2 * d * n[1] - to[1], 2 * d * n[2] - to[2]};
            const float power = Perspective ? pipe_signedPower(pipe_clampedDot(v, reflected), e)
                                            : pipe_signedPower(reflected[2], e);
            ss.add(tq * power, l->specularProduct);
        }
    }
    const float sums[3] = {sd.r + ss.r, sd.g + ss.g, sd.b + ss.b};
    for (int c = 0; c < 3; ++c) {
        const float value = (sums[c] + pipeNode.ambientProduct[c]) * 255.0f;
        colour[c] = value > 255.0f ? 255.0f : value < 0.0f ? 0.0f : value;
    }
}

// The face normal the next polygon uses: computed unless given by 612.
void currentFaceNormal(const float* vertices) {
    if (pipeNode.faceNormalToCompute) {
        const int stride = pipeNode.vertexSize / 4;
        pipe_faceNormal(vertices, vertices + stride, vertices + 2 * stride, pipeNode.faceNormal);
    }
    pipeNode.faceNormalToCompute = true;
}

// Culls or flips by the face normal; false when culled.
bool cullOrFlip(const float* vertices, float* normals, bool flipFace) {
    if (!pipeNode.cullOn && !pipeNode.twoSidedOn) return true;
    const bool back = pipe_isBackFacing(pipeNode.faceNormal, vertices);
    if (pipeNode.cullOn) return !back;
    if (back) {
        if (flipFace) {
            for (float& c : pipeNode.faceNormal) c = -c;
        } else {
            const int stride = pipeNode.vertexSize / 4;
            for (int i = 0; i < pipeNode.vertexCount; ++i) {
                for (int c = 3; c < 6; ++c) normals[i * stride + c] = -normals[i * stride + c];
            }
        }
    }
    return true;
}

bool verticesHoldNormals() { return pipeNode.vertexCount >= 3 && pipeNode.vertexSize >= 24; }

}  // namespace

int pipe_lightList(int kind) {
    switch (kind) {
        case PIPE_LIGHT_DIRECTIONAL:
            return 0;
        case PIPE_LIGHT_POINT:
            return 1;
        case PIPE_LIGHT_BEAM:
            return 2;
        case PIPE_LIGHT_CONE:
            return 3;
        default:
            return -1;
    }
}

bool pipe_growLightTable(int index) {
    PipeContext* ctx = pipeNode.current;
    if (ctx == nullptr || index < 0 || index >= kPipeLightLimit) return false;
    if (index < ctx->lightCapacity) return true;
    const int capacity = index + kGrowth;
    auto* table = static_cast<LightEntry*>(druxCalloc(static_cast<size_t>(capacity), sizeof(LightEntry)));
    if (table == nullptr) return false;
    for (int i = 0; i < capacity; ++i) table[i].kind = PIPE_LIGHT_FREE;
    if (ctx->lightTable != nullptr) {
        std::memcpy(table, ctx->lightTable, sizeof(LightEntry) * static_cast<size_t>(ctx->lightCapacity));
        // The lists move with their entries.
        auto moved = [&](LightEntry* e) { return e == nullptr ? nullptr : table + (e - ctx->lightTable); };
        for (int i = 0; i < ctx->lightCapacity; ++i) {
            table[i].next = moved(table[i].next);
            table[i].previous = moved(table[i].previous);
        }
        for (LightEntry*& head : ctx->lightLists) head = moved(head);
        druxFree(ctx->lightTable);
    }
    ctx->lightTable = table;
    ctx->lightCapacity = capacity;
    return true;
}

void pipe_linkLight(LightEntry& e, bool on) {
    PipeContext& ctx = *pipeNode.current;
    if ((e.on != 0) == on) return;
    const int list = pipe_lightList(e.kind);
    if (on) {
        if (list < 0) return;
        e.previous = nullptr;
        e.next = ctx.lightLists[list];
        if (e.next != nullptr) e.next->previous = &e;
        ctx.lightLists[list] = &e;
        e.on = 1;
        return;
    }
    if (e.previous != nullptr) {
        e.previous->next = e.next;
    } else {
        for (LightEntry*& head : ctx.lightLists) {
            if (head == &e) head = e.next;
        }
    }
    if (e.next != nullptr) e.next->previous = e.previous;
    e.next = e.previous = nullptr;
    e.on = 0;
}

void pipe_releaseLightTable(PipeContext& context) {
    for (int i = 0; i < context.lightCapacity; ++i) freeEntry(context.lightTable[i]);
    druxFree(context.lightTable);
    context.lightTable = nullptr;
    context.lightCapacity = 0;
    for (LightEntry*& head : context.lightLists) head = nullptr;
}

float pipe_clampedDot(const float* u, const float* v) {
    const float d = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    return d > 0.0f ? d : 0.0f;
}

void pipe_lightParallel(const float* n, const float* p, float* colour) { light<false>(n, p, colour); }
void pipe_lightPerspective(const float* n, const float* p, float* colour) { light<true>(n, p, colour); }

void pipe_lightPoint(const float* n, const float* p, float* colour) {
    if (pipeNode.lighting == PIPE_LIGHTING_PARALLEL) {
        pipe_lightParallel(n, p, colour);
    } else {
        pipe_lightPerspective(n, p, colour);
    }
}

void pipe_faceNormal(const float* a, const float* b, const float* e, float* out) {
    if (pipeNode.secondFaceFormula) {
        const float be[3] = {b[0] - e[0], b[1] - e[1], b[2] - e[2]}, ae[3] = {a[0] - e[0], a[1] - e[1], a[2] - e[2]};
        cross(be, ae, out);
    } else {
        const float eb[3] = {e[0] - b[0], e[1] - b[1], e[2] - b[2]}, ab[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        cross(eb, ab, out);
    }
}

bool pipe_isBackFacing(const float* f, const float* p) {
    if (pipeNode.current != nullptr && pipeNode.current->projectionKind == PIPE_PROJECTION_PERSPECTIVE) {
        return -(f[0] * p[0] + f[1] * p[1] + f[2] * p[2]) < 0.0f;
    }
    return f[2] < 0.0f;
}

bool pipe_lightFacet(const float* vertices, float* colour) {
    if (pipeNode.vertexCount < 3) return false;
    currentFaceNormal(vertices);
    if (pipe_normalize(pipeNode.faceNormal) == 0.0f) return false;
    if (!cullOrFlip(vertices, nullptr, true)) return false;
    pipe_lightPoint(pipeNode.faceNormal, vertices, colour);
    return true;
}

bool pipe_lightVertices(float* vertices) {
    if (!verticesHoldNormals()) return false;
    if (pipeNode.cullOn || pipeNode.twoSidedOn) {
        currentFaceNormal(vertices);
        if (!cullOrFlip(vertices, vertices, false)) return false;
    }
    const int stride = pipeNode.vertexSize / 4;
    for (int i = 0; i < pipeNode.vertexCount; ++i) {
        float* v = vertices + i * stride;
        pipe_normalize(v + 3);
        float colour[3];
        pipe_lightPoint(v + 3, v, colour);
        std::copy(colour, colour + 3, v + 3);
    }
    return true;
}

bool pipe_cullOrFlipFacet(const float* vertices) {
    if (pipeNode.vertexCount < 3) return false;
    currentFaceNormal(vertices);
    return cullOrFlip(vertices, nullptr, true);
}

bool pipe_cullOrFlipVertices(float* vertices) {
    if (!verticesHoldNormals()) return false;
    currentFaceNormal(vertices);
    return cullOrFlip(vertices, vertices, false);
}

void pipe_updateLightProducts() {
    const float* m = pipeNode.material;
    multiply3(m, pipeNode.ambient, pipeNode.ambientProduct);
    PipeContext* ctx = pipeNode.current;
    if (ctx == nullptr) return;
    for (int i = 0; i < ctx->lightCapacity; ++i) {
        LightEntry& e = ctx->lightTable[i];
        if (e.kind == PIPE_LIGHT_FREE) continue;
        multiply3(e.colour, m + 3, e.diffuseProduct);
        multiply3(e.colour, m + 6, e.specularProduct);
        if (e.samples != nullptr) {
            multiply3(e.ground, m + 3, e.groundProduct);
            multiply3(e.sky, m + 3, e.skyProduct);
        }
    }
}
