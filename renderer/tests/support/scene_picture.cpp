// Pictures from set-up messages and their comparison (see scene_picture.h).
#include "scene_picture.h"

#include "pipe_scene.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace renderertest {

namespace {

// Turns set-up messages into pictures by testing pixel centres against the three edges of each
// triangle, and measures how well two pictures agree. setupPicture takes the messages in order and
// carries the last flat colour along; no depth is compared, so a later triangle paints over an
// earlier one. A pixel of 0 means undrawn throughout, and the cover count and both measures rest
// on that.
float value(uint32_t word) { return std::bit_cast<float>(word); }

// Rounds and clamps each channel before placing it, the first in the lowest byte: 255, 128, 0
// gives 0x000080FF.
uint32_t pack(const float* rgb) {
    uint32_t p = 0;
    for (int c = 0; c < 3; ++c) {
        const float v = std::clamp(std::round(rgb[c]), 0.0f, 255.0f);
        p |= static_cast<uint32_t>(v) << (8 * c);
    }
    return p;
}

// Twice the signed area of a, b and the point: a (0, 0), b (4, 0) and the point (0, 3) give 4 * 3
// - 0 * 0 = 12. The sign tells the side of the line, 0 means on it.
double edge(const SetupVertex& a, const SetupVertex& b, double x, double y) {
    return (static_cast<double>(b.x) - a.x) * (y - a.y) - (static_cast<double>(b.y) - a.y) * (x - a.x);
}

}  // namespace

int Picture::covered() const {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; }));
}

Picture setupPicture(const std::vector<ForwardedMessage>& messages, int width, int height, bool depthPlane) {
    Picture picture(width, height);
    float flat[3] = {255, 255, 255};
    for (const ForwardedMessage& m : messages) {
        if (m.opcode == 172 && m.words.size() >= 3) {
            for (int c = 0; c < 3; ++c) flat[c] = value(m.words[c]);
            continue;
        }
        if (m.opcode != 280 && m.opcode != 288 && m.opcode != 308 && m.opcode != 316) continue;
        if (m.words.size() < 10) continue;
        const std::array<SetupVertex, 3> v = PipeScene::setupVertices(m);
        const double area = edge(v[0], v[1], v[2].x, v[2].y);
        // With area 0 the three products below would all be 0 and every pixel of the box would
        // pass as inside.
        if (area == 0) continue;
        // With a depth plane the colours start at word 13, three words a channel, so the last
        // channel ends at word 21 and 22 words are needed. A shorter message falls back to the
        // flat colour.
        const size_t colourPlane = 10 + (depthPlane ? 3 : 0);
        const bool planes = (m.opcode == 308 || m.opcode == 316) && m.words.size() >= colourPlane + 9;
        const float lowX = std::min({v[0].x, v[1].x, v[2].x}), highX = std::max({v[0].x, v[1].x, v[2].x});
        const float lowY = std::min({v[0].y, v[1].y, v[2].y}), highY = std::max({v[0].y, v[1].y, v[2].y});
        // The box is one pixel wider on each side to make up for the truncation, and cut to the
        // picture so that the pixel index stays in range.
        for (int y = std::max(0, static_cast<int>(lowY) - 1); y <= std::min(height - 1, static_cast<int>(highY) + 1); ++y) {
            for (int x = std::max(0, static_cast<int>(lowX) - 1); x <= std::min(width - 1, static_cast<int>(highX) + 1); ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                const double e0 = edge(v[0], v[1], cx, cy) * area, e1 = edge(v[1], v[2], cx, cy) * area,
                             e2 = edge(v[2], v[0], cx, cy) * area;
                // The factor area makes the inside non-negative for either winding. A centre
                // exactly on an edge counts as inside.
                if (e0 < 0 || e1 < 0 || e2 < 0) continue;
                float rgb[3];
                for (int c = 0; c < 3; ++c) {
                    const size_t p = colourPlane + 3 * static_cast<size_t>(c);
                    rgb[c] = planes ? value(m.words[p + 2]) + static_cast<float>(cx) * value(m.words[p]) +
                                          static_cast<float>(cy) * value(m.words[p + 1])
                                    : flat[c];
                }
                // A drawn pixel is never 0, however dark.
                picture.pixels[static_cast<size_t>(y) * width + x] = std::max(pack(rgb), 1u);
            }
        }
    }
    return picture;
}

double coverageAgreement(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return 0;
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        both += a.pixels[i] != 0 && b.pixels[i] != 0;
        either += a.pixels[i] != 0 || b.pixels[i] != 0;
    }
    // Two empty pictures agree fully, without a division by 0; 6 shared pixels of 8 drawn give
    // 0.75.
    return either == 0 ? 1 : static_cast<double>(both) / static_cast<double>(either);
}

double meanColourDifference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return 255;
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] == 0 || b.pixels[i] == 0) continue;
        for (int c = 0; c < 3; ++c) {
            sum += std::abs(static_cast<int>(a.pixels[i] >> (8 * c) & 0xff) - static_cast<int>(b.pixels[i] >> (8 * c) & 0xff));
        }
        count += 3;
    }
    // Without a shared pixel the answer is the largest difference, so an empty picture does not
    // pass for a perfect colour match.
    return count == 0 ? 255 : sum / static_cast<double>(count);
}

}  // namespace renderertest
