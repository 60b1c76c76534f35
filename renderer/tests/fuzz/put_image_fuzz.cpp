// Fuzz target of PNput_image: any bytes as an image file drawn from an
// offset the bytes name into a 64 x 48 virtual screen (board rows, CEL,
// GIF and TGA decoding, both TGA row orders, the compositing writer).
#include "board_message.h"
#include "pixel_frame.h"
#include "pixel_transfer.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

PixelHandler putImage() {
    static PixelHandler handler = [] {
        std::vector<PixelHandler> table(1024, nullptr);
        pixel_installImageFiles(table.data());
        frameStore_start(BUF_FRAME | BUF_ALPHA);
        uint32_t words[2] = {64u | 0x8000u | (48u << 16), 64u | (48u << 16)};
        NodeMessage screen{2, 16, words};
        PNput_screen(&screen);
        return table[36 / 4];
    }();
    return handler;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/put_image_fuzz." + std::to_string(getpid());
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    const PixelHandler handler = putImage();
    const uint8_t pick = size > 0 ? data[size - 1] : 0;
    transfer_setFormat(16);
    transferState.compositing = pick & 3;
    std::vector<uint32_t> words(6 + (path.size() + 4) / 4, 0);
    words[0] = pick & 7;
    words[1] = (pick >> 3) & 3;
    words[2] = static_cast<uint32_t>(-1);
    words[3] = static_cast<uint32_t>(-1);
    words[4] = (pick >> 5) * 7;
    words[5] = pick & 0x1F;
    std::memcpy(words.data() + 6, path.c_str(), path.size() + 1);
    NodeMessage m{static_cast<int16_t>(words.size()), 36, words.data()};
    handler(&m);
    std::remove(path.c_str());
    return 0;
}
