// Vertex-array transforms that carry a primitive from object space through
// eye and clip space to window coordinates.  Each reads `in` and writes
// `out` (not aliased) with the node-wide vertex count and vertex size, and
// stores the new vertex size back; they use the current context, which the
// caller has made sure exists.
#pragma once

// M (x y z 1) into words 0-2; the rest copied.
void pipe_transformPositions(const float* in, float* out);
// M on the position, N on words 3-5; the rest copied.
void pipe_transformPositionsNormals(const float* in, float* out);
// N on words 0-2 of each vertex, normalised; the rest copied.
void pipe_transformDirections(const float* in, float* out);
// P (x y z 1) into x y z w; the rest copied; 4 bytes more per vertex.
void pipe_applyProjection(const float* in, float* out);

// The window mappings give the number of vertices that have no window
// position (a coordinate that is not finite, or too large to be snapped);
// such a vertex has x and y NaN and its primitive is to be dropped.
//
// Window x y z; the rest copied; 4 bytes fewer.
int pipe_mapToWindow(const float* in, float* out);
// Snapped x y, window z; the rest copied; 4 bytes fewer.
int pipe_mapToWindowSnapped(const float* in, float* out);
// Snapped x y, window z, k words copied, the rest times 1/w, then 1/w;
// the size stays.
int pipe_mapToWindowPerspective(const float* in, float* out, int k);

// A window coordinate on the sub-pixel grid (1/256 after a grid point);
// false when v cannot be snapped.
bool pipe_snap(float v, float& snapped);
