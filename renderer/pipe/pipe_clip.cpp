// Polygon, point and polyline clipping (see pipe_clip.h).
#include "pipe_clip.h"

#include "pipe_context.h"

#include <cmath>
#include <cstring>

namespace {

// The coordinate each plane tests: z, z, y, y, x, x.
int coordinate(int plane) { return 2 - plane / 2; }
// Even planes are the low bounds (c >= -w), odd ones the high bounds (c <= w). Plane 5 reads word
// 2 - 5 / 2 = 0, so it tests x against w.
bool lowPlane(int plane) { return plane % 2 == 0; }

int vertexWords() { return pipeNode.vertexSize / 4; }

// out = p + (q - p) t on every word.
void interpolate(const float* p, const float* q, float t, int words, float* out) {
    for (int j = 0; j < words; ++j) out[j] = p[j] + (q[j] - p[j]) * t;
}

// One plane of Sutherland-Hodgman from in (n vertices) to out; the count
// emitted, or -1 when it would pass capacity.
int clipAgainst(const float* in, int n, float* out, int capacity, int plane, int words) {
    int emitted = 0;
    auto room = [&] { return emitted < capacity; };
    const float* first = in;
    const bool firstInside = pipe_insidePlane(first, plane);
    const float* prev = first;
    bool prevInside = firstInside;
    for (int i = 0; i < n; ++i) {
        const float* cur = in + i * words;
        const bool inside = i == 0 ? firstInside : pipe_insidePlane(cur, plane);
        // The crossing goes out before the current vertex, which keeps the outline in order.
        // Vertex 0 has no previous vertex yet; its incoming edge is closed after the loop.
        if (i > 0 && inside != prevInside) {
            if (!room()) return -1;
            interpolate(prev, cur, pipe_clipT(prev, cur, plane), words, out + emitted++ * words);
        }
        if (inside) {
            if (!room()) return -1;
            std::memcpy(out + emitted++ * words, cur, static_cast<size_t>(words) * 4);
        }
        prev = cur;
        prevInside = inside;
    }
    // Closes the outline from the last vertex to the first. With A outside and B, C inside, the
    // loop emits the crossing on AB, then B and C, and this step adds the crossing on CA: three
    // vertices become four.
    if (emitted > 0 && prevInside != firstInside) {
        if (!room()) return -1;
        interpolate(prev, first, pipe_clipT(prev, first, plane), words, out + emitted++ * words);
    }
    return emitted;
}

// Comparisons with NaN are false and an infinite coordinate can turn a / (a - b) into NaN, so such
// positions are stopped before they reach a plane. The carried words after w are not tested.
bool finitePosition(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
}

// The polyline state: per plane the previous vertex and whether it was
// inside; whether a move has come since load.
struct PolylineState {
    // What is kept for a plane is the vertex as it arrived there, already cut by the planes before
    // it.
    float previous[kPipeClipPlanes][kPipeClipMaxVertexWords];
    bool inside[kPipeClipPlanes];
    bool moved;
};
PolylineState polyline{};

void emit(const float* v, int words, float* out, int& outCount) {
    std::memcpy(out + outCount * words, v, static_cast<size_t>(words) * 4);
    ++outCount;
}

void moveTo(const float* v, int plane, int words, float* out, int& outCount) {
    if (plane == kPipeClipPlanes) {
        emit(v, words, out, outCount);
        return;
    }
    const bool inside = pipe_insidePlane(v, plane);
    // When the vertex is outside, later planes keep stale entries. They are not read before being
    // renewed: drawTo passes nothing on until it re-enters this plane, and then it sends a moveTo
    // to the later planes first.
    if (inside) moveTo(v, plane + 1, words, out, outCount);
    polyline.inside[plane] = inside;
    std::memcpy(polyline.previous[plane], v, static_cast<size_t>(words) * 4);
}

void drawTo(const float* v, int plane, int words, float* out, int& outCount) {
    if (plane == kPipeClipPlanes) {
        emit(v, words, out, outCount);
        return;
    }
    const float* prev = polyline.previous[plane];
    const bool inside = pipe_insidePlane(v, plane);
    float cut[kPipeClipMaxVertexWords];
    if (inside != polyline.inside[plane]) interpolate(prev, v, pipe_clipT(prev, v, plane), words, cut);
    if (inside) {
        // Entering starts a new piece at the cut, leaving ends it there. For x from -2 to 2 with w
        // 1, the low plane gives t = -1 / (-1 - 3) = 0.25 and moves to x = -1; the high plane then
        // draws to x = 1.
        if (!polyline.inside[plane]) moveTo(cut, plane + 1, words, out, outCount);
        drawTo(v, plane + 1, words, out, outCount);
    } else if (polyline.inside[plane]) {
        drawTo(cut, plane + 1, words, out, outCount);
    }
    polyline.inside[plane] = inside;
    std::memcpy(polyline.previous[plane], v, static_cast<size_t>(words) * 4);
}

bool polylineVertexFits(const float* v) {
    const int words = vertexWords();
    return words >= 4 && words <= kPipeClipMaxVertexWords && finitePosition(v);
}

}  // namespace

// Because of |w|, a vertex with w = -2 and x = 1 passes the x planes here, whereas
// pipe_pointOutside reports it as outside.
bool pipe_insidePlane(const float* v, int plane) {
    const float c = v[coordinate(plane)];
    const float w = std::fabs(v[3]);
    return lowPlane(plane) ? c >= -w : c <= w;
}

// a and b are signed distances to the plane. On the low z plane, z = -3 and z = 1 with w = 1 give
// a = -2, b = 2 and t = 0.5, which lands on z = -1.
float pipe_clipT(const float* p, const float* q, int plane) {
    const int k = coordinate(plane);
    const float a = lowPlane(plane) ? p[k] + p[3] : p[k] - p[3];
    const float b = lowPlane(plane) ? q[k] + q[3] : q[k] - q[3];
    return a / (a - b);
}

bool pipe_clipPolygon(float* a, float* b, int capacity) {
    const int words = vertexWords();
    int n = pipeNode.vertexCount;
    // Six planes are an even number of passes, so a full run ends in a. A polygon that starts with
    // two vertices or fewer skips the loop and keeps its count.
    for (int plane = 0; plane < kPipeClipPlanes && n > 2; ++plane) {
        const bool fromA = plane % 2 == 0;
        n = clipAgainst(fromA ? a : b, n, fromA ? b : a, capacity, plane, words);
        if (n < 0) {
            pipeNode.vertexCount = 0;
            return false;
        }
        // Stopping early leaves the result in b after an even plane.
        if (n <= 2 && fromA) std::memcpy(a, b, static_cast<size_t>(n * words) * 4);
    }
    pipeNode.vertexCount = n;
    return true;
}

int pipe_needsClip(float* a, float* b, int capacity) {
    const int words = vertexWords();
    const int n = pipeNode.vertexCount;
    bool outside = false;
    // The loop runs on after finding an outside vertex, because a later one may still be
    // non-finite and drop the whole polygon.
    for (int i = 0; i < n; ++i) {
        const float* v = a + i * words;
        if (!finitePosition(v)) {
            pipeNode.vertexCount = 0;
            return 1;
        }
        if (!outside && pipe_pointOutside(v) != 0) outside = true;
    }
    if (!outside) return 0;
    pipe_clipPolygon(a, b, capacity);
    return 1;
}

void pipe_clipMoveTo(const float* v, float* out, int& outCount) {
    // A rejected vertex leaves the state as it was, so the next draw continues from the last
    // accepted one.
    if (!polylineVertexFits(v)) return;
    polyline.moved = true;
    moveTo(v, 0, vertexWords(), out, outCount);
}

void pipe_clipDrawTo(const float* v, float* out, int& outCount) {
    if (!polylineVertexFits(v)) return;
    if (!polyline.moved) {
        // No move yet: the vertex starts the polyline, nothing is drawn.
        float ignored[kPipeClipMaxVertexWords];
        int none = 0;
        polyline.moved = true;
        moveTo(v, 0, vertexWords(), ignored, none);
        return;
    }
    drawTo(v, 0, vertexWords(), out, outCount);
}

void pipe_clipReset() { polyline = PolylineState{}; }
