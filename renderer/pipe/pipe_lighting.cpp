// The light table, lighting routines and facing (see pipe_lighting.h).
#include "pipe_lighting.h"

#include "drux_memory.h"
#include "pipe_context.h"
#include "pipe_lanes.h"
#include "pipe_matrix.h"
#include "pipe_power.h"
#include "pipe_sky.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Spare room added beyond the requested index when the table grows: index 0 gives 10 entries,
// index 10 gives 20.
constexpr int kGrowth = 10;
constexpr float kPowerCutOff = 1e-6f;

// Gives up the sample set and marks the entry free, but does not unlink it from a light list.
// pipe_releaseLightTable clears the list heads itself afterwards.
void freeEntry(LightEntry& e) {
    pipe_releaseSkySamples(e.samples);
    e.kind = PIPE_LIGHT_FREE;
}

// out must not overlap u or v, since out[0] is written before u[0] and v[0] are read for the other
// components.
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

// The sums of one vertex while its lights are added in list order.
struct LitSums {
    // sd collects the diffuse part and ss the specular part; they are joined with the ambient
    // product in finish.
    Rgb sd, ss;
};

// The unit vector towards the viewer.
template <bool Perspective>
void viewer(const float* p, float* v) {
    // A parallel view looks along z from everywhere, so the direction is constant. In perspective
    // the eye is at the origin, and the direction to it is the negated position.
    v[0] = 0;
    v[1] = 0;
    v[2] = 1;
    if (Perspective) {
        v[0] = -p[0];
        v[1] = -p[1];
        v[2] = -p[2];
        pipe_normalize(v);
    }
}

// The adding routines are inlined for the reason finish is.
inline __attribute__((always_inline)) void addDirectional(const PipeContext& ctx, const float* n, LitSums& sums) {
    const float e = pipeNode.material[9];
    const float w = pipeNode.directWeight;
    for (const LightEntry* l = ctx.lightLists[0]; l != nullptr; l = l->next) {
        // The weight scales just the direct part. With a weight of 0 the light still adds its sky
        // and ground sums below.
        if (w > 0.0f) {
            sums.sd.add(w * pipe_clampedDot(n, l->direction), l->diffuseProduct);
            // For a directional light, vector holds the half vector, so its highlight needs no
            // viewer direction or position. In the other lists the same field holds the light's
            // position.
            if (pipeNode.specularOn) sums.ss.add(w * pipe_signedPower(pipe_clampedDot(n, l->vector), e), l->specularProduct);
        }
        if (l->samples != nullptr) {
            float sky = 0, ground = 0;
            pipe_skySums(l->samples, n, sky, ground);
            sums.sd.add(sky, l->skyProduct);
            sums.sd.add(ground, l->groundProduct);
        }
    }
}

// The lights of list (1-3: point, beam, cone) at one vertex.
template <bool Perspective>
inline __attribute__((always_inline)) void addLocal(const LightEntry* first, const float* n, const float* p, const float* v, LitSums& sums) {
    const float e = pipeNode.material[9];
    for (const LightEntry* l = first; l != nullptr; l = l->next) {
        float to[3] = {l->vector[0] - p[0], l->vector[1] - p[1], l->vector[2] - p[2]};
        const float length = std::sqrt(to[0] * to[0] + to[1] * to[1] + to[2] * to[2]);
        // A vertex exactly at the light keeps a zero direction instead of being divided by zero.
        // Its d is then 0, so a point light adds nothing there.
        if (length != 0.0f) {
            const float r = 1.0f / length;
            for (float& c : to) c *= r;
        }
        // An attenuation of 0 means no falloff at all, not 1 / length. With length 3 and
        // attenuation 1, t is 0.25.
        const float t = l->attenuation != 0.0f && length != 0.0f ? 1.0f / (length + l->attenuation) : 1.0f;
        const float d = pipe_clampedDot(n, to);
        float q = 1.0f;
        if (l->kind == PIPE_LIGHT_POINT) {
            // A point light behind the surface is skipped with its highlight too. Beam and cone
            // lights go on: their diffuse term is 0, but the specular one is still evaluated.
            if (!(d > 0.0f)) continue;
        } else if (l->kind == PIPE_LIGHT_BEAM) {
            q = pipe_signedPower(pipe_clampedDot(l->direction, to), l->exponent);
        } else {
            const float c = pipe_clampedDot(l->direction, to);
            // Darkness outside the outer cone, full strength inside the inner one, and a linear
            // ramp between them that starts at 0 where c equals cosOuter. It joins full strength
            // without a step when coneFactor is 1 / (cosInner - cosOuter).
            q = c < l->cosOuter ? 0.0f : c <= l->cosInner ? (c - l->cosOuter) * l->coneFactor : 1.0f;
        }
        const float tq = t * q;
        sums.sd.add(tq * d, l->diffuseProduct);
        if (!pipeNode.specularOn) continue;
        // Mirrors the light direction about the normal, which assumes n has unit length. In a
        // parallel view the viewer is (0, 0, 1), so the dot product shrinks to the z component.
        const float reflected[3] = {2 * d * n[0] - to[0], 2 * d * n[1] - to[1], 2 * d * n[2] - to[2]};
        const float power =
            Perspective ? pipe_signedPower(pipe_clampedDot(v, reflected), e) : pipe_signedPower(reflected[2], e);
        sums.ss.add(tq * power, l->specularProduct);
    }
}

// Inlined, so that the sums stay in the registers they were made in
// (written channel by channel and read back as one vector, they would
// wait for their stores).
inline __attribute__((always_inline)) void finish(const LitSums& sums, float* colour) {
    // Ambient is added once per vertex, not per light, before scaling: a sum of 0.5 with an
    // ambient product of 0.1 becomes 0.6 * 255 = 153.
    const float total[3] = {sums.sd.r + sums.ss.r, sums.sd.g + sums.ss.g, sums.sd.b + sums.ss.b};
    for (int c = 0; c < 3; ++c) {
        // Clamped to 0-255 without branches: minss gives 255 < value ? 255 :
        // value and maxss 0 > high ? 0 : high, NaN passing through as the
        // comparisons say (the compiler, left to itself, may branch).
        const float value = (total[c] + pipeNode.ambientProduct[c]) * 255.0f;
        const float high = _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(255.0f), _mm_set_ss(value)));
        colour[c] = _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(0.0f), _mm_set_ss(high)));
    }
}

// The diffuse and specular sums of every switched-on light.
template <bool Perspective>
void light(const float* n, const float* p, float* colour) {
    // Needs a current context and a unit normal. colour is written last, in finish, after n and p
    // have been read for the final time, so it may be the same memory as n.
    const PipeContext& ctx = *pipeNode.current;
    float v[3];
    viewer<Perspective>(p, v);
    LitSums sums;
    addDirectional(ctx, n, sums);
    for (int list = 1; list < 4; ++list) addLocal<Perspective>(ctx.lightLists[list], n, p, v, sums);
    finish(sums, colour);
}

// Four vertices at once in the lanes of a vector, each lane with the same
// operations in the same order as one vertex alone.
Lanes splat(float v) { return Lanes{v, v, v, v}; }
// Both operands are computed for all four lanes and the mask just picks between them. A branch in
// the one-vertex code therefore becomes a selection here.
Lanes select(LaneMask m, Lanes a, Lanes b) { return m ? a : b; }

// intPower and signedPower lane by lane.
inline __attribute__((always_inline)) Lanes signedPowerLanes(Lanes x, float e) {
    const int n = pipe_powerCount(e);
    const Lanes ax = select(x < 0, -x, x);
    Lanes value = ax;
    if (n > 1) {
        Lanes base = ax, result = splat(1.0f);
        LaneMask cut = LaneMask{0, 0, 0, 0};
        // Exponentiation by squaring that leaves the last factor in base. For n = 10, k runs 10,
        // 5, 2: result becomes x^2 at k = 5, base ends as x^8, and the product is x^10.
        for (int k = n; k > 1; k /= 2) {
            if (k % 2 != 0) result *= base;
            base *= base;
            // Once a squaring falls below the cut-off, the lane stays marked and its final value
            // is 0. With n = 2 and x = 0.0009, x^2 is 8.1e-7, so the result is 0.
            cut |= base < kPowerCutOff;
        }
        value = select(cut, splat(0.0f), result * base);
    }
    const Lanes magnitude = select(x < 0, -value, value);
    // Both comparisons fail for zero and for NaN, so either gives 0; a negative x keeps its sign
    // in the result.
    return select(x > 0 || x < 0, magnitude, splat(0.0f));
}

Lanes clampedDotLanes(const Lanes* u, const Lanes* v) {
    const Lanes d = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    return select(d > 0, d, splat(0.0f));
}

// The point lights of list 1 at four vertices (n, p, v component-wise).
template <bool Perspective>
void addPointLanes(const LightEntry* first, const Lanes* n, const Lanes* p, const Lanes* v, Lanes* sd, Lanes* ss) {
    const float e = pipeNode.material[9];
    for (const LightEntry* l = first; l != nullptr; l = l->next) {
        Lanes to[3] = {splat(l->vector[0]) - p[0], splat(l->vector[1]) - p[1], splat(l->vector[2]) - p[2]};
        const Lanes length2 = to[0] * to[0] + to[1] * to[1] + to[2] * to[2];
        const Lanes length = reinterpret_cast<Lanes>(_mm_sqrt_ps(reinterpret_cast<__m128>(length2)));
        const LaneMask some = length != 0;
        // Lanes of zero length divide by 1 instead, and the selection below leaves their direction
        // at zero, as the one-vertex code does.
        const Lanes r = splat(1.0f) / select(some, length, splat(1.0f));
        for (Lanes& c : to) c = select(some, c * r, c);
        const Lanes t = l->attenuation != 0.0f ? select(some, splat(1.0f) / (length + l->attenuation), splat(1.0f))
                                               : splat(1.0f);
        const Lanes d = clampedDotLanes(n, to);
        // Stands in for the continue of addLocal: a lane facing away from the light keeps its old
        // sums while its neighbours go on.
        const LaneMask lit = d > 0;
        const Lanes tq = t * 1.0f;
        const Lanes f = tq * d;
        for (int c = 0; c < 3; ++c) sd[c] = select(lit, sd[c] + f * l->diffuseProduct[c], sd[c]);
        if (!pipeNode.specularOn) continue;
        Lanes reflected[3];
        for (int c = 0; c < 3; ++c) reflected[c] = 2 * d * n[c] - to[c];
        const Lanes power = Perspective ? signedPowerLanes(clampedDotLanes(v, reflected), e)
                                        : signedPowerLanes(reflected[2], e);
        const Lanes g = tq * power;
        for (int c = 0; c < 3; ++c) ss[c] = select(lit, ss[c] + g * l->specularProduct[c], ss[c]);
    }
}

// addDirectional for four vertices (n component-wise), for lights without
// sky samples.
void addDirectionalLanes(const PipeContext& ctx, const Lanes* n, Lanes* sd, Lanes* ss) {
    const float e = pipeNode.material[9];
    const float w = pipeNode.directWeight;
    // Leaving here skips no sky light, because the caller has already ruled out lights with sample
    // sets through directionalLanes.
    if (!(w > 0.0f)) return;
    for (const LightEntry* l = ctx.lightLists[0]; l != nullptr; l = l->next) {
        const Lanes direction[3] = {splat(l->direction[0]), splat(l->direction[1]), splat(l->direction[2])};
        const Lanes f = w * clampedDotLanes(n, direction);
        for (int c = 0; c < 3; ++c) sd[c] = sd[c] + f * l->diffuseProduct[c];
        if (!pipeNode.specularOn) continue;
        const Lanes half[3] = {splat(l->vector[0]), splat(l->vector[1]), splat(l->vector[2])};
        const Lanes g = w * signedPowerLanes(clampedDotLanes(n, half), e);
        for (int c = 0; c < 3; ++c) ss[c] = ss[c] + g * l->specularProduct[c];
    }
}

// finish for four vertices at once, lane by lane, into colour component-wise.
void finishedLanes(const Lanes* sd, const Lanes* ss, Lanes* colour) {
    for (int c = 0; c < 3; ++c) {
        const Lanes value = (sd[c] + ss[c] + pipeNode.ambientProduct[c]) * 255.0f;
        // The comparison is written so that a NaN selects value, matching the operand order of
        // minss in finish. Swapping the operands or the test would make the lane and single-vertex
        // colours differ.
        const Lanes high = select(splat(255.0f) < value, splat(255.0f), value);
        colour[c] = select(high < 0.0f, splat(0.0f), high);
    }
}

void finishLanes(const Lanes* sd, const Lanes* ss, float (*colour)[3]) {
    Lanes clamped[3];
    finishedLanes(sd, ss, clamped);
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 4; ++k) colour[k][c] = clamped[c][k];
    }
}

// Whether the lights on are directional ones without sky samples, which
// light four vertices at a time in lanes.
bool directionalLanes(const PipeContext& ctx) {
    // Lights with a position need vertex positions, which this path does not load, and sample sets
    // are summed per normal. With no lights on at all the answer is true, and the colour is the
    // ambient product alone.
    if (ctx.lightLists[1] != nullptr || ctx.lightLists[2] != nullptr || ctx.lightLists[3] != nullptr) return false;
    for (const LightEntry* l = ctx.lightLists[0]; l != nullptr; l = l->next) {
        if (l->samples != nullptr) return false;
    }
    return true;
}

// The four normals at words 3-5 of vertex[0-3], component-wise.
void normalLanes(const float* const* vertex, Lanes* n) {
    // Three words are loaded per vertex, so nothing past word 5 is read even when a vertex is just
    // 24 bytes long. After the transposition r0, r1 and r2 hold the x, y and z components; r3 is
    // unused.
    __m128 r0 = pipe_loadWords<3>(vertex[0] + 3), r1 = pipe_loadWords<3>(vertex[1] + 3);
    __m128 r2 = pipe_loadWords<3>(vertex[2] + 3), r3 = pipe_loadWords<3>(vertex[3] + 3);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    n[0] = r0;
    n[1] = r1;
    n[2] = r2;
}

// pipe_normalize lane by lane.
void normalizeLanes(Lanes* n) {
    const Lanes length2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    const Lanes reciprocal = 1.0f / reinterpret_cast<Lanes>(_mm_sqrt_ps(reinterpret_cast<__m128>(length2)));
    // A zero normal has an infinite reciprocal, but the selection discards that product and keeps
    // the normal at zero.
    for (int c = 0; c < 3; ++c) n[c] = select(length2 != 0.0f, n[c] * reciprocal, n[c]);
}

// The colours of four unit normals under directional lights alone, to
// colour[0-3].
void lightDirectionalFour(const PipeContext& ctx, const Lanes* n, float* const* colour) {
    // The sums must start at zero, because addDirectionalLanes may return without touching them.
    Lanes sd[3] = {}, ss[3] = {}, lit[3];
    addDirectionalLanes(ctx, n, sd, ss);
    finishedLanes(sd, ss, lit);
    __m128 r0 = lit[0], r1 = lit[1], r2 = lit[2], r3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    // Three words are stored per vertex, so the word after the colour keeps its value when colours
    // are written into vertices.
    pipe_storeThree(colour[0], r0);
    pipe_storeThree(colour[1], r1);
    pipe_storeThree(colour[2], r2);
    pipe_storeThree(colour[3], r3);
}

// Lights four vertices (normals already unit) into colours.
template <bool Perspective>
void lightFour(const float* const* vertex, float (*colour)[3]) {
    const PipeContext& ctx = *pipeNode.current;
    LitSums sums[4];
    float view[4][3];
    // Directional lights are added one vertex at a time because they may carry sky samples. They
    // come first so that the sums grow in the same list order as in light; another order could
    // change the rounding.
    for (int k = 0; k < 4; ++k) {
        viewer<Perspective>(vertex[k], view[k]);
        addDirectional(ctx, vertex[k] + 3, sums[k]);
    }
    Lanes n[3], p[3], v[3], sd[3], ss[3];
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 4; ++k) {
            n[c][k] = vertex[k][3 + c];
            p[c][k] = vertex[k][c];
            v[c][k] = view[k][c];
        }
    }
    for (int k = 0; k < 4; ++k) {
        sd[0][k] = sums[k].sd.r, sd[1][k] = sums[k].sd.g, sd[2][k] = sums[k].sd.b;
        ss[0][k] = sums[k].ss.r, ss[1][k] = sums[k].ss.g, ss[2][k] = sums[k].ss.b;
    }
    addPointLanes<Perspective>(ctx.lightLists[1], n, p, v, sd, ss);
    if (ctx.lightLists[2] == nullptr && ctx.lightLists[3] == nullptr) {
        finishLanes(sd, ss, colour);
        return;
    }
    // Beam and cone lights have no lane version, so the sums are unpacked and each vertex is
    // finished by the one-vertex routine.
    for (int k = 0; k < 4; ++k) {
        sums[k].sd = {sd[0][k], sd[1][k], sd[2][k]};
        sums[k].ss = {ss[0][k], ss[1][k], ss[2][k]};
        for (int list = 2; list < 4; ++list) {
            addLocal<Perspective>(ctx.lightLists[list], vertex[k] + 3, vertex[k], view[k], sums[k]);
        }
        finish(sums[k], colour[k]);
    }
}

// The face normal the next polygon uses: computed unless given by 612.
void currentFaceNormal(const float* vertices) {
    // A supplied normal serves one polygon: the flag is set again below, so the next polygon
    // computes its own from its first three vertices.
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
    // Culling takes precedence: when both switches are on, back faces are dropped and never
    // flipped.
    if (pipeNode.cullOn) return !back;
    if (back) {
        // Facets negate the shared face normal, and their callers pass no normals array. Otherwise
        // words 3 to 5 of each vertex are negated in place.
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

// Twenty-four bytes are six words, a position and a normal; three vertices are needed for a face
// normal.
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

// On failure the old table, its links and its lights stay as they were. On growth the entries
// move, so a LightEntry pointer taken before the call must be fetched again.
bool pipe_growLightTable(int index) {
    PipeContext* ctx = pipeNode.current;
    if (ctx == nullptr || index < 0 || index >= kPipeLightLimit) return false;
    if (index < ctx->lightCapacity) return true;
    const int capacity = index + kGrowth;
    auto* table = static_cast<LightEntry*>(druxCalloc(static_cast<size_t>(capacity), sizeof(LightEntry)));
    if (table == nullptr) return false;
    for (int i = 0; i < capacity; ++i) table[i].kind = PIPE_LIGHT_FREE;
    if (ctx->lightTable != nullptr) {
        // The copied entries take over the sample sets, so the old block is freed alone, without
        // releasing them.
        std::memcpy(table, ctx->lightTable, sizeof(LightEntry) * static_cast<size_t>(ctx->lightCapacity));
        // The lists move with their entries.
        auto moved = [&](LightEntry* e) { return e == nullptr ? nullptr : table + (e - ctx->lightTable); };
        // Links still point into the old block and are rebuilt from their index: a link to old
        // entry 4 becomes table + 4. This has to happen before the old block is freed and
        // lightTable is replaced.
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

// Repeating the same state does nothing, which keeps an entry from being linked twice. A light
// goes in at the head of its list, so the latest one switched on is added first. The entry must
// belong to the current context's table.
void pipe_linkLight(LightEntry& e, bool on) {
    PipeContext& ctx = *pipeNode.current;
    if ((e.on != 0) == on) return;
    const int list = pipe_lightList(e.kind);
    if (on) {
        // A kind without a list, such as a free entry, stays off.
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
        // Without a previous entry, e is the head of some list. The heads are searched by address,
        // so unlinking does not depend on e.kind.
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
    // The heads pointed into the table just freed; pipe_resetContext relies on this call to leave
    // the context without lights.
    for (LightEntry*& head : context.lightLists) head = nullptr;
}

// Searches the tables of every context, not just the current one, and counts lights that are
// switched off as well.
bool pipe_ownsSkySamples(const SkySampleSet* set) {
    if (set == nullptr) return false;
    for (const PipeContext* ctx : pipeNode.contexts) {
        if (ctx == nullptr) continue;
        for (int i = 0; i < ctx->lightCapacity; ++i) {
            if (ctx->lightTable[i].samples == set) return true;
        }
    }
    return false;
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
    // The two formulas give opposite normals. For a = (1,0,0), b = (0,0,0), e = (0,1,0) the first
    // branch yields (0,0,1) and the other (0,0,-1). The result is not normalized, and collinear
    // points give zero.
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
        // In perspective the sign depends on the vertex as well: f = (0,0,1) at p = (0,0,-5) gives
        // 5 and counts as facing the viewer. Just the sign matters, so f need not have unit
        // length.
        return -(f[0] * p[0] + f[1] * p[1] + f[2] * p[2]) < 0.0f;
    }
    return f[2] < 0.0f;
}

bool pipe_lightFacet(const float* vertices, float* colour) {
    if (pipeNode.vertexCount < 3) return false;
    currentFaceNormal(vertices);
    // A triangle without area has no direction to light, so the facet is rejected. Normalizing
    // before the flip is enough, since negation keeps the length.
    if (pipe_normalize(pipeNode.faceNormal) == 0.0f) return false;
    if (!cullOrFlip(vertices, nullptr, true)) return false;
    // One colour is computed for the whole facet, at the position of its first vertex.
    pipe_lightPoint(pipeNode.faceNormal, vertices, colour);
    return true;
}

bool pipe_lightVertices(float* vertices) {
    if (!verticesHoldNormals()) return false;
    if (pipeNode.cullOn || pipeNode.twoSidedOn) {
        currentFaceNormal(vertices);
        // Flipping comes before lighting, because lighting overwrites the normals with colours.
        if (!cullOrFlip(vertices, vertices, false)) return false;
    }
    pipe_lightInPlace(vertices, pipeNode.vertexSize / 4, pipeNode.vertexCount);
    return true;
}

void pipe_lightInPlace(float* vertices, int stride, int count) {
    const PipeContext& ctx = *pipeNode.current;
    int i = 0;
    // Works in blocks of four while the lights allow it; of 10 vertices, 8 go through here and 2
    // are left. Otherwise i stays 0 and the whole array takes the path below.
    for (const bool lanes = directionalLanes(ctx); lanes && i + 4 <= count; i += 4) {
        float* four[4] = {vertices + i * stride, vertices + (i + 1) * stride, vertices + (i + 2) * stride,
                          vertices + (i + 3) * stride};
        // The colours replace the normals in words 3 to 5. All four normals are loaded before the
        // first colour is stored.
        float* const lit[4] = {four[0] + 3, four[1] + 3, four[2] + 3, four[3] + 3};
        Lanes n[3];
        normalLanes(four, n);
        normalizeLanes(n);
        lightDirectionalFour(ctx, n, lit);
    }
    float* rest = vertices + i * stride;
    // pipe_lightEach expects unit normals, so the remaining ones are normalized here first.
    for (int j = 0; j < count - i; ++j) pipe_normalize(rest + j * stride + 3);
    pipe_lightEach(rest, stride, count - i, rest + 3, stride);
}

void pipe_lightEach(const float* vertices, int stride, int count, float* colours, int colourStride) {
    const bool perspective = pipeNode.lighting != PIPE_LIGHTING_PARALLEL;
    const PipeContext& ctx = *pipeNode.current;
    int i = 0;
    // Without point, beam or cone lights the lanes would only carry the
    // directional sums across; each vertex alone gives the same colour
    // without the trip.
    if (ctx.lightLists[1] == nullptr && ctx.lightLists[2] == nullptr && ctx.lightLists[3] == nullptr) {
        for (; i < count; ++i) {
            const float* v = vertices + i * stride;
            float* colour = colours + i * colourStride;
            if (perspective) {
                light<true>(v + 3, v, colour);
            } else {
                light<false>(v + 3, v, colour);
            }
        }
        return;
    }
    for (; i + 4 <= count; i += 4) {
        const float* four[4] = {vertices + i * stride, vertices + (i + 1) * stride, vertices + (i + 2) * stride,
                                vertices + (i + 3) * stride};
        // Colours are gathered here and copied out when the whole block is done, because colours
        // may point at the normals of these same vertices.
        float lit[4][3];
        if (perspective) {
            lightFour<true>(four, lit);
        } else {
            lightFour<false>(four, lit);
        }
        for (int k = 0; k < 4; ++k) std::copy(lit[k], lit[k] + 3, colours + (i + k) * colourStride);
    }
    for (; i < count; ++i) {
        const float* v = vertices + i * stride;
        float lit[3];
        pipe_lightPoint(v + 3, v, lit);
        std::copy(lit, lit + 3, colours + i * colourStride);
    }
}

bool pipe_cullOrFlipFacet(const float* vertices) {
    if (pipeNode.vertexCount < 3) return false;
    // Uses up a supplied face normal like the lighting routines do, and leaves the normal in
    // pipeNode.faceNormal, possibly negated but not normalized.
    currentFaceNormal(vertices);
    return cullOrFlip(vertices, nullptr, true);
}

bool pipe_cullOrFlipVertices(float* vertices) {
    if (!verticesHoldNormals()) return false;
    currentFaceNormal(vertices);
    return cullOrFlip(vertices, vertices, false);
}

// The lighting loops read these stored products, not the colours, so this has to run again after a
// change to the material, the ambient light or a light's colour.
void pipe_updateLightProducts() {
    const float* m = pipeNode.material;
    multiply3(m, pipeNode.ambient, pipeNode.ambientProduct);
    PipeContext* ctx = pipeNode.current;
    if (ctx == nullptr) return;
    // Covers the current context alone; tables of other contexts keep their products. Lights that
    // are off are updated too, so they can be switched on later without another pass.
    for (int i = 0; i < ctx->lightCapacity; ++i) {
        LightEntry& e = ctx->lightTable[i];
        if (e.kind == PIPE_LIGHT_FREE) continue;
        multiply3(e.colour, m + 3, e.diffuseProduct);
        multiply3(e.colour, m + 6, e.specularProduct);
        // Sky and ground products are read just for lights with samples, so the others can do
        // without them.
        if (e.samples != nullptr) {
            multiply3(e.ground, m + 3, e.groundProduct);
            multiply3(e.sky, m + 3, e.skyProduct);
        }
    }
}
