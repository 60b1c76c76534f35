// Image file headers: the record both the reader and the writer use, the
// magics and image kinds, the recognition of board images, CEL, GIF87a and
// TGA files, and the writing of board and TGA headers.
#pragma once

#include <cstdint>
#include <cstdio>

struct ImageHeader {
    uint32_t magic;
    uint32_t optionalLength;  // optional header bytes, CEL data length, GIF colour table bytes
    uint32_t mode;            // pixel format or image kind
    uint32_t bytesPerPixel;
    uint32_t reserved;
    uint32_t width, height;
    uint32_t x, y;            // origins
};

constexpr uint32_t kBoardImageMagic = 9642916;
constexpr uint32_t kCelMagic = 37145;
constexpr uint32_t kTgaMagic = 0x74726761;
constexpr uint32_t kGifMagic = 0x67696666;

// Pixel formats and image kinds (mode codes).
enum ImageMode : uint32_t {
    MODE_RGBA_PACKED = 1,
    MODE_RGB_PACKED = 2,
    MODE_GIF = 16,
    MODE_GIF_INTERLACED = 17,
    MODE_CEL = 18,
    MODE_TGA = 19,
    MODE_TGA_RLE = 20,
};

constexpr int kBoardHeaderBytes = 72;
constexpr int kCelPaletteBytes = 768;
constexpr int kCelPixelOffset = 800;
constexpr int kTgaHeaderBytes = 18;

// Reads and recognises the header of an open file: 0 with the file at the
// pixel data, or -1 (board error word or a printed text says why).
// *optional receives a "Drux" block the caller frees (board optional
// header, CEL palette, GIF colour table), or null.
int imageHeader_read(FILE* file, ImageHeader* header, uint8_t** optional);
// Writes a board header (magic 9642916, or 0) with its optional data, or
// a TGA header (magic 19: type 2, 20: type 10): 0 or -1.
int imageHeader_write(FILE* file, const ImageHeader* header, const void* optional);

// The name of a mode code ("" for none).
const char* imageMode_name(uint32_t mode);
