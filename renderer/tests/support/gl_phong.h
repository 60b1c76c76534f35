// OSMesa's llvmpipe drawing triangles with a GLSL Phong shader of the pixel
// node's shading model (ambient term, directional and point lights with
// attenuation 1 / (k + d), specular terms of the reflected view vector),
// optionally with one light shadowed through a sampler2DShadow of nine
// taps: the peer of the shaded-span tests and benchmarks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace renderertest {

struct PhongLight {
    int kind;  // 1 directional (vector = D towards the light), 2 point (vector = position)
    float vector[3];
    float colour[3];
    float k;
};

struct PhongScene {
    float ambientColour[3];
    float ka, kd, ks;
    float exponent;
    std::vector<PhongLight> lights;  // at most 2
};

class GlPhong {
public:
    // A size x size RGBA context with a depth buffer; ready() tells
    // whether OSMesa gave one and the shader compiled.
    explicit GlPhong(int size);
    ~GlPhong();
    GlPhong(const GlPhong&) = delete;
    GlPhong& operator=(const GlPhong&) = delete;
    bool ready() const { return ready_; }

    // Scene and projection (row by row) for the next draws.
    void useScene(const PhongScene& scene, const std::array<float, 16>& projection);
    // Light 0 shadowed through an n x n depth map (1 where nothing
    // occludes) seen through matrix (row by row, eye space to the map's
    // clip space), sampled in nine taps.
    void useShadow(const std::vector<float>& map, int n, const std::array<float, 16>& matrix);
    // Clears colour and depth, draws the triangles (three vertices of
    // three floats each) and waits for the drawing to finish.
    void draw(const std::vector<float>& positions, const std::vector<float>& normals);
    // The pixel at column x of row y (row 0 at the bottom), bytes r g b a.
    uint32_t pixel(int x, int y) const;

private:
    int size_;
    bool ready_ = false;
    void* context_ = nullptr;
    std::vector<uint8_t> buffer_;
    unsigned program_ = 0;
    unsigned shadowTexture_ = 0;
};

}  // namespace renderertest
