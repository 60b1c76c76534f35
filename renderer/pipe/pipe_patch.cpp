// The bicubic patch: the preset bases, the products of the selected basis
// with the step matrices, the difference tables of a patch's geometry
// matrices, and its iterator, which evaluates every point from the
// differences exactly (binomial counters advanced by additions).
#include "pipe_surface.h"

#include <algorithm>

namespace {

constexpr BasisMatrix kBezier = {{-1, 3, -3, 1, 3, -6, 3, 0, -3, 3, 0, 0, 1, 0, 0, 0}};
constexpr BasisMatrix kHermite = {{2, -3, 0, 1, -2, 3, 0, 0, 1, -2, 1, 0, 1, -1, 0, 0}};
constexpr BasisMatrix kInterpolating = {
    {-4.5f, 9, -5.5f, 1, 13.5f, -22.5f, 9, 0, -13.5f, 18, -4.5f, 0, 4.5f, -4.5f, 1, 0}};
constexpr BasisMatrix kBSpline = {{-1.0f / 6, 0.5f, -0.5f, 1.0f / 6, 0.5f, -1, 0, 2.0f / 3, -0.5f, 0.5f, 0.5f,
                                   1.0f / 6, 1.0f / 6, 0, 0, 0}};

void multiply(const double* a, const double* b, double* out) {
    double r[16];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r[i * 4 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] + a[i * 4 + 3] * b[12 + j];
        }
    }
    std::copy(r, r + 16, out);
}

void transpose(const double* a, double* out) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) out[j * 4 + i] = a[i * 4 + j];
    }
}

// k, binom(k, 2) and binom(k, 3) of the k-th point along a parameter.
struct Counters {
    double k = 0, k2 = 0, k3 = 0;
    void advance() {
        k3 += k2;
        k2 += k;
        k += 1;
    }
    double at(const double* d, int stride) const { return d[0] + k * d[stride] + k2 * d[2 * stride] + k3 * d[3 * stride]; }
};

// The differences of one curve for x, y and z of the three tables.
struct Curve {
    double d[3][3][4];  // table, coordinate, difference
};

// The curve of constant u at counters c (differences along v), or of
// constant v (along u) when alongU.
void curveAt(const Counters& c, bool alongU, int tableCount, Curve& out) {
    const double(*t[3])[16] = {pipeSurface.position, pipeSurface.tangentU, pipeSurface.tangentV};
    for (int table = 0; table < tableCount; ++table) {
        for (int xyz = 0; xyz < 3; ++xyz) {
            const double* d = t[table][xyz];
            for (int i = 0; i < 4; ++i) out.d[table][xyz][i] = alongU ? c.at(d + i, 4) : c.at(d + 4 * i, 1);
        }
    }
}

void pointOf(const Curve& curve, int table, const Counters& c, double* out) {
    for (int xyz = 0; xyz < 3; ++xyz) out[xyz] = c.at(curve.d[table][xyz], 1);
}

void pointOf(const Curve& curve, int table, const Counters& c, float* out) {
    double p[3];
    pointOf(curve, table, c, p);
    for (int xyz = 0; xyz < 3; ++xyz) out[xyz] = static_cast<float>(p[xyz]);
}

// Iteration counters.
struct PatchWalk {
    int curve = 0, point = 0;  // curves
    int row = 0, cell = 0;     // cells
    Counters outer, inner, next;
    Curve current, following;
    float q1[kCornerWords], q2[kCornerWords];
} walk;

float parameter(float a, float b, int i, int count) {
    return i == count - 1 ? b : a + (b - a) * static_cast<float>(i) / static_cast<float>(count - 1);
}

// A corner from curve (at u index) at counters c (v index j).
void corner(const Curve& curve, const Counters& c, int ui, int vj, float* out) {
    pointOf(curve, 0, c, out);
    double du[3], dv[3];
    pointOf(curve, 1, c, du);
    pointOf(curve, 2, c, dv);
    out[3] = static_cast<float>(dv[1] * du[2] - dv[2] * du[1]);
    out[4] = static_cast<float>(dv[2] * du[0] - dv[0] * du[2]);
    out[5] = static_cast<float>(dv[0] * du[1] - dv[1] * du[0]);
    const SurfaceState& s = pipeSurface;
    out[6] = parameter(s.ua, s.ub, ui, s.nu);
    out[7] = parameter(s.va, s.vb, vj, s.nv);
}

void startFamily() {
    walk = PatchWalk{};
}

void startFirst() {
    startFamily();
    curveAt(walk.outer, false, 1, walk.current);
}

// The next point of a family of `curves` curves of `points` points.
int nextOf(float* point, int curves, int points, bool alongU) {
    if (walk.curve >= curves) return kSurfaceDone;
    pointOf(walk.current, 0, walk.inner, point);
    const int result = walk.point == 0 ? kCurveStart : kCurvePoint;
    walk.inner.advance();
    if (++walk.point == points) {
        walk.point = 0;
        walk.inner = Counters{};
        ++walk.curve;
        walk.outer.advance();
        curveAt(walk.outer, alongU, 1, walk.current);
    }
    return result;
}

int nextFirst(float* point) { return nextOf(point, pipeSurface.nu, pipeSurface.nv, false); }

void startSecond() {
    startFamily();
    curveAt(walk.outer, true, 1, walk.current);
}

int nextSecond(float* point) { return nextOf(point, pipeSurface.nv, pipeSurface.nu, true); }

// The curves at u_row and u_row+1 of every table.
void startRow() {
    walk.next = walk.outer;
    walk.next.advance();
    curveAt(walk.outer, false, 3, walk.current);
    curveAt(walk.next, false, 3, walk.following);
    walk.inner = Counters{};
    corner(walk.following, walk.inner, walk.row + 1, 0, walk.q1);
    corner(walk.current, walk.inner, walk.row, 0, walk.q2);
}

void startCells() {
    startFamily();
    if (pipeSurface.nu >= 2 && pipeSurface.nv >= 2) startRow();
}

int nextCell(float* corners) {
    SurfaceState& s = pipeSurface;
    if (walk.row >= s.nu - 1 || s.nv < 2) return kSurfaceDone;
    walk.inner.advance();
    const int j = walk.cell + 1;
    // The point at u index i and v index j is at place i nv + j.
    const int lower = walk.row * s.nv + walk.cell, upper = lower + s.nv;
    s.places[0] = upper;
    s.places[1] = lower;
    s.places[2] = lower + 1;
    s.places[3] = upper + 1;
    std::copy(walk.q1, walk.q1 + kCornerWords, corners);
    std::copy(walk.q2, walk.q2 + kCornerWords, corners + kCornerWords);
    corner(walk.current, walk.inner, walk.row, j, corners + 2 * kCornerWords);
    corner(walk.following, walk.inner, walk.row + 1, j, corners + 3 * kCornerWords);
    std::copy(corners + 3 * kCornerWords, corners + 4 * kCornerWords, walk.q1);
    std::copy(corners + 2 * kCornerWords, corners + 3 * kCornerWords, walk.q2);
    if (++walk.cell == s.nv - 1) {
        walk.cell = 0;
        ++walk.row;
        walk.outer.advance();
        if (walk.row < s.nu - 1) startRow();
    }
    return kCellQuad;
}

}  // namespace

const SurfaceIterator pipe_patchIterator = {startFirst, nextFirst, startSecond, nextSecond, startCells, nextCell};

SurfaceState pipe_initialSurfaces() {
    SurfaceState s;
    s.basis[0] = kBezier;
    s.basis[1] = kHermite;
    s.basis[2] = kInterpolating;
    s.basis[3] = kBSpline;
    pipe_patchProducts(s);
    pipe_sphereSteps(s);
    return s;
}

void pipe_resetSurfaces() { pipeSurface = pipe_initialSurfaces(); }

void pipe_patchProducts(SurfaceState& s) {
    double b[16], bd[16] = {};
    std::copy(s.basis[s.selected].m, s.basis[s.selected].m + 16, b);
    for (int i = 0; i < 4; ++i) {
        bd[i * 4 + 1] = 3 * b[i * 4];
        bd[i * 4 + 2] = 2 * b[i * 4 + 1];
        bd[i * 4 + 3] = b[i * 4 + 2];
    }
    const double du = 1.0 / (s.nu - 1), dv = 1.0 / (s.nv - 1);
    const double u2 = du * du, u3 = u2 * du, v2 = dv * dv, v3 = v2 * dv;
    const double eu[16] = {0, u3, 6 * u3, 6 * u3, 0, u2, 2 * u2, 0, 0, du, 0, 0, 1, 0, 0, 0};
    const double ev[16] = {0, 0, 0, 1, v3, v2, dv, 0, 6 * v3, 2 * v2, 0, 0, 6 * v3, 0, 0, 0};
    double bt[16], bdt[16];
    transpose(b, bt);
    transpose(bd, bdt);
    multiply(ev, bt, s.left);
    multiply(ev, bdt, s.leftD);
    multiply(b, eu, s.right);
    multiply(bd, eu, s.rightD);
}

void pipe_patchTables(const float* g) {
    SurfaceState& s = pipeSurface;
    for (int xyz = 0; xyz < 3; ++xyz) {
        double gd[16], lg[16], ldg[16];
        std::copy(g + 16 * xyz, g + 16 * xyz + 16, gd);
        multiply(s.left, gd, lg);
        multiply(s.leftD, gd, ldg);
        multiply(lg, s.right, s.position[xyz]);
        multiply(lg, s.rightD, s.tangentU[xyz]);
        multiply(ldg, s.right, s.tangentV[xyz]);
    }
}
