// Pictures the scene tests compare: RGB pixels (byte 0 red, 1 green, 2
// blue; 0 where nothing was drawn), one made from the triangle set-up
// messages of a pipe trace, and the measures of two pictures' agreement.
#pragma once

#include "pipe_fixture.h"

#include <cstdint>
#include <vector>

namespace renderertest {

struct Picture {
    Picture() = default;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // row by row, y downwards
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    int covered() const;
};

// The triangles of the set-ups 280 (flat colour of the last 172), 288, 308
// and 316 (colour planes after the depth plane when depthPlane is set),
// each pixel whose centre lies inside taken, its colour from the planes at
// the centre.
Picture setupPicture(const std::vector<ForwardedMessage>& messages, int width, int height, bool depthPlane);
// Pixels drawn in both over pixels drawn in either.
double coverageAgreement(const Picture& a, const Picture& b);
// Mean difference of the colour channels (0-255) over the pixels drawn in
// both.
double meanColourDifference(const Picture& a, const Picture& b);

}  // namespace renderertest
