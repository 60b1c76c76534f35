// The shaded sphere (see shaded_sphere.h).
#include "shaded_sphere.h"

#include "pipe_setup.h"

#include <cmath>
#include <cstring>

namespace renderertest {
namespace {

// Builds a sphere's triangles in eye space, keeps those that face the eye and turns them into
// set-up words or plain vertex arrays. Each vertex is projected as it is made, so the set-up words
// use ready window positions, while the arrays carry the eye-space values. sphere_projection
// repeats the terms that project applies; the two have to change together or the two forms no
// longer show the same view.
constexpr double kNear = 1, kFar = 10;

// The cotangent of half the 40 degree view angle, about 2.747.
double focal() { return 1.0 / std::tan(20.0 * M_PI / 180.0); }

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The eye looks along negative z, so w is -z and p must lie in front of the eye. Depth runs from 0
// at z = -1 (cz -1, w 1) to 1 at z = -10 (cz 10, w 10).
SphereVertex project(const Vec& p, const Vec& n, int size) {
    const double f = focal();
    const double cx = f * p[0], cy = f * p[1];
    const double cz = (kFar + kNear) / (kNear - kFar) * p[2] + 2 * kFar * kNear / (kNear - kFar);
    const double w = -p[2];
    return {p, n, (cx / w + 1) * size / 2, (cy / w + 1) * size / 2, (cz / w + 1) / 2, w};
}

// x y z, normal / w, position / w, 1 / w.
std::array<float, 10> windowWords(const SphereVertex& v) {
    std::array<float, 10> words{};
    words[0] = static_cast<float>(v.wx);
    words[1] = static_cast<float>(v.wy);
    words[2] = static_cast<float>(v.wz);
    for (int c = 0; c < 3; ++c) {
        // Values divided by w change linearly across the window, so they can be interpolated there
        // and brought back with the 1 / w of word 9.
        words[3 + c] = static_cast<float>(v.n[c] / v.w);
        words[6 + c] = static_cast<float>(v.p[c] / v.w);
    }
    words[9] = static_cast<float>(1 / v.w);
    return words;
}

}  // namespace

std::array<float, 16> sphere_projection() {
    const auto f = static_cast<float>(focal());
    const auto a = static_cast<float>((kFar + kNear) / (kNear - kFar));
    const auto b = static_cast<float>(2 * kFar * kNear / (kNear - kFar));
    // The rows act on a column (x, y, z, 1): the third gives a * z + b, the last w = -z.
    return {f, 0, 0, 0, 0, f, 0, 0, 0, 0, a, b, 0, 0, -1, 0};
}

std::vector<SphereTriangle> sphere_frontFaces(const Vec& centre, double radius, int rings, int segments, int size) {
    // The unit direction n serves both as the exact normal and, times radius, as the offset from
    // the centre. i runs from pole to pole, j around the axis.
    auto at = [&](int i, int j) {
        const double theta = M_PI * i / rings, phi = 2 * M_PI * j / segments;
        const Vec n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        return project({centre[0] + radius * n[0], centre[1] + radius * n[1], centre[2] + radius * n[2]}, n, size);
    };
    std::vector<SphereTriangle> triangles;
    auto add = [&](const SphereVertex& a, const SphereVertex& b, const SphereVertex& c) {
        const Vec u{b.p[0] - a.p[0], b.p[1] - a.p[1], b.p[2] - a.p[2]};
        const Vec v{c.p[0] - a.p[0], c.p[1] - a.p[1], c.p[2] - a.p[2]};
        Vec face{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        // In the first ring the second triangle has two corners on the pole, in the last ring the
        // first one has. There the sine of pi is not exactly 0 in floating point, hence a small
        // bound on the squared length.
        if (dot(face, face) < 1e-18) return;  // the poles' empty triangles
        // The face normal is turned outwards by the vertex normal, so the eye test does not depend
        // on the winding. The vertices keep their order.
        if (dot(face, a.n) < 0) face = {-face[0], -face[1], -face[2]};
        // Front faces look towards the eye at the origin.
        if (dot(face, a.p) < 0) triangles.push_back({a, b, c});
    };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return triangles;
}

std::vector<std::vector<uint32_t>> sphere_setupMessages(const std::vector<SphereTriangle>& triangles) {
    std::vector<std::vector<uint32_t>> messages;
    for (const SphereTriangle& t : triangles) {
        const auto a = windowWords(t[0]), b = windowWords(t[1]), k = windowWords(t[2]);
        float out[kPipeTriangleSetupWords];
        const int count = pipe_setupTriangle(a.data(), b.data(), k.data(), out, 7, true);
        // A triangle without set-up words gets no message, so the result can be shorter than
        // triangles and the indices need not match.
        if (count == 0) continue;
        std::vector<uint32_t> words(static_cast<size_t>(count));
        std::memcpy(words.data(), out, static_cast<size_t>(count) * 4);
        messages.push_back(std::move(words));
    }
    return messages;
}

void sphere_vertexArrays(const std::vector<SphereTriangle>& triangles, std::vector<float>& positions,
                         std::vector<float>& normals) {
    positions.clear();
    normals.clear();
    for (const SphereTriangle& t : triangles) {
        for (const SphereVertex& v : t) {
            for (int c = 0; c < 3; ++c) {
                positions.push_back(static_cast<float>(v.p[c]));
                normals.push_back(static_cast<float>(v.n[c]));
            }
        }
    }
}

}  // namespace renderertest
