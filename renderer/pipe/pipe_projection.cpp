// The projection opcodes (620-660): loads and multiplies of P, its stack
// with the projection kind, the perspective, window and orthographic
// matrices, and the lighting routine that follows the kind.
#include "pipe_context.h"
#include "pipe_matrix.h"
#include "pipe_message.h"
#include "pipe_node.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

void setKind(PipeContext& c, int32_t kind) {
    c.projectionKind = kind;
    pipeNode.lighting = kind == PIPE_PROJECTION_PARALLEL ? PIPE_LIGHTING_PARALLEL : PIPE_LIGHTING_PERSPECTIVE;
}

// Loads P from rows of the given matrix and sets the kind.
void loadP(PipeContext& c, const float* p, int32_t kind) {
    std::memcpy(c.P, p, sizeof c.P);
    setKind(c, kind);
}

template <int32_t Kind>
void loadFromMessage() {
    if (PipeContext* c = pipeNode.current) {
        pipeMessage_copyFloats(c->P, 16);
        setKind(*c, Kind);
    }
}

void getProjection() {
    if (PipeContext* c = pipeNode.current) pipeMessage_replyFloats(628, 16, c->P);
}

template <bool Post>
void multiplyP() {
    PipeContext* c = pipeNode.current;
    if (c == nullptr) return;
    float a[16];
    pipe_loadIdentity(a);
    pipeMessage_copyFloats(a, 16);
    if (Post) {
        pipe_postMultiply(c->P, a);
    } else {
        pipe_preMultiply(c->P, a);
    }
}

void popP() {
    PipeContext* c = pipeNode.current;
    if (c == nullptr || c->projectionDepth == 0 || c->projectionKindDepth == 0) return;
    --c->projectionDepth;
    --c->projectionKindDepth;
    std::memcpy(c->P, c->projectionStack[c->projectionDepth], sizeof c->P);
    setKind(*c, c->projectionKindStack[c->projectionKindDepth]);
}

void pushP() {
    PipeContext* c = pipeNode.current;
    if (c == nullptr || c->projectionDepth == kPipeStackDepth || c->projectionKindDepth == kPipeStackDepth) return;
    std::memcpy(c->projectionStack[c->projectionDepth++], c->P, sizeof c->P);
    c->projectionKindStack[c->projectionKindDepth++] = c->projectionKind;
}

// fovy (degrees), aspect, near, far.
void perspective() {
    PipeContext* c = pipeNode.current;
    if (c == nullptr) return;
    const float fovy = pipeMessage_float(0), aspect = pipeMessage_float(1);
    const float n = pipeMessage_float(2), f = pipeMessage_float(3);
    float focal;
    // Up to 90 degrees (and every negative angle, by the bit pattern) the
    // half angle's tangent is well conditioned; above, the quarter angle's.
    if (std::bit_cast<int32_t>(fovy) <= std::bit_cast<int32_t>(90.0f)) {
        focal = 1.0f / std::tan(fovy * 0.008726646f);
    } else {
        const float b = 1.0f / std::tan(fovy * 0.004363323f);
        focal = (b * b - 1.0f) / (2.0f * b);
    }
    const float p[16] = {focal / aspect, 0, 0, 0, 0, focal, 0, 0, 0, 0, -(n + f) / (f - n), -2.0f * n * f / (f - n),
                         0, 0, -1, 0};
    loadP(*c, p, PIPE_PROJECTION_PERSPECTIVE);
}

// l, r, b, t, n, f: the viewing pyramid.
void window() {
    PipeContext* c = pipeNode.current;
    if (c == nullptr) return;
    const float l = pipeMessage_float(0), r = pipeMessage_float(1), b = pipeMessage_float(2);
    const float t = pipeMessage_float(3), n = pipeMessage_float(4), f = pipeMessage_float(5);
    const float p[16] = {2.0f * n / (r - l), 0, (r + l) / (r - l), 0, 0, 2.0f * n / (t - b), (t + b) / (t - b), 0,
                         0, 0, -(f + n) / (f - n), -2.0f * f * n / (f - n), 0, 0, -1, 0};
    loadP(*c, p, PIPE_PROJECTION_PERSPECTIVE);
}

// l, r, b, t and, unless two-dimensional, n, f.
template <bool TwoD>
void ortho() {
    PipeContext* c = pipeNode.current;
    if (c == nullptr) return;
    const float l = pipeMessage_float(0), r = pipeMessage_float(1), b = pipeMessage_float(2);
    const float t = pipeMessage_float(3);
    float p[16] = {2.0f / (r - l), 0, 0, -(r + l) / (r - l), 0, 2.0f / (t - b), 0, -(t + b) / (t - b),
                   0, 0, -1, 0, 0, 0, 0, 1};
    if (!TwoD) {
        const float n = pipeMessage_float(4), f = pipeMessage_float(5);
        p[10] = -2.0f / (f - n);
        p[11] = -(f + n) / (f - n);
    }
    loadP(*c, p, PIPE_PROJECTION_PARALLEL);
}

}  // namespace

void pipe_installProjectionHandlers(PipeHandler* table) {
    table[620 / 4] = loadFromMessage<PIPE_PROJECTION_PARALLEL>;
    table[624 / 4] = loadFromMessage<PIPE_PROJECTION_PERSPECTIVE>;
    table[628 / 4] = getProjection;
    table[632 / 4] = multiplyP<true>;
    table[636 / 4] = multiplyP<false>;
    table[640 / 4] = popP;
    table[644 / 4] = pushP;
    table[648 / 4] = perspective;
    table[652 / 4] = window;
    table[656 / 4] = ortho<false>;
    table[660 / 4] = ortho<true>;
}
