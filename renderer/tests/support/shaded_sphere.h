// A sphere for the shaded-span tests and benchmarks: its front faces in
// eye space with exact normals, seen through a perspective of fovy 40
// degrees (near 1, far 10) on a square window, and the set-up messages of
// triangle mode 14 that the pipe node would send for them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace renderertest {

using Vec = std::array<double, 3>;

// A vertex in eye space and its window position.
struct SphereVertex {
    Vec p, n;
    double wx, wy, wz, w;
};
using SphereTriangle = std::array<SphereVertex, 3>;

// The projection of the sphere's view, row by row.
std::array<float, 16> sphere_projection();
// Front faces of a sphere of radius at centre on a size x size window.
std::vector<SphereTriangle> sphere_frontFaces(const Vec& centre, double radius, int rings, int segments, int size);
// The words of each triangle's mode-14 set-up (z, normal, position, 1/w).
std::vector<std::vector<uint32_t>> sphere_setupMessages(const std::vector<SphereTriangle>& triangles);
// Eye-space positions and normals of every vertex, three floats each.
void sphere_vertexArrays(const std::vector<SphereTriangle>& triangles, std::vector<float>& positions,
                         std::vector<float>& normals);

}  // namespace renderertest
