// The model-view opcodes (384-548, 704): loads, multiplies, the stack, the
// queries, the viewing transforms, translations, scales, rotations and the
// stored modelling values.  Each tells the normal matrix where M's upper
// 3x3 changes.
#include "pipe_context.h"
#include "pipe_matrix.h"
#include "pipe_message.h"
#include "pipe_node.h"
#include "pipe_normal_matrix.h"

#include <cmath>
#include <cstring>

namespace {

// Turns the words of the current message into changes of the current context's M, or sends M and
// its normal matrix out. Handlers take no parameters: they read words through the pipeMessage
// functions and leave M alone when no context is current. New factors go on the right, so the
// operation sent last acts on a point first; preMultiplyM is the exception. Handlers that change
// the upper 3x3 end with updateN(), while plain translations skip it. The store handlers write to
// pipeNode, where the stored handlers pick the values up later.
constexpr float kRadiansPerDegree = 0.017453292f;

float* currentM() { return pipeNode.current != nullptr ? pipeNode.current->M : nullptr; }

// Dereferences the current context unchecked, so call it only after currentM() or the context has
// been tested. Call it once M is final: intermediate matrices need no check.
void updateN() { pipe_modelViewChanged(*pipeNode.current); }

// M := M x A (post) or A x M (pre) with A from the message; words the
// message lacks are those of the identity.
void multiplyByMessage(float* m, bool post) {
    float a[16];
    // The identity has to be in place before the copy, which overwrites only the words present. A
    // 4-word message therefore replaces just the first row of a.
    pipe_loadIdentity(a);
    pipeMessage_copyFloats(a, 16);
    if (post) {
        pipe_postMultiply(m, a);
    } else {
        pipe_preMultiply(m, a);
    }
}

void loadM() {
    if (PipeContext* c = pipeNode.current) {
        // Unlike the multiplies, a short load keeps M's old values: 12 words replace the first
        // three rows and leave the last one.
        pipeMessage_copyFloats(c->M, 16);
        updateN();
    }
}

void getTransform() {
    if (float* m = currentM()) pipeMessage_replyFloats(388, 16, m);
}

void postMultiplyM() {
    if (float* m = currentM()) {
        multiplyByMessage(m, true);
        updateN();
    }
}

void preMultiplyM() {
    if (float* m = currentM()) {
        multiplyByMessage(m, false);
        updateN();
    }
}

void popM() {
    PipeContext* c = pipeNode.current;
    // A pop on an empty stack changes nothing, so the normal matrix is left alone too.
    if (c == nullptr || c->modelViewDepth == 0) return;
    --c->modelViewDepth;
    std::memcpy(c->M, c->modelViewStack[c->modelViewDepth], sizeof c->M);
    // The stack holds only M, so the normal matrix has to be derived again from the restored one.
    updateN();
}

void pushM() {
    PipeContext* c = pipeNode.current;
    // modelViewDepth counts the saved matrices and is also the next free slot; a push onto a full
    // stack is dropped.
    if (c == nullptr || c->modelViewDepth == kPipeStackDepth) return;
    std::memcpy(c->modelViewStack[c->modelViewDepth], c->M, sizeof c->M);
    ++c->modelViewDepth;
}

void getNormalTransform() {
    // The argument is evaluated first, so a due normal matrix is computed even if the reply path
    // is closed and nothing is sent.
    if (PipeContext* c = pipeNode.current) pipeMessage_replyFloats(408, 9, pipe_normalMatrix(*c));
}

// Polar view: distance, azimuth, incidence, twist.
void polarView() {
    float* m = currentM();
    if (m == nullptr) return;
    const float distance = pipeMessage_float(0), azimuth = pipeMessage_float(1);
    const float incidence = pipeMessage_float(2), twist = pipeMessage_float(3);
    // Builds T(0,0,-distance) Rz(-twist) Rx(-incidence) Rz(-azimuth). A point meets these from
    // right to left, azimuth first and distance last, so the calls can't be reordered. The tests
    // for zero merely save the sine and cosine of an identity rotation.
    pipe_loadIdentity(m);
    pipe_translateZ(m, -distance);
    if (twist != 0.0f) pipe_rotateZ(m, -twist);
    if (incidence != 0.0f) pipe_rotateX(m, -incidence);
    if (azimuth != 0.0f) pipe_rotateZ(m, -azimuth);
    updateN();
}

// Axis-swap view: position, then the angles about x, y and z.
void axisSwapView() {
    float* m = currentM();
    if (m == nullptr) return;
    const float x = pipeMessage_float(0), y = pipeMessage_float(1), z = pipeMessage_float(2);
    const float ax = pipeMessage_float(3), ay = pipeMessage_float(4), az = pipeMessage_float(5);
    pipe_loadIdentity(m);
    if (az != 0.0f) pipe_rotateZ(m, az);
    if (ax != 0.0f) pipe_rotateX(m, ax);
    if (ay != 0.0f) pipe_rotateY(m, ay);
    // The upper 3x3 exchanges y and z and negates x; its determinant is 1, so handedness is kept.
    static constexpr float kSwap[16] = {-1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    pipe_postMultiply(m, kSwap);
    pipe_translate(m, -x, -y, -z);
    updateN();
}

// The arguments of both look-at views: eye, reference, twist.  M becomes
// the twist's rotation.
struct LookAt {
    float ex, ey, ez, rx, ry, rz;
};

// Overwrites m, so the twist ends up leftmost and acts after the view rotation the caller
// multiplies on.
LookAt startLookAt(float* m) {
    const LookAt v{pipeMessage_float(0), pipeMessage_float(1), pipeMessage_float(2),
                   pipeMessage_float(3), pipeMessage_float(4), pipeMessage_float(5)};
    const float twist = pipeMessage_float(6);
    pipe_loadIdentity(m);
    if (twist != 0.0f) pipe_rotateZ(m, -twist);
    return v;
}

// Look-at view with y up.
void lookAt() {
    float* m = currentM();
    if (m == nullptr) return;
    const auto [ex, ey, ez, rx, ry, rz] = startLookAt(m);
    const float dx = rx - ex, dy = ry - ey, dz = rz - ez;
    const float h2 = dx * dx + dz * dz;
    const float l2 = dy * dy + h2;
    // With eye and reference equal there is no direction to turn to, and the divisions by l are
    // skipped; M is then the twist and the translation.
    if (l2 != 0.0f) {
        // h is the horizontal distance and l the full one. The pair below is a rotation about x
        // with sine n and cosine mm, the next one about y with sine k and cosine g. For a
        // reference at (3,4,0) from the eye, h = 3, l = 5, mm = 0.6, n = -0.8, k = 1, g = 0: the y
        // rotation gives (0,4,-3) and the x rotation (0,0,-5), straight down the negative z axis.
        const float h = h2 != 0.0f ? std::sqrt(h2) : 0.0f;
        const float l = std::sqrt(l2);
        const float mm = h / l;
        const float n = (ey - ry) / l;
        // Both column updates of a pair read the old values.
        pipe_rotateColumns(m, 2, 1, -n, mm);
        // Looking straight up or down leaves h at 0, where g and k would be 0/0; the rotation
        // about x alone is enough.
        if (h != 0.0f) {
            const float g = (ez - rz) / h;
            const float k = (rx - ex) / h;
            pipe_rotateColumns(m, 0, 2, -k, g);
        }
    }
    pipe_translate(m, -ex, -ey, -ez);
    updateN();
}

// Look-at view with z up.
void lookAtZUp() {
    float* m = currentM();
    if (m == nullptr) return;
    const auto [ex, ey, ez, rx, ry, rz] = startLookAt(m);
    // w points from the reference back to the eye and becomes the view's z axis.
    float w[3] = {ex - rx, ey - ry, ez - rz};
    pipe_normalize(w);
    float u[3];
    // u is the z axis crossed with the eye offset, hence horizontal. For an eye at (2,0,0) looking
    // at the origin, w = (1,0,0), u = (0,1,0) and v = (0,0,1), so z is up in the view.
    if (ex - rx != 0.0f || ey - ry != 0.0f) {
        u[0] = ry - ey;
        u[1] = ex - rx;
        u[2] = 0.0f;
    } else {
        // On a vertical line of sight that cross product vanishes, so u is taken along x instead,
        // with the sign of ez - rz.
        u[0] = ez - rz;
        u[1] = 0.0f;
        u[2] = rx - ex;
    }
    pipe_normalize(u);
    // w cross u; both are unit length and perpendicular, so v needs no normalising.
    const float v[3] = {w[1] * u[2] - w[2] * u[1], w[2] * u[0] - w[0] * u[2], w[0] * u[1] - w[1] * u[0]};
    const float r[16] = {u[0], u[1], u[2], 0, v[0], v[1], v[2], 0, w[0], w[1], w[2], 0, 0, 0, 0, 1};
    pipe_postMultiply(m, r);
    pipe_translate(m, -ex, -ey, -ez);
    updateN();
}

template <int Axis>
void translateAxis() {
    if (float* m = currentM()) {
        float t[3] = {0, 0, 0};
        t[Axis] = pipeMessage_float(0);
        // Column 3 alone changes, so there is no updateN() here.
        pipe_translate(m, t[0], t[1], t[2]);
    }
}

void translateXYZ() {
    if (float* m = currentM()) pipe_translate(m, pipeMessage_float(0), pipeMessage_float(1), pipeMessage_float(2));
}

template <int Axis>
void scaleAxis() {
    if (float* m = currentM()) {
        // A message without words reads as factor 0, which clears the column; updateN() then
        // reports a singular matrix and keeps the earlier normal matrix.
        pipe_scaleColumn(m, Axis, pipeMessage_float(0));
        updateN();
    }
}

void scaleXYZ() {
    if (float* m = currentM()) {
        const float x = pipeMessage_float(0), y = pipeMessage_float(1), z = pipeMessage_float(2);
        // Same result as three column scales, but with a single normal matrix check at the end.
        for (int i = 0; i < 4; ++i) {
            m[i * 4] *= x;
            m[i * 4 + 1] *= y;
            m[i * 4 + 2] *= z;
        }
        updateN();
    }
}

void rotateAxis(float* m, int axis, float s, float c) {
    if (axis == 0) {
        pipe_rotateXSinCos(m, s, c);
    } else if (axis == 1) {
        pipe_rotateYSinCos(m, s, c);
    } else {
        pipe_rotateZSinCos(m, s, c);
    }
}

template <int Axis>
void rotateByAngle() {
    if (float* m = currentM()) {
        const float a = pipeMessage_float(0) * kRadiansPerDegree;
        rotateAxis(m, Axis, std::sin(a), std::cos(a));
        updateN();
    }
}

// Rotation about an axis (a, b, c) through a point by an angle.
void rotateAboutLine() {
    float* m = currentM();
    if (m == nullptr) return;
    float axis[3] = {pipeMessage_float(0), pipeMessage_float(1), pipeMessage_float(2)};
    const float px = pipeMessage_float(3), py = pipeMessage_float(4), pz = pipeMessage_float(5);
    const float angle = pipeMessage_float(6) * kRadiansPerDegree;
    pipe_normalize(axis);
    const float a = axis[0], b = axis[1], c = axis[2];
    const float co = std::cos(angle), s = std::sin(angle), t = 1.0f - co;
    // The 3x3 part rotates about the unit axis, and the last column already holds the move back to
    // the point. With the translation by -p below, the whole factor is T(p) R T(-p), which keeps
    // the line through p fixed. About z by 90 degrees through (1,0,0), the point (2,0,0) goes to
    // (1,1,0).
    const float r[16] = {co + t * a * a,    t * a * b - s * c, t * a * c + s * b, px,
                         t * a * b + s * c, co + t * b * b,    t * b * c - s * a, py,
                         t * a * c - s * b, t * b * c + s * a, co + t * c * c,    pz,
                         0,                 0,                 0,                 1};
    pipe_postMultiply(m, r);
    pipe_translate(m, -px, -py, -pz);
    updateN();
}

template <int Axis>
void storeTranslation() {
    // Stored values belong to the node, not to a context, so they can be set with no current
    // context and survive a change of context.
    pipeNode.storedTranslation[Axis] = pipeMessage_float(0);
}

template <int Axis>
void storeScale() {
    pipeNode.storedScale[Axis] = pipeMessage_float(0);
}

template <int Axis>
void storeRotation() {
    const float a = pipeMessage_float(0) * kRadiansPerDegree;
    // Keeping sine and cosine rather than the angle lets storedRotate run without trigonometry.
    pipeNode.storedSine[Axis] = std::sin(a);
    pipeNode.storedCosine[Axis] = std::cos(a);
}

template <int Axis>
void storedTranslate() {
    if (float* m = currentM()) {
        float t[3] = {0, 0, 0};
        t[Axis] = pipeNode.storedTranslation[Axis];
        pipe_translate(m, t[0], t[1], t[2]);
    }
}

template <int Axis>
void storedScale() {
    if (float* m = currentM()) {
        pipe_scaleColumn(m, Axis, pipeNode.storedScale[Axis]);
        updateN();
    }
}

template <int Axis>
void storedRotate() {
    if (float* m = currentM()) {
        rotateAxis(m, Axis, pipeNode.storedSine[Axis], pipeNode.storedCosine[Axis]);
        updateN();
    }
}

// Fills its opcode's slot so that the message isn't forwarded, as it would be from a slot left
// alone.
void doNothing() {}

void forwardModelView() {
    // M goes to the pixel node under opcode 700, not the 704 that asked for it.
    if (float* m = currentM()) pipeMessage_forwardFloats(700, 16, m);
}

// Three consecutive opcodes for x, y and z.
void installAxes(PipeHandler* table, int firstOpcode, PipeHandler x, PipeHandler y, PipeHandler z) {
    // Opcodes are multiples of 4 and the table has one slot for each: 428, 432 and 436 land in
    // slots 107, 108 and 109.
    table[firstOpcode / 4] = x;
    table[firstOpcode / 4 + 1] = y;
    table[firstOpcode / 4 + 2] = z;
}

}  // namespace

// The highest slot written is 704 / 4 = 176, so the table needs at least 177 entries.
void pipe_installModelViewHandlers(PipeHandler* table) {
    table[384 / 4] = loadM;
    table[388 / 4] = getTransform;
    table[392 / 4] = postMultiplyM;
    table[396 / 4] = preMultiplyM;
    table[400 / 4] = popM;
    table[404 / 4] = pushM;
    table[408 / 4] = getNormalTransform;
    table[412 / 4] = polarView;
    table[416 / 4] = axisSwapView;
    table[420 / 4] = lookAt;
    table[424 / 4] = lookAtZUp;
    installAxes(table, 428, translateAxis<0>, translateAxis<1>, translateAxis<2>);
    table[440 / 4] = translateXYZ;
    installAxes(table, 444, scaleAxis<0>, scaleAxis<1>, scaleAxis<2>);
    table[456 / 4] = scaleXYZ;
    installAxes(table, 460, rotateByAngle<0>, rotateByAngle<1>, rotateByAngle<2>);
    table[472 / 4] = rotateAboutLine;
    installAxes(table, 476, storeTranslation<0>, storeTranslation<1>, storeTranslation<2>);
    installAxes(table, 488, storeScale<0>, storeScale<1>, storeScale<2>);
    installAxes(table, 500, storeRotation<0>, storeRotation<1>, storeRotation<2>);
    installAxes(table, 512, storedTranslate<0>, storedTranslate<1>, storedTranslate<2>);
    installAxes(table, 524, storedScale<0>, storedScale<1>, storedScale<2>);
    installAxes(table, 536, storedRotate<0>, storedRotate<1>, storedRotate<2>);
    table[548 / 4] = doNothing;
    table[704 / 4] = forwardModelView;
}
