// Image file headers: the board header text, recognition of board, CEL,
// GIF87a and TGA files with their refusals, the board error word, and the
// TGA headers written.
#include "board_fixture.h"
#include "image_files.h"

#include "board_error.h"
#include "drux_memory.h"
#include "image_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace renderertest {
namespace {

// Both helpers go through real files, because the reader and writer work on a FILE and the
// position after reading is part of what is tested.
class ImageHeaders : public BoardFixture {
protected:
    // Reads the header of bytes written to a file: the result, the header,
    // the optional data and where the file stands afterwards.
    struct Read {
        int result;
        ImageHeader header;
        // Holds only the first optionalLength bytes of the block. For a CEL file that is fewer
        // than the palette has, so CelPaletteBytesBecomeEightBit calls the reader directly.
        std::string optional;
        // On success this is where the pixel data begins. The tests do not compare it after a
        // refusal.
        long position;
    };
    Read read(const std::string& bytes) {
        writeBytes("in.img", bytes);
        FILE* f = std::fopen("in.img", "rb");
        Read r{};
        uint8_t* optional = nullptr;
        r.result = imageHeader_read(f, &r.header, &optional);
        if (optional != nullptr) {
            // The copy goes by length, as the data may hold zero bytes. It must be made before the
            // block is freed.
            r.optional.assign(reinterpret_cast<char*>(optional), r.header.optionalLength);
            druxFree(optional);
        }
        r.position = std::ftell(f);
        std::fclose(f);
        return r;
    }
    static std::string write(const ImageHeader& h, const void* optional = nullptr, int* result = nullptr) {
        FILE* f = std::fopen("out.img", "wb");
        const int r = imageHeader_write(f, &h, optional);
        // Closing flushes the buffer, so it has to come before the file is read back.
        std::fclose(f);
        if (result != nullptr) *result = r;
        return readBytes("out.img");
    }
};

// The screen is 4 by 3, low byte first, and the length 4 is given because the literal holds zero
// bytes. In flags the top bit announces a table and the low three bits give its size as 2 to the
// power of n + 1: 0x81 means 4 entries or 12 bytes, 0x82 would mean 8 entries or 24 bytes.
std::string gifStart(uint8_t flags, uint8_t aspect, const std::string& table, const std::string& descriptor) {
    std::string b = "GIF87a";
    b += std::string("\x04\x00\x03\x00", 4);
    b += static_cast<char>(flags);
    b += '\0';
    b += static_cast<char>(aspect);
    return b + table + descriptor;
}

std::string descriptor(uint8_t flags) {
    // Separator, x 1, y 2, width 4, height 3, then the flags: ten bytes. The flags follow the same
    // scheme for a local table, and 0x40 marks interlacing.
    return std::string(",\x01\x00\x02\x00\x04\x00\x03\x00", 9) + static_cast<char>(flags);
}

std::string tgaHeader(uint8_t mapType, uint8_t type, uint8_t depth, uint8_t idLength = 0) {
    // The image is 3 by 2, and the high bytes of both fields stay zero. idLength only announces an
    // identification field. The caller has to append that many bytes.
    std::string b(18, '\0');
    b[0] = static_cast<char>(idLength);
    b[1] = static_cast<char>(mapType);
    b[2] = static_cast<char>(type);
    b[12] = 3;
    b[14] = 2;
    b[16] = static_cast<char>(depth);
    return b;
}

TEST_F(ImageHeaders, BoardHeaderIsNineColumnsAndReadsBack) {
    // The magic is left at 0, and the text must still begin with the board's number.
    const ImageHeader h{0, 0, 2, 3, 0, 640, 480, 0, 0};
    int result = -1;
    const std::string text = write(h, nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text, " 9642916       0       2       3       0     640     480       0       0");
    // The trailing text stands for pixel data. Nine columns of eight bytes make 72, and the
    // position shows that none of it was consumed.
    const Read r = read(text + "pixels");
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.header.magic, kBoardImageMagic);
    EXPECT_EQ(r.header.width, 640u);
    EXPECT_EQ(r.header.height, 480u);
    EXPECT_EQ(r.position, 72);

    // Optional data is written and read back as a "Drux" block.
    const ImageHeader withData{kBoardImageMagic, 5, 1, 4, 0, 2, 2, 7, 8};
    const std::string full = write(withData, "abcde");
    // 72 bytes of header and 5 of optional data.
    EXPECT_EQ(full.size(), 77u);
    const Read back = read(full);
    EXPECT_EQ(back.result, 0);
    EXPECT_EQ(back.optional, "abcde");
    EXPECT_EQ(back.position, 77);
    EXPECT_EQ(back.header.x, 7u);
    EXPECT_EQ(back.header.y, 8u);
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 0u);
}

TEST_F(ImageHeaders, BoardColumnsAreFixedEightBytes) {
    // "%8lu" would skip the blanks of a short column and take the full
    // column after it into the same number.
    std::string text = " 9642916       0       2       3       0     64012345678       0       0";
    // Cut at eight bytes, the columns are five blanks with 640, then 12345678.
    const Read r = read(text);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.header.width, 640u);
    EXPECT_EQ(r.header.height, 12345678u);

    // These files begin with the board's number, so they are refused as board images through
    // PPMerrno. A column that is not a number gives code 11, data that ends too soon code 10. The
    // last case promises 9 optional bytes and has 3.
    struct Case {
        const char* what;
        std::string bytes;
        int code;
        const char* text;
    } cases[] = {
        {"a column that does not convert", " 9642916       0       2       3       0     6x0     480       0       0", 11,
         "Magic number does not match PPM_IMAGE_MAGIC\n"},
        {"a blank column", " 9642916       0       2       3       0             480       0       0", 11,
         "Magic number does not match PPM_IMAGE_MAGIC\n"},
        {"a short header", " 9642916       0       2", 10, "Error during read of image or optional header\n"},
        {"a short optional header", " 9642916       9       2       3       0       1       1       0       0abc", 10,
         "Error during read of image or optional header\n"},
    };
    for (const Case& c : cases) {
        // Reset for each case, so the code and text of the case before cannot satisfy the checks.
        PPMerrno = {};
        EXPECT_EQ(read(c.bytes).result, -1) << c.what;
        EXPECT_EQ(PPMerrno.code, c.code) << c.what;
        EXPECT_STREQ(PPMerrno.text, c.text) << c.what;
    }
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 0u);
}

TEST_F(ImageHeaders, WritingRefusesWhatDoesNotFit) {
    int result = 0;
    // Nine digits do not fit a column of eight. The refusal must come before anything is written,
    // hence the empty file. 99999999 fills its column exactly and passes.
    EXPECT_EQ(write({kBoardImageMagic, 0, 1, 4, 0, 100000000, 1, 0, 0}, nullptr, &result), "");
    EXPECT_EQ(result, -1);
    EXPECT_EQ(write({kBoardImageMagic, 0, 1, 4, 0, 99999999, 1, 0, 0}, nullptr, &result).size(), 72u);
    EXPECT_EQ(result, 0);
    // None of these can be written as a header. 19 and 20 are accepted, as TgaHeadersWritten
    // shows.
    for (uint32_t magic : {1u, 18u, 21u, kTgaMagic, kGifMagic}) {
        EXPECT_EQ(write({magic, 0, 1, 4, 0, 1, 1, 0, 0}, nullptr, &result), "") << magic;
        EXPECT_EQ(result, -1) << magic;
    }
    // A write that fails sets board error 10.
    FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // Without a buffer the failure happens inside imageHeader_write. With one, the 72 bytes would
    // be held back and the error would appear only at fclose.
    setvbuf(full, nullptr, _IONBF, 0);
    const ImageHeader h{kBoardImageMagic, 0, 1, 4, 0, 1, 1, 0, 0};
    EXPECT_EQ(imageHeader_write(full, &h, nullptr), -1);
    EXPECT_EQ(PPMerrno.code, 10);
    EXPECT_STREQ(PPMerrno.text, "Error during write of image or optional header\n");
    std::fclose(full);
}

TEST_F(ImageHeaders, TgaHeadersWritten) {
    for (uint32_t magic : {19u, 20u}) {
        const std::string b = write({magic, 0, 0, 0, 0, 0x0203, 0x0405, 0x0607, 0x0809});
        ASSERT_EQ(b.size(), 18u);
        std::string expected(18, '\0');
        // 19 gives TGA type 2, plain true colour, and 20 gives type 10, its run-length form.
        expected[2] = magic == 19 ? 2 : 10;
        // From byte 8 on come x, y, width and height, each low byte first: x 0x0607 is written as
        // 7, 6 and width 0x0203 as 3, 2.
        const char fields[] = {7, 6, 9, 8, 3, 2, 5, 4};
        std::memcpy(&expected[8], fields, 8);
        // The depth is 24 bits, although the header passed in has only zeros between its magic and
        // its width.
        expected[16] = 24;
        EXPECT_EQ(b, expected) << magic;
    }
}

TEST_F(ImageHeaders, CelPaletteAndRefusals) {
    std::vector<uint8_t> palette(768);
    // CEL palettes hold six-bit values, so the bytes stay below 64.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i % 64);
    palette[0] = 63;
    palette[767] = 63;
    const Read r = read(celImage(3, 2, palette, {0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.header.mode, MODE_CEL);
    EXPECT_EQ(r.header.magic, kCelMagic);
    EXPECT_EQ(r.header.width, 3u);
    EXPECT_EQ(r.header.height, 2u);
    EXPECT_EQ(r.header.optionalLength, 6u);
    ASSERT_EQ(r.optional.size(), 6u) << "the optional length is the pixel data's";
    // 32 bytes of file header and 768 of palette, so the stream stands at the first pixel.
    EXPECT_EQ(r.position, 800);

    std::string bits = celImage(3, 2, palette, {});
    // Byte 10 of a CEL file is its bits per pixel and byte 11 its compression type. Changing one
    // at a time ties each message to its own check.
    bits[10] = 4;
    EXPECT_EQ(read(bits).result, -1);
    EXPECT_STREQ(vennadokTest_stderrText(), "Error: Unsupported CEL bits per pixel (4)\n");
    // The captured text accumulates, and the next comparison is with the whole of it.
    vennadokTest_clearStderr();
    std::string packed = celImage(3, 2, palette, {});
    packed[11] = 1;
    EXPECT_EQ(read(packed).result, -1);
    EXPECT_STREQ(vennadokTest_stderrText(), "Error: Unsupported CEL compression type (1)\n");
    // 500 bytes end inside the palette, which runs from 32 to 800.
    EXPECT_EQ(read(celImage(3, 2, palette, {}).substr(0, 500)).result, -1) << "a cut palette";
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 0u);
}

TEST_F(ImageHeaders, CelPaletteBytesBecomeEightBit) {
    std::vector<uint8_t> palette(768, 1);
    palette[0] = 63;
    palette[100] = 32;
    writeBytes("p.cel", celImage(1, 1, palette, {0}));
    FILE* f = std::fopen("p.cel", "rb");
    ImageHeader h;
    uint8_t* optional = nullptr;
    ASSERT_EQ(imageHeader_read(f, &h, &optional), 0);
    std::fclose(f);
    ASSERT_NE(optional, nullptr);
    // Six-bit values are multiplied by four: 63 becomes 252, 32 becomes 128 and 1 becomes 4. The
    // last byte is checked to show that the scaling covers the whole palette and not just the
    // first optionalLength bytes, here one.
    EXPECT_EQ(optional[0], 252);
    EXPECT_EQ(optional[100], 128);
    EXPECT_EQ(optional[767], 4);
    druxFree(optional);
}

TEST_F(ImageHeaders, GifTablesAndRefusals) {
    const std::string global(12, '\x11');   // 4 entries
    const std::string local(24, '\x22');    // 8 entries
    // The global table is filled with 0x11 and the local one with 0x22, so tableByte tells which
    // of them the reader returned. Mode is 16 for a plain image and 17 for an interlaced one.
    struct Case {
        const char* what;
        std::string bytes;
        int result;
        uint32_t mode, tableBytes;
        char tableByte;
        const char* text;
    } cases[] = {
        {"global table", gifStart(0x81, 0, global, descriptor(0)), 0, 16, 12, '\x11', ""},
        {"interlaced", gifStart(0x81, 0, global, descriptor(0x40)), 0, 17, 12, '\x11', ""},
        {"local table after the descriptor", gifStart(0x00, 0, "", descriptor(0x82)) + local, 0, 16, 24, '\x22', ""},
        {"local replaces global", gifStart(0x81, 0, global, descriptor(0x82)) + local, 0, 16, 24, '\x22', ""},
        {"no table", gifStart(0x00, 0, "", descriptor(0)), -1, 0, 0, 0, "corrupt GIF file (nocolormap)\n"},
        {"aspect 49", gifStart(0x81, 49, global, descriptor(0)), -1, 0, 0, 0, "corrupt GIF file (nonull)\n"},
        {"no separator", gifStart(0x81, 0, global, "!" + descriptor(0).substr(1)), -1, 0, 0, 0,
         "corrupt GIF file (nosep)\n"},
        {"cut table", gifStart(0x81, 0, global.substr(0, 5), ""), -1, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        vennadokTest_clearStderr();
        const Read r = read(c.bytes);
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_STREQ(vennadokTest_stderrText(), c.text) << c.what;
        // After a refusal only the result and the message are compared.
        if (c.result != 0) continue;
        EXPECT_EQ(r.header.magic, kGifMagic) << c.what;
        EXPECT_EQ(r.header.mode, c.mode) << c.what;
        EXPECT_EQ(r.header.optionalLength, c.tableBytes) << c.what;
        EXPECT_EQ(r.optional, std::string(c.tableBytes, c.tableByte)) << c.what;
        EXPECT_EQ(r.header.width, 4u) << c.what;
        EXPECT_EQ(r.header.height, 3u) << c.what;
        // Offset 1, 2 is found only in the image descriptor. The size 4 by 3 is the same there and
        // in the screen, so it does not tell the two apart.
        EXPECT_EQ(r.header.x, 1u) << c.what;
        EXPECT_EQ(r.header.y, 2u) << c.what;
        // The case strings end where the LZW data would begin, so a local table must have been
        // read to its last byte.
        EXPECT_EQ(r.position, static_cast<long>(c.bytes.size())) << c.what;
    }
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 0u);
}

TEST_F(ImageHeaders, BoardMagicNineLaterTriedAsOtherFormats) {
    // Not a board image, not CEL or GIF: as TGA its map type is refused.
    const std::string text = " 9642917       0       2       3       0     640     480       0       0";
    // Seen as TGA, the second byte is the character 9, a map type of 57. Such a type is refused
    // without a message, unlike map type 1.
    EXPECT_EQ(read(text).result, -1);
    EXPECT_STREQ(vennadokTest_stderrText(), "");
    // The same start with a TGA-like tail is a TGA.
    std::string tga = tgaHeader(0, 2, 24);
    // These 21 bytes are fewer than a board header has, so a short read there must not end the
    // attempt.
    EXPECT_EQ(read(tga + "xyz").result, 0);
}

TEST_F(ImageHeaders, TgaKindsAndShortFiles) {
    // Types 2 and 3 are stored plainly and give mode 19, while 10 and 11 are run-length coded and
    // give 20. Bytes per pixel is the depth over eight. The identification field is skipped: 18 +
    // 5 = 23.
    struct Case {
        std::string bytes;
        int result;
        uint32_t mode, bytesPerPixel;
        long position;
        const char* text;
    } cases[] = {
        {tgaHeader(0, 2, 24), 0, 19, 3, 18, ""},
        {tgaHeader(0, 3, 8), 0, 19, 1, 18, ""},
        {tgaHeader(0, 10, 32), 0, 20, 4, 18, ""},
        {tgaHeader(0, 11, 8), 0, 20, 1, 18, ""},
        {tgaHeader(0, 2, 16, 5) + "ident", 0, 19, 2, 23, ""},
        {tgaHeader(1, 1, 8), -1, 0, 0, 0, "Can't deal with targa color map yet\n"},
        {tgaHeader(1, 2, 24), -1, 0, 0, 0, "Can't deal with targa color map yet\n"},
        {tgaHeader(0, 1, 8), -1, 0, 0, 0, ""},
        {tgaHeader(2, 2, 24), -1, 0, 0, 0, ""},
        {tgaHeader(0, 4, 24), -1, 0, 0, 0, ""},
        {tgaHeader(0, 2, 24).substr(0, 17), -1, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        vennadokTest_clearStderr();
        const Read r = read(c.bytes);
        // The label is byte 2, the TGA image type. Even the header cut to 17 bytes still has it.
        EXPECT_EQ(r.result, c.result) << static_cast<int>(c.bytes[2]);
        EXPECT_STREQ(vennadokTest_stderrText(), c.text);
        if (c.result != 0) continue;
        EXPECT_EQ(r.header.magic, kTgaMagic);
        EXPECT_EQ(r.header.mode, c.mode);
        EXPECT_EQ(r.header.bytesPerPixel, c.bytesPerPixel);
        EXPECT_EQ(r.header.width, 3u);
        EXPECT_EQ(r.header.height, 2u);
        EXPECT_EQ(r.position, c.position);
    }
    // A whole 1 x 1 TGA file is shorter than a board header.
    const Read small = read(readBytes(pillowImages() + "/tga_1x1.tga"));
    EXPECT_EQ(small.result, 0);
    EXPECT_EQ(small.header.mode, MODE_TGA_RLE);
}

}  // namespace
}  // namespace renderertest
