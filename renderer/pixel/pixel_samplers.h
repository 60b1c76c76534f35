// Texture bindings of the pixel node and their samplers: the binding table
// with its roles (diffuse, bump), the binding messages (152, 160, 168), the
// texture blend factor and bump scale, texture coordinate preparation, and
// the nearest, bilinear and mip-mapped samplers in four- and two-channel
// forms with the sampler choice by shading flags.
#pragma once

#include "board_message.h"

#include <cstdint>

// The record a caller-supplied sampling routine receives beside its four
// output floats (red, green, blue, alpha, 0-255).
struct TextureSample {
    int32_t lead = 0;
    int32_t view = 0;              // the host view number
    int32_t flags = 0;             // kSampleBump while sampling for the bump role
    uint32_t origin[3] = {0, 0, 0};  // texture origin (opcode 744)
    float column = 0, row = 0;     // the pixel's column and screen row
    float depth = 0, invW = 0, s = 0, t = 0;
};
constexpr int32_t kSampleBump = 0x20;
using TextureRoutine = void (*)(float* out, const TextureSample* sample);

struct TextureBinding {
    float widthLess1 = 0, heightLess1 = 0;
    float originX = 0, originY = 0;
    int32_t width = 0, height = 0;
    const uint32_t* texels = nullptr;   // the origin texel
    TextureRoutine routine = nullptr;   // routine bindings
    int32_t rowBytes = 0;               // 0 for a routine binding
    int32_t texelBytes = 4;
    uint8_t* mipChain = nullptr;        // built on first mip-mapped use
};

// A binding that can be sampled (texels or a routine); a definition that
// named no usable texture leaves one that draws as untextured.
inline bool binding_usable(const TextureBinding* b) {
    return b != nullptr && (b->routine != nullptr || (b->texels != nullptr && b->width > 0 && b->height > 0));
}

// Sample position set by the span routines before a sampler is called.
struct SamplePosition {
    float u = 0, v = 0, d = 0;
};

// Binding number (from 1) to record; null outside the table.
TextureBinding* pixel_binding(int32_t number);
int32_t pixel_bindingCount();
int32_t pixel_bindingCapacity();
// The diffuse and bump bindings (null when unbound or no longer in the
// table); roles 2 and 4 are only stored.
TextureBinding* pixel_diffuseBinding();
TextureBinding* pixel_bumpBinding();
int32_t pixel_roleBinding(int role);

struct TextureBlend {
    float k = 0, keep = 1;   // k and 1 - k
    float bumpScale = 0;
};
const TextureBlend& pixel_textureBlend();

// Releases every binding and its mip chain; the table becomes empty.
void pixelBindings_release();
void pixel_installBindingHandlers(PixelHandler* table);

// u from s: the fraction (negative ones wrapped), held in 0-1; a value
// that is not finite gives 0.
float texture_prepare(float s);

// The samplers: four channels (red, green, blue, alpha) or two (bytes 0
// and 1 of the texel).  The mip-mapped sampler builds the chain on first
// use and gives 0x8000 when that fails (nothing sampled); the others 0.
using Sampler = int (*)(float* out, TextureBinding* b, const SamplePosition& at);
int sampler_nearest4(float* out, TextureBinding* b, const SamplePosition& at);
int sampler_nearest2(float* out, TextureBinding* b, const SamplePosition& at);
int sampler_bilinear4(float* out, TextureBinding* b, const SamplePosition& at);
int sampler_bilinear2(float* out, TextureBinding* b, const SamplePosition& at);
int sampler_mipmapped(float* out, TextureBinding* b, const SamplePosition& at);

// The diffuse and bump samplers for a shading flag word.
constexpr uint32_t kShadeBilinearDiffuse = 0x400;
constexpr uint32_t kShadeBilinearBump = 0x200;
constexpr uint32_t kShadeMipmapped = 0x2000000;
Sampler sampler_diffuseFor(uint32_t flags);
Sampler sampler_bumpFor(uint32_t flags);
