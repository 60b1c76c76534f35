// Clipping in homogeneous clip space: polygons through six planes
// (Sutherland-Hodgman, every word of a vertex interpolated), single points,
// and polylines through a per-plane pipeline that keeps its state between
// moves and draws.  Vertices are x y z w and their carried words; the
// vertex size is the node-wide one.
#pragma once

// Planes in clipping order: z low, z high, y low, y high, x low, x high.
constexpr int kPipeClipPlanes = 6;
// Most words of a vertex the polyline state keeps.
constexpr int kPipeClipMaxVertexWords = 64;

// 1 when the point lies outside (plain w; a NaN counts as outside).
inline int pipe_pointOutside(const float* v) {
    const float x = v[0], y = v[1], z = v[2], w = v[3];
    const bool inside = x <= w && x >= -w && y <= w && y >= -w && z <= w && z >= -w;
    return inside ? 0 : 1;
}
// The plane test with |w|.
bool pipe_insidePlane(const float* v, int plane);
// a / (a - b) for the edge from p to q against plane.
float pipe_clipT(const float* p, const float* q, int plane);

// The polygon in a (node-wide count and size); b a work array.  Both hold
// capacity vertices.  0: no vertex outside, a untouched.  1: a holds the
// clipped polygon and the node-wide count its vertices, which may be 0;
// a polygon with a coordinate that is not finite, or one whose clipping
// would not fit into capacity vertices, is dropped (count 0).
int pipe_needsClip(float* a, float* b, int capacity);
// Clips a through the six planes, alternating a and b; the result is in a.
// False (count 0) when it would not fit.
bool pipe_clipPolygon(float* a, float* b, int capacity);

// The polyline pipeline from plane 0: each appends the vertices it emits
// to out and counts them in outCount (a move emits at most 1, a draw 2).
// Until the first move since load a draw only stores its vertex.
void pipe_clipMoveTo(const float* v, float* out, int& outCount);
void pipe_clipDrawTo(const float* v, float* out, int& outCount);
// Forgets the polyline state (the node's state at load).
void pipe_clipReset();
