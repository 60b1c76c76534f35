// Fuzz target of the image file reader: any bytes as a file, its header
// read, then loaded as a texture by the pixel node (GIF decoding, rows of
// board images and CEL files) with a crop taken from the header.
#include "drux_memory.h"
#include "image_header.h"
#include "pixel_textures.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/image_file_fuzz." + std::to_string(getpid());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return 0;
    ImageHeader h;
    uint8_t* optional = nullptr;
    const int result = imageHeader_read(in, &h, &optional);
    std::fclose(in);
    druxFree(optional);
    if (result == 0 && h.width > 0 && h.height > 0 && h.width <= 512 && h.height <= 512) {
        const int32_t x = static_cast<int32_t>(h.x % h.width), y = static_cast<int32_t>(h.y % h.height);
        uint32_t* texels = PNread_texture(1, path.c_str(), x, y, static_cast<int32_t>(h.width) - x,
                                          static_cast<int32_t>(h.height) - y);
        druxFree(texels);
    }
    std::remove(path.c_str());
    return 0;
}
