// The unit sphere (north pole (0, 0, 1)): its rotation steps, and its
// iterator of parallels, meridians and cells between parallels, generated
// by sine/cosine rotation steps (for the cells, tabled once per sphere);
// normals equal positions.
#include "pipe_surface.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A unit angle advanced by rotation steps: cosine and sine.
struct Angle {
    float c = 1, s = 0;
    void rotate(float stepCos, float stepSin) {
        const float nc = c * stepCos - s * stepSin;
        s = s * stepCos + c * stepSin;
        c = nc;
    }
};

// Iteration counters.
struct SphereWalk {
    int stage = 0;  // first family: 0 north pole, 1 parallels, 2 south pole, 3 done
    int ring = 0, point = 0;
    Angle latitude, longitude;
} walk;

// The point at latitude a (from the north pole) and longitude l.
void pointAt(const Angle& a, const Angle& l, float* out) {
    out[0] = a.s * l.c;
    out[1] = a.s * l.s;
    out[2] = a.c;
}

void pole(bool north, float* out) {
    out[0] = out[1] = 0;
    out[2] = north ? 1.0f : -1.0f;
}

void startFirst() {
    walk = SphereWalk{};
    walk.ring = 1;
    walk.latitude.rotate(pipeSurface.latCos, pipeSurface.latSin);
}

int nextFirst(float* p) {
    const SurfaceState& s = pipeSurface;
    if (walk.stage == 0) {
        pole(true, p);
        walk.stage = s.m > 2 ? 1 : 2;
        return kCurveStart;
    }
    if (walk.stage == 1) {
        // The closing point lies at longitude 0 again.
        const bool closing = walk.point == s.n;
        pointAt(walk.latitude, closing ? Angle{} : walk.longitude, p);
        const int result = walk.point == 0 ? kCurveStart : closing ? kCurveClose : kCurvePoint;
        if (closing) {
            walk.point = 0;
            walk.longitude = Angle{};
            walk.latitude.rotate(s.latCos, s.latSin);
            if (++walk.ring > s.m - 2) walk.stage = 2;
        } else {
            walk.longitude.rotate(s.lonCos, s.lonSin);
            ++walk.point;
        }
        return result;
    }
    if (walk.stage == 2) {
        pole(false, p);
        walk.stage = 3;
        return kCurveStart;
    }
    return kSurfaceDone;
}

void startSecond() { walk = SphereWalk{}; }

// Meridian walk.ring from the north pole (point 0) to the south pole
// (point m - 1).
int nextSecond(float* p) {
    const SurfaceState& s = pipeSurface;
    if (walk.ring >= s.n) return kSurfaceDone;
    int result = kCurvePoint;
    if (walk.point == 0) {
        pole(true, p);
        result = kCurveStart;
    } else if (walk.point == s.m - 1) {
        pole(false, p);
        result = kCurveClose;
    } else {
        pointAt(walk.latitude, walk.longitude, p);
    }
    if (walk.point == s.m - 1) {
        walk.point = 0;
        walk.latitude = Angle{};
        walk.longitude.rotate(s.lonCos, s.lonSin);
        ++walk.ring;
    } else {
        walk.latitude.rotate(s.latCos, s.latSin);
        ++walk.point;
    }
    return result;
}

// The cells' corners come from tables made once per sphere: the angle of
// every parallel and meridian (by the same rotation steps the curves
// take) and their parameter coordinates.
struct CellTables {
    Angle latitude[kMaxSurfaceCount];       // index k: k steps from the north pole
    Angle longitude[kMaxSurfaceCount + 1];  // index l: l steps; index n is longitude 0
    float u[kMaxSurfaceCount + 1];
    float v[kMaxSurfaceCount];
} tables;

void startCells() {
    const SurfaceState& s = pipeSurface;
    walk = SphereWalk{};
    Angle a;
    for (int k = 0; k < s.m; ++k, a.rotate(s.latCos, s.latSin)) {
        tables.latitude[k] = a;
        tables.v[k] = k == s.m - 1 ? s.va : s.vb - static_cast<float>(k) * s.vStep;
    }
    a = Angle{};
    for (int l = 0; l < s.n; ++l, a.rotate(s.lonCos, s.lonSin)) {
        tables.longitude[l] = a;
        tables.u[l] = s.ua + static_cast<float>(l) * s.uStep;
    }
    // The closing meridian is longitude 0 again.
    tables.longitude[s.n] = Angle{};
    tables.u[s.n] = s.ub;
}

// Corner at latitude index k (0 the north pole) and longitude index l:
// position, the same as normal, u and v.
void corner(int k, int l, float* out) {
    const SurfaceState& s = pipeSurface;
    if (k == 0 || k == s.m - 1) {
        pole(k == 0, out);
    } else {
        pointAt(tables.latitude[k], tables.longitude[l], out);
    }
    out[3] = out[0];
    out[4] = out[1];
    out[5] = out[2];
    out[6] = tables.u[l];
    out[7] = tables.v[k];
}

// The grid place of the corner at latitude index k and longitude index l;
// a pole has one place for every longitude.
int placeOf(int k, int l) {
    const SurfaceState& s = pipeSurface;
    return k * (s.n + 1) + (k == 0 || k == s.m - 1 ? 0 : l);
}

// Row walk.ring of cells between latitude indices ring and ring + 1.
int nextCell(float* q) {
    SurfaceState& s = pipeSurface;
    if (walk.ring >= s.m - 1) return kSurfaceDone;
    const int k = walk.ring, l = walk.point;
    corner(k, l, q);
    corner(k + 1, l, q + kCornerWords);
    corner(k + 1, l + 1, q + 2 * kCornerWords);
    corner(k, l + 1, q + 3 * kCornerWords);
    s.places[0] = placeOf(k, l);
    s.places[1] = placeOf(k + 1, l);
    s.places[2] = placeOf(k + 1, l + 1);
    s.places[3] = placeOf(k, l + 1);
    const int result = k == 0 ? kCellTriangleFirst : k == s.m - 2 ? kCellTriangleLast : kCellQuad;
    if (++walk.point == s.n) {
        walk.point = 0;
        ++walk.ring;
    }
    return result;
}

}  // namespace

const SurfaceIterator pipe_sphereIterator = {startFirst, nextFirst, startSecond, nextSecond, startCells, nextCell};

void pipe_sphereSteps(SurfaceState& s) {
    const double longitude = 2.0 * kPi / s.n, latitude = kPi / (s.m - 1);
    s.lonCos = static_cast<float>(std::cos(longitude));
    s.lonSin = static_cast<float>(std::sin(longitude));
    s.latCos = static_cast<float>(std::cos(latitude));
    s.latSin = static_cast<float>(std::sin(latitude));
    s.uStep = (s.ub - s.ua) / static_cast<float>(s.n);
    s.vStep = (s.vb - s.va) / static_cast<float>(s.m - 1);
}
