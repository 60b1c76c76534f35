// The PNG writer of artscene over libpng.
#include "artscene_png.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace artscene {
namespace {

// libpng's part: false when it reported an error.
bool encode(FILE* file, const uint32_t* pixels, int32_t width, int32_t height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    // libpng reports an error by jumping back here, where setjmp then returns nonzero and the
    // cleanup runs. row is built above this point so that the jump does not pass over its
    // construction. A failed png_create_info_struct shares the same path, as the destroy call
    // accepts a null info.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The index is widened to size_t before the multiplication so that it is not computed
            // in 32 bits. A word of 0x00332211 gives the row bytes 11 22 33 in hex, and its top
            // byte is dropped.
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            row[x * 3] = static_cast<png_byte>(p);
            row[x * 3 + 1] = static_cast<png_byte>(p >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(p >> 16);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height, std::string& reason) {
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        reason = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = encode(file, pixels, width, height);
    // Closing flushes the buffered bytes, so a full disk may show only here; the rename waits for
    // a good close, so path is not replaced by a partly written file.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = "cannot write " + path;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace artscene
