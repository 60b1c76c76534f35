// Recognising an image file and reading its header (board image, CEL,
// GIF87a, TGA, tried in that order), and writing board and TGA headers.
#include "image_header.h"

#include "board_error.h"
#include "drux_memory.h"
#include "vennadok.h"

#include <cstring>

namespace {

// The format is found from the first bytes: imageHeader_read loads one block, tests it for the
// known signatures and passes it to the matching reader. TGA has no signature, so it comes last
// and is judged by its field values. The readers fill a common ImageHeader, allocate a palette or
// optional header where the format has one, and reposition the file, since the first read can go
// past a shorter header. After success the file stands at the image data and the optional block
// belongs to the caller. imageHeader_write handles the board and TGA formats only.
constexpr char kReadError[] = "Error during read of image or optional header\n";
constexpr char kWriteError[] = "Error during write of image or optional header\n";
// The largest number that eight digits can hold.
constexpr uint32_t kLargestColumnValue = 99999999;
constexpr int kColumns = 9;
constexpr int kColumnWidth = 8;
constexpr int kGifScreenBytes = 13;
constexpr int kGifDescriptorBytes = 10;

// Multi-byte fields are assembled low byte first, whatever the machine's own byte order.
uint32_t u16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

int readError() {
    ppmError_set(PPMERR_SYSTEM_CALL, kReadError);
    return -1;
}

// One right-aligned decimal column of 8 bytes: blanks, then digits to the end.
bool parseColumn(const uint8_t* p, uint32_t& value) {
    int i = 0;
    while (i < kColumnWidth && p[i] == ' ') ++i;
    if (i == kColumnWidth) return false;
    // Eight digits reach 99999999 at most, so the sum cannot overflow. A blank column, a sign or a
    // blank after a digit is refused.
    uint32_t v = 0;
    for (; i < kColumnWidth; ++i) {
        if (p[i] < '0' || p[i] > '9') return false;
        v = v * 10 + static_cast<uint32_t>(p[i] - '0');
    }
    value = v;
    return true;
}

// A block of n bytes read from the file into "Drux" memory; null (with the
// board error set) on failure.
uint8_t* readBlock(FILE* file, uint32_t n, const char* allocText) {
    auto* block = static_cast<uint8_t*>(druxAlloc(n));
    if (block == nullptr) {
        ppmError_set(PPMERR_SYSTEM_CALL, "%s", allocText);
        return nullptr;
    }
    // A short read frees the block here, so callers have nothing to release when they get null.
    if (std::fread(block, 1, n, file) != n) {
        druxFree(block);
        readError();
        return nullptr;
    }
    return block;
}

int readBoard(FILE* file, const uint8_t* text, ImageHeader* h, uint8_t** optional) {
    uint32_t v[kColumns];
    for (int i = 0; i < kColumns; ++i) {
        // A bad column spoils the magic number, so one test below reports both cases. Column 0 is
        // parsed first, so a later failure is not overwritten.
        if (!parseColumn(text + i * kColumnWidth, v[i])) v[0] = 0;
    }
    if (v[0] != kBoardImageMagic) {
        ppmError_set(PPMERR_MAGIC, "Magic number does not match PPM_IMAGE_MAGIC\n");
        return -1;
    }
    *h = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
    if (std::fseek(file, kBoardHeaderBytes, SEEK_SET) != 0) return readError();
    // No optional header is a success, with *optional left null.
    if (h->optionalLength == 0) return 0;
    *optional = readBlock(file, h->optionalLength, "Error during malloc of optional header\n");
    return *optional != nullptr ? 0 : -1;
}

int readCel(FILE* file, const uint8_t* b, size_t got, ImageHeader* h, uint8_t** optional) {
    if (got < 32) return readError();
    if (b[10] != 8) {
        std::fprintf(operSys_getStderr(), "Error: Unsupported CEL bits per pixel (%d)\n", b[10]);
        return -1;
    }
    if (b[11] != 0) {
        std::fprintf(operSys_getStderr(), "Error: Unsupported CEL compression type (%d)\n", b[11]);
        return -1;
    }
    *h = {kCelMagic, u32(b + 12), MODE_CEL, 1, 0, u16(b + 2), u16(b + 4), u16(b + 6), u16(b + 8)};
    if (std::fseek(file, 32, SEEK_SET) != 0) return readError();
    uint8_t* palette = readBlock(file, kCelPaletteBytes, "Error during malloc of optional header\n");
    if (palette == nullptr) return -1;
    // Palette values are multiplied by 4, which takes 63 to 252.
    for (int i = 0; i < kCelPaletteBytes; ++i) palette[i] = static_cast<uint8_t>(palette[i] << 2);
    *optional = palette;
    return 0;
}

// Takes over the table read so far, so that a caller can return this result directly.
int gifCorrupt(const char* what, uint8_t* table) {
    druxFree(table);
    std::fprintf(operSys_getStderr(), "corrupt GIF file (%s)\n", what);
    return -1;
}

// The global table is read when present; a local table after the image
// descriptor replaces it for this image.  One of them must exist.
int readGif(FILE* file, const uint8_t* b, size_t got, ImageHeader* h, uint8_t** optional) {
    if (got < kGifScreenBytes) return readError();
    const uint8_t flags = b[10];
    if (b[12] != 0) return gifCorrupt("nonull", nullptr);
    if (std::fseek(file, kGifScreenBytes, SEEK_SET) != 0) return readError();
    uint8_t* table = nullptr;
    uint32_t tableBytes = 0;
    uint32_t tableBits = 0;
    if (flags & 0x80) {
        // The low three bits hold the size exponent less one: 7 gives 8 bits, 256 colours and 768
        // bytes.
        tableBits = (flags & 7u) + 1;
        tableBytes = 3u << tableBits;
        table = readBlock(file, tableBytes, "Error during malloc of optional header\n");
        if (table == nullptr) return -1;
    }
    // The descriptor holds the separator, then x, y, width and height as 16-bit values from byte
    // 1, and the flags in byte 9.
    uint8_t d[kGifDescriptorBytes];
    if (std::fread(d, 1, kGifDescriptorBytes, file) != kGifDescriptorBytes) {
        druxFree(table);
        return readError();
    }
    // The descriptor must follow the global table at once; a file with an extension block in
    // between is refused.
    if (d[0] != ',') return gifCorrupt("nosep", table);
    const uint8_t imageFlags = d[9];
    if (imageFlags & 0x80) {
        // The global table is released before the local one is read, so one table at most is held.
        druxFree(table);
        tableBits = (imageFlags & 7u) + 1;
        tableBytes = 3u << tableBits;
        table = readBlock(file, tableBytes, "Error during malloc of optional header\n");
        if (table == nullptr) return -1;
    }
    if (table == nullptr) return gifCorrupt("nocolormap", nullptr);
    *h = {kGifMagic, tableBytes, (imageFlags & 0x40) ? MODE_GIF_INTERLACED : MODE_GIF, tableBits == 8 ? 1u : 0u,
          0, u16(d + 5), u16(d + 7), u16(d + 1), u16(d + 3)};
    *optional = table;
    // The file now stands at the minimum code size byte, which is where gif_decode expects its
    // data to start.
    return 0;
}

int readTga(FILE* file, const uint8_t* b, size_t got, ImageHeader* h) {
    if (got < kTgaHeaderBytes) return readError();
    const uint8_t mapType = b[1], type = b[2], depth = b[16];
    const bool trueColour = type == 2 || type == 3 || type == 10 || type == 11;
    const bool mapped = (type == 1 || type == 9) && mapType == 1 && depth == 8;
    // Files of an unknown kind also end up here, so this refusal prints nothing. Colour-mapped
    // images pass this test and are refused below with a message.
    if (mapType > 1 || !(trueColour || mapped)) return -1;
    if (mapType == 1) {
        std::fprintf(operSys_getStderr(), "Can't deal with targa color map yet\n");
        return -1;
    }
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return -1;
    *h = {kTgaMagic, 0, type >= 9 ? MODE_TGA_RLE : MODE_TGA, depth / 8u, 0, u16(b + 12), u16(b + 14), u16(b + 8),
          u16(b + 10)};
    // The descriptor byte travels in the reserved field (bit 5: top row first).
    h->reserved = b[17];
    // Byte 0 is the length of the identification field between the fixed header and the pixels.
    const long offset = kTgaHeaderBytes + b[0];
    return std::fseek(file, offset, SEEK_SET) == 0 ? 0 : readError();
}

}  // namespace

// The file must be positioned at its start, because the readers seek to offsets counted from
// there. *optional is null after every failure, but the header may already be filled in.
int imageHeader_read(FILE* file, ImageHeader* header, uint8_t** optional) {
    *optional = nullptr;
    *header = {};
    uint8_t b[kBoardHeaderBytes];
    const size_t got = std::fread(b, 1, sizeof b, file);
    if (got >= kColumnWidth && std::memcmp(b, " 9642916", kColumnWidth) == 0) {
        // Once the signature matches, a file that is too short is a read error and no other format
        // is tried.
        if (got < kBoardHeaderBytes) return readError();
        return readBoard(file, b, header, optional);
    }
    if (got >= 2 && b[0] == 0x19 && b[1] == 0x91) return readCel(file, b, got, header, optional);
    if (got >= 6 && std::memcmp(b, "GIF87a", 6) == 0) return readGif(file, b, got, header, optional);
    return readTga(file, b, got, header);
}

// A magic of 0 stands for a board image. A TGA header is chosen by putting MODE_TGA or
// MODE_TGA_RLE into magic; other values return -1 with nothing written.
int imageHeader_write(FILE* file, const ImageHeader* h, const void* optional) {
    const uint32_t magic = h->magic == 0 ? kBoardImageMagic : h->magic;
    if (magic == kBoardImageMagic) {
        const uint32_t v[kColumns] = {magic, h->optionalLength, h->mode, h->bytesPerPixel, h->reserved,
                                      h->width, h->height, h->x, h->y};
        char text[kBoardHeaderBytes + 1];
        for (int i = 0; i < kColumns; ++i) {
            // A ninth digit would not fit the column. The test runs before any output, so a
            // refused header leaves the file untouched.
            if (v[i] > kLargestColumnValue) return -1;
            // Each terminator is overwritten by the next column; the last one needs the extra byte
            // of the buffer.
            std::snprintf(text + i * kColumnWidth, kColumnWidth + 1, "%8lu", static_cast<unsigned long>(v[i]));
        }
        bool ok = std::fwrite(text, 1, kBoardHeaderBytes, file) == kBoardHeaderBytes;
        if (ok && optional != nullptr && h->optionalLength > 0) {
            ok = std::fwrite(optional, 1, h->optionalLength, file) == h->optionalLength;
        }
        if (!ok) ppmError_set(PPMERR_SYSTEM_CALL, kWriteError);
        return ok ? 0 : -1;
    }
    if (magic != MODE_TGA && magic != MODE_TGA_RLE) return -1;
    // Bytes not set below stay 0, which means no identification field and no colour map.
    uint8_t t[kTgaHeaderBytes] = {};
    t[2] = magic == MODE_TGA ? 2 : 10;
    put16(t + 8, h->x);
    put16(t + 10, h->y);
    put16(t + 12, h->width);
    put16(t + 14, h->height);
    // 24-bit blue-green-red, or 16-bit 5-5-5 rows for 2 bytes per pixel.
    t[16] = h->bytesPerPixel == 2 && magic == MODE_TGA ? 16 : 24;
    if (std::fwrite(t, 1, sizeof t, file) != sizeof t) {
        ppmError_set(PPMERR_SYSTEM_CALL, kWriteError);
        return -1;
    }
    return 0;
}

// The mode is the index, so the order of the names must match the mode numbers. An unknown mode
// gives an empty string, not null.
const char* imageMode_name(uint32_t mode) {
    static const char* const names[] = {
        "USER_DEFINED", "RGBA_PACKED_PIXELS", "RGB_PACKED_PIXELS", "MONO_PIXELS", "MONO_R_PIXELS",
        "MONO_G_PIXELS", "MONO_B_PIXELS", "MONO_A_PIXELS", "MONO_16_PIXELS", "DSP_FLOAT_PIXELS",
        "IEEE_FLOAT_PIXELS", "RGB_PIXELS", "RGBA_PIXELS", "RGB_PACKED_ENCODED_PIXELS", "RGB_ENCODED_PIXELS",
        "ABGR_PACKED_PIXELS", "GIF_IMAGE", "GIF_INTERLACED_IMAGE", "CEL_IMAGE", "TGA_IMAGE", "TGA_RLE_IMAGE"};
    return mode < sizeof names / sizeof names[0] ? names[mode] : "";
}
