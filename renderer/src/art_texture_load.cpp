// Texture files on the host side: NODEload_texture (slot 76) checks the
// request and the file's header, crops the area to the image and asks the
// pixel node to load it; slot 199 turns a loaded texture into a bump map.
#include "art_send.h"
#include "art_state.h"
#include "art_table.h"
#include "drux_memory.h"
#include "image_header.h"
#include "node_link.h"
#include "pixel_textures.h"
#include "vennadok.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Loads a texture by sending the node a path and an area, not pixels; the host opens the file just
// to read its header. The checks run from cheap to costly: arguments, free number, origin, then
// file and header. The number comes from nodeLink.nextTextureId and is used up when the node
// reports success.
constexpr int32_t kLargestSide = 4096;
constexpr int kRequestWords = 5;

FILE* err() { return operSys_getStderr(); }

// The right (bottom) edge cut to the image, and the origin reset when the
// edge lies left of (above) it.
void crop(int32_t& origin, int32_t& size, uint32_t imageSize) {
    // The sum is taken in 64 bits because a large origin plus 4096 can exceed int32_t.
    int64_t edge = static_cast<int64_t>(origin) + size;
    if (edge > static_cast<int64_t>(imageSize)) edge = imageSize;
    // Origin 100 and size 4096 on a side of 640 give edge 640 and size 540. Origin 700 lies beyond
    // the edge, so it becomes 0 and the size 640.
    if (edge < origin) origin = 0;
    size = static_cast<int32_t>(edge - origin);
}

int32_t loadTexture(const char* path, int32_t x, int32_t y, int32_t* width, int32_t* height) {
    if (path == nullptr || width == nullptr || height == nullptr) return -1;
    const int number = nodeLink.nextTextureId;
    if (number >= kMaxTextures) {
        std::fprintf(err(), "NODEload_texture: Error: '%s': trying to define too many textures.\n", path);
        return -1;
    }
    if (x < 0) {
        std::fprintf(err(), "NODEload_texture: '%s' Initial x value (%d) must be >= than 0\n", path, x);
        return -1;
    }
    if (y < 0) {
        std::fprintf(err(), "NODEload_texture: '%s' Initial y value (%d) must be >= than 0\n", path, y);
        return -1;
    }
    int32_t w = *width, h = *height;
    // A size out of range, 0 included, asks for the largest side, which crop then cuts to the
    // image.
    if (w < 1 || w > kLargestSide) w = kLargestSide;
    if (h < 1 || h > kLargestSide) h = kLargestSide;

    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(err(), "NODEload_texture: %s\n", std::strerror(errno));
        return -1;
    }
    ImageHeader header;
    uint8_t* optional = nullptr;
    const int read = imageHeader_read(file, &header, &optional);
    // Released before the result is looked at, so a failed header read passes here too.
    druxFree(optional);
    std::fclose(file);
    if (read != 0) return -1;
    const uint32_t mode = header.mode;
    if (mode != MODE_RGBA_PACKED && mode != MODE_RGB_PACKED && mode != MODE_GIF && mode != MODE_CEL) {
        std::fprintf(err(), "NODEload_texture: '%s' has Unsupported image format %d\n", path, static_cast<int>(mode));
        return -1;
    }
    // Values with the top bit set are refused, which keeps the edge computed by crop within
    // int32_t.
    if (static_cast<int32_t>(header.width) < 0) {
        std::fprintf(err(), "NODEload_texture: '%s' Number of pixels must be larger than 0\n", path);
        return -1;
    }
    if (static_cast<int32_t>(header.height) < 0) {
        std::fprintf(err(), "NODEload_texture: '%s' Number of lines must be larger than 0\n", path);
        return -1;
    }
    crop(x, w, header.width);
    crop(y, h, header.height);
    *width = w;
    *height = h;

    // The caller's width and height already hold the cropped size here, and keep it even if the
    // request fails.
    const uint32_t request[kRequestWords] = {static_cast<uint32_t>(number), static_cast<uint32_t>(x),
                                             static_cast<uint32_t>(y), static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    if (!artSendPathRequest(148, request, kRequestWords, path)) return -1;
    if (NODEstatus() != 0) return -1;
    // Advanced after success, so a failed load leaves the number free for the next try.
    ++nodeLink.nextTextureId;
    return number;
}

}  // namespace

void artTextureLoad_install(ArtEntry* t) {
    artSlot<76>(t, loadTexture);
    artSlot<199>(t, PNmake_bump);
}
