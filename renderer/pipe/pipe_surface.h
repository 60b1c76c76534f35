// Surfaces the pipe node generates itself: the interface of six operations
// every surface iterator offers, the node-wide surface state (mode,
// parameter range, patch and sphere counts, basis slots and the products
// of the difference tables), the bicubic patch and unit sphere iterators,
// and the driver that hands their points, curves and cells to the
// primitive handlers.
#pragma once

#include <cstdint>

// Results of the next operations.
constexpr int kSurfaceDone = -1;
// Curves: 0 first point of a new curve, 1 further point, 2 closing or pole
// point.  Cells: 1 quadrilateral Q1 Q2 Q3 Q4, 0 triangle Q1 Q2 Q3, 2
// triangle Q1 Q3 Q4.
constexpr int kCurveStart = 0, kCurvePoint = 1, kCurveClose = 2;
constexpr int kCellTriangleFirst = 0, kCellQuad = 1, kCellTriangleLast = 2;
// Words of a cell corner: position, normal, parameter coordinates u v.
constexpr int kCornerWords = 8;
constexpr int kBasisSlots = 8;
// Sphere and patch counts beyond this are refused: a million cells are
// finer than any picture shows, and larger counts would keep the node busy
// for minutes.
constexpr int kMaxSurfaceCount = 1024;

// The six operations, in table order.  Curve operations write x y z; cell
// operations write four corners of kCornerWords and their places in the
// surface state.
struct SurfaceIterator {
    void (*startFirst)();
    int (*nextFirst)(float* point);
    void (*startSecond)();
    int (*nextSecond)(float* point);
    void (*startCells)();
    int (*nextCell)(float* corners);
};

// Row i of a basis holds the coefficients (t^3, t^2, t, 1) of basis
// function i.
struct BasisMatrix {
    float m[16];
};

struct SurfaceState {
    uint32_t mode = 0;  // 1 points, 2 lines, 4 cells with parameters, else cells
    float ua = 0, ub = 1, va = 0, vb = 1;
    // Patch: points along u and v, and the products of the basis with the
    // step matrices: Ev Bt and B Eu, with the derivative basis Bd.  The
    // products and tables are kept in double, so that the differences of
    // 64 points give back the polynomial's values.
    int nu = 10, nv = 10;
    double left[16]{}, right[16]{}, leftD[16]{}, rightD[16]{};
    // Sphere: longitudes, points from pole to pole, and the rotation steps.
    int n = 16, m = 9;
    float lonCos = 0, lonSin = 0, latCos = 0, latSin = 0, uStep = 0, vStep = 0;
    BasisMatrix basis[kBasisSlots]{};
    int selected = 0;
    // The difference tables of the patch being drawn: position, u and v
    // tangents, for x, y and z.
    double position[3][16]{}, tangentU[3][16]{}, tangentV[3][16]{};
    const SurfaceIterator* iterator = nullptr;
    // The places of the last cell's corners Q1-Q4 in the grid of points
    // the cells walk (row times points a row, plus column): a point met
    // again in a later cell is at the same place.
    int places[4]{};
};

extern SurfaceState pipeSurface;

extern const SurfaceIterator pipe_patchIterator;
extern const SurfaceIterator pipe_sphereIterator;

// The state at load: the preset bases, the default counts and their steps
// and products.
SurfaceState pipe_initialSurfaces();
void pipe_resetSurfaces();
// Steps of the sphere from n, m and the parameter range.
void pipe_sphereSteps(SurfaceState& s);
// The products of the selected basis with the step matrices of nu, nv.
void pipe_patchProducts(SurfaceState& s);
// The difference tables of geometry matrices g (Gx, Gy, Gz, row by row).
void pipe_patchTables(const float* g);

// One point drawn as opcode 200 (transform, project, drop outside, map,
// forward x y).
void pipe_surfacePoint(const float* point);
// Runs iterator in the current mode through the primitive handlers, with
// the internal-call flag set while it runs.
void pipe_drawSurface(const SurfaceIterator& iterator);
