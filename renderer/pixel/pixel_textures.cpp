// The pixel node's texture table: PNload_texture (opcode 148) loads one
// texture or releases them all, PNread_texture reads the texels of an
// image file (board modes 1 and 2, CEL, GIF) from a crop origin.
#include "pixel_textures.h"

#include "drux_memory.h"
#include "gif_decode.h"
#include "image_header.h"
#include "node_link.h"
#include "node_print.h"
#include "pixel_convert.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTableGrowth = 64;
constexpr int kMaxTextureSide = 4096;
// Words in front of the path in a load request: number, x, y, width and height.
constexpr int kRequestWords = 5;
// The most pixels a decoded image may have (a 65535 x 65535 GIF is refused).
constexpr uint64_t kMaxDecodedPixels = uint64_t{1} << 26;

// Indexed directly by texture number; null texels mark an empty slot. The pointer and tableSize
// change together, in fitTable and pixelTextures_release.
TextureEntry* table = nullptr;
int tableSize = 0;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;
// Frees the block but leaves the node memory table alone. Texels dropped this way need their state
// word corrected separately, as the failure path of readTexture does.
struct DruxDeleter {
    void operator()(void* p) const { druxFree(p); }
};
template <class T>
using DruxBlock = std::unique_ptr<T, DruxDeleter>;

// Grows the table until number fits: false when memory fails.
bool fitTable(int number) {
    // The slot index itself must fit, so the size has to exceed number: 63 gives a table of 64
    // entries, 64 gives one of 128.
    if (number < tableSize) return true;
    int size = tableSize;
    while (size <= number) size += kTableGrowth;
    // Slots past the copied ones rely on the zero fill, because freeEntry takes null texels as
    // empty.
    auto* grown = static_cast<TextureEntry*>(druxCalloc(static_cast<size_t>(size), sizeof(TextureEntry)));
    // The old table and its size are still untouched here, so textures already loaded survive a
    // failed growth.
    if (grown == nullptr) return false;
    if (table != nullptr) std::memcpy(grown, table, static_cast<size_t>(tableSize) * sizeof(TextureEntry));
    druxFree(table);
    table = grown;
    tableSize = size;
    return true;
}

// The rest of the file from where it stands, or empty.
std::vector<uint8_t> readRest(FILE* file) {
    // The length comes from seeking to the end and back: standing at byte 800 of a 1000-byte file
    // gives 200 bytes. Any seek failure returns the empty vector, which readGif reports as a read
    // error.
    std::vector<uint8_t> bytes;
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return bytes;
    const long end = std::ftell(file);
    if (end < here || std::fseek(file, here, SEEK_SET) != 0) return bytes;
    try {
        // Memory failure becomes an empty result here instead of an exception passing through the
        // node's message handling.
        bytes.resize(static_cast<size_t>(end - here));
    } catch (const std::bad_alloc&) {
        return bytes;
    }
    // A short read is thrown away whole, so the decoder never sees a partly filled buffer.
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) bytes.clear();
    return bytes;
}

// The texels of the crop from a GIF decoded whole.
bool readGif(FILE* file, const ImageHeader& h, const uint8_t* colours, const char* path, int32_t x, int32_t y,
             int32_t width, int32_t height, uint32_t* texels, int& status) {
    // Multiplied in 64 bits so that the limit check sees the true product: 8192 x 8192 is exactly
    // 67108864 and still passes, one more row does not.
    const uint64_t pixels = static_cast<uint64_t>(h.width) * h.height;
    if (pixels == 0 || pixels > kMaxDecodedPixels) {
        nodePrint_printf("PNread_texture: error allocating file buffer memory\n");
        status = kStatusNoMemory;
        return false;
    }
    std::vector<uint8_t> data = readRest(file);
    if (data.empty()) {
        // The status stays at the kStatusFailed that readTexture set; only memory failures in this
        // function overwrite it.
        nodePrint_printf("PNread_texture: Error reading %s\n", path);
        return false;
    }
    DruxBlock<uint32_t> image(static_cast<uint32_t*>(druxCalloc(pixels, 4)));
    if (!image) {
        nodePrint_printf("PNread_texture: error allocating file buffer memory\n");
        status = kStatusNoMemory;
        return false;
    }
    // The optional header data holds three bytes per colour, so 768 bytes pass as 256 colours.
    if (gif_decode(data.data(), data.size(), colours, static_cast<int>(h.optionalLength / 3), image.get(), h.width,
                   h.height) != 0) {
        nodePrint_printf("PNread_texture: error reading image file\n");
        return false;
    }
    // No bounds check is needed here, since readTexture has already fitted the crop inside the
    // image. In a 640-wide image a crop at (10, 20) starts at word 20 x 640 + 10 = 12810.
    for (int32_t r = 0; r < height; ++r) {
        std::memcpy(texels + static_cast<size_t>(r) * width,
                    image.get() + static_cast<size_t>(y + r) * h.width + x, static_cast<size_t>(width) * 4);
    }
    return true;
}

// Board images (modes 1 and 2) and CEL files: row by row from the file.
bool readRows(FILE* file, const ImageHeader& h, const uint8_t* palette, const char* path, int32_t x, int32_t y,
              int32_t width, int32_t height, uint32_t* texels) {
    // Only known modes reach this point and GIF goes to readGif, so the one-byte case is CEL,
    // whose bytes index the palette.
    const size_t bytes = h.mode == MODE_RGBA_PACKED ? 4 : h.mode == MODE_RGB_PACKED ? 3 : 1;
    const size_t rowBytes = static_cast<size_t>(h.width) * bytes;
    std::vector<uint8_t> row(rowBytes);
    // The seek is relative, so the file must stand at the first texel row, right behind the
    // header. With 640 pixels of 3 bytes and y = 20 it skips 38400 bytes.
    if (std::fseek(file, static_cast<long>(rowBytes * static_cast<size_t>(y)), SEEK_CUR) != 0) return false;
    for (int32_t r = 0; r < height; ++r) {
        // The full image row is read even for a narrow crop, which leaves the file at the start of
        // the next row.
        if (std::fread(row.data(), 1, rowBytes, file) != rowBytes) {
            nodePrint_printf("PNread_texture: Error reading from %s\n", path);
            return false;
        }
        uint32_t* out = texels + static_cast<size_t>(r) * width;
        const uint8_t* in = row.data() + static_cast<size_t>(x) * bytes;
        if (h.mode == MODE_RGBA_PACKED) {
            convert_rgbaToWords(in, out, static_cast<size_t>(width));
        } else if (h.mode == MODE_RGB_PACKED) {
            convert_rgbToWords(in, out, static_cast<size_t>(width));
        } else {
            convert_paletteToWords(in, palette, out, static_cast<size_t>(width));
        }
    }
    return true;
}

// Checks the header and the crop before allocating, then fills the block through one of the two
// readers. The caller owns the returned block; on null, status tells a failed request from a lack
// of memory.
uint32_t* readTexture(int32_t number, const char* path, int32_t x, int32_t y, int32_t width, int32_t height,
                      int& status) {
    // Set first so that the early returns need not touch it; only memory failures and success
    // change it.
    status = kStatusFailed;
    File file(std::fopen(path, "rb"));
    if (!file) {
        nodePrint_printf("PNread_texture: error opening file %s\n", path);
        return nullptr;
    }
    ImageHeader h;
    uint8_t* optional = nullptr;
    if (imageHeader_read(file.get(), &h, &optional) != 0) return nullptr;
    // Takes ownership of the colour data at once, so each later return frees it.
    DruxBlock<uint8_t> extra(optional);
    if (nodeLink.debugLevel & 1) {
        nodePrint_printf("Loading: %s\tmode: %s\tsize: %4d x %4d\n", path, imageMode_name(h.mode),
                         static_cast<int>(h.width), static_cast<int>(h.height));
    }
    const bool known = h.mode == MODE_RGBA_PACKED || h.mode == MODE_RGB_PACKED || h.mode == MODE_CEL ||
                       h.mode == MODE_GIF;
    if (!known) {
        nodePrint_printf("PNload_texture: Unsupported image format %d\n", static_cast<int>(h.mode));
        return nullptr;
    }
    // The crop must lie inside the image whatever the request says.
    if (width < 1 || height < 1 || width > kMaxTextureSide || height > kMaxTextureSide || x < 0 || y < 0 ||
        static_cast<uint64_t>(x) + width > h.width || static_cast<uint64_t>(y) + height > h.height) {
        return nullptr;
    }
    // Both sides are 1 to 4096 by now, so the block is at most 4096 x 4096 x 4 = 67108864 bytes.
    int32_t state = 0;
    DruxBlock<uint32_t> texels(static_cast<uint32_t*>(
        PNshm_alloc(number, static_cast<size_t>(width) * static_cast<size_t>(height) * 4, &state)));
    if (!texels) {
        nodePrint_printf("PNread_texture: error allocating texture memory\n");
        status = kStatusNoMemory;
        return nullptr;
    }
    const bool ok = h.mode == MODE_GIF
                        ? readGif(file.get(), h, extra.get(), path, x, y, width, height, texels.get(), status)
                        : readRows(file.get(), h, extra.get(), path, x, y, width, height, texels.get());
    if (!ok) {
        // The texels owner frees the block without PNshm_free, so the object must be marked not
        // allocated by hand. The state pointer is null when there is no memory table.
        if (int32_t* kept = pixelMemory_state(number)) *kept = -1;
        return nullptr;
    }
    status = 0;
    return texels.release();
}

// Clearing the entry makes a second call harmless. The number must lie inside the table; nothing
// is checked here.
void freeEntry(int number) {
    if (table[number].texels != nullptr) PNshm_free(number, table[number].texels);
    table[number] = {};
}

}  // namespace

// Null before the first load. A load that grows the table moves it, so don't keep this pointer
// across PNload_texture or a release.
TextureEntry* pixel_textureTable() { return table; }

int pixel_textureTableSize() { return tableSize; }

// Reads without entering the result in the texture table or setting the node status; the caller
// has only null to go by and must free the block itself.
uint32_t* PNread_texture(int32_t number, const char* path, int32_t x, int32_t y, int32_t width, int32_t height) {
    int status = 0;
    return readTexture(number, path, x, y, width, height, status);
}

// The entries go before the table that holds their pointers. Resetting both variables lets a later
// load start again from nothing and makes a repeated release do nothing.
void pixelTextures_release() {
    for (int i = 0; i < tableSize; ++i) freeEntry(i);
    druxFree(table);
    table = nullptr;
    tableSize = 0;
}

void PNload_texture(NodeMessage* message) {
    if (message->wordCount <= 0) {
        pixelTextures_release();
        return;
    }
    // At least one word must follow the five request words, or there is no path.
    if (message->wordCount <= kRequestWords) {
        pixel_setStatus(kStatusFailed);
        return;
    }
    const uint32_t* w = message->words;
    const int32_t number = static_cast<int32_t>(w[0]);
    // The number is both the table slot and the node memory object index, hence the upper limit of
    // 4094.
    if (number < 1 || number >= kNodeMemoryObjects) {
        pixel_setStatus(kStatusFailed);
        return;
    }
    if (!fitTable(number)) {
        pixel_setStatus(kStatusNoMemory);
        return;
    }
    // The path: the words after the request, up to its zero or the end.
    const char* text = reinterpret_cast<const char*>(w + kRequestWords);
    // Bounds the search for the zero to the message: 8 words leave 3 x 4 = 12 bytes of path, even
    // when no zero is among them.
    const size_t room = static_cast<size_t>(message->wordCount - kRequestWords) * 4;
    const std::string path(text, strnlen(text, room));
    // Must come before the read: old and new texels share one memory object, and freeing
    // afterwards would mark the new block not allocated. A failed load therefore leaves the number
    // empty, not with its former texture.
    freeEntry(number);
    int status = 0;
    const auto x = static_cast<int32_t>(w[1]), y = static_cast<int32_t>(w[2]);
    const auto width = static_cast<int32_t>(w[3]), height = static_cast<int32_t>(w[4]);
    uint32_t* texels = readTexture(number, path.c_str(), x, y, width, height, status);
    if (texels == nullptr) {
        pixel_setStatus(status);
        return;
    }
    // The narrowing loses nothing, because readTexture refuses sides above 4096.
    table[number] = {texels, static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
}
