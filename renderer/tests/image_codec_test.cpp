// The pixel codecs: GIF LZW against giflib's DGifSlurp on Pillow- and
// giflib-made files, corrupt GIF data, TGA run-length against Pillow, the
// row converters and the resampling weight tables.
#include "board_fixture.h"
#include "image_files.h"

#include "drux_memory.h"
#include "gif_decode.h"
#include "image_header.h"
#include "mipmap.h"
#include "pixel_convert.h"
#include "tga_rle.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>

namespace renderertest {
namespace {

using ImageCodecs = BoardFixture;

// Our decode of a GIF file: header, the rest of the file, the LZW data.
bool decodeGif(const std::string& path, std::vector<uint32_t>& out, uint32_t& w, uint32_t& h) {
    // On any false return out, w and h may be left as they were, so callers must check the result
    // before they look at the pixels.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    ImageHeader header;
    uint8_t* table = nullptr;
    const int read = imageHeader_read(f, &header, &table);
    std::string rest;
    // The condition tests read before fgetc, so nothing is consumed after a failed header. On
    // success the stream already stands behind the colour table, and what is gathered starts at
    // the LZW minimum code size byte.
    for (int c; read == 0 && (c = std::fgetc(f)) != EOF;) rest += static_cast<char>(c);
    std::fclose(f);
    if (read != 0) return false;
    EXPECT_EQ(header.mode, MODE_GIF) << path;
    w = header.width;
    h = header.height;
    // Every word starts as a marker instead of zero, so a pixel the decoder leaves out shows up as
    // a difference from giflib instead of passing for black.
    out.assign(static_cast<size_t>(w) * h, 0xDEADBEEF);
    // The optional data of a GIF header is its colour table at three bytes an entry, so 12 bytes
    // make 4 entries. The decoder takes the count to refuse indices beyond the table.
    const int result = gif_decode(reinterpret_cast<uint8_t*>(rest.data()), rest.size(), table,
                                  static_cast<int>(header.optionalLength / 3), out.data(), w, h);
    // The header reader hands the table over to its caller. It has to go back through druxFree, or
    // the count of live "Drux" blocks at the end of the test is not zero.
    druxFree(table);
    return result == 0;
}

// giflib's decode, expanded through the image's table.
std::vector<uint32_t> giflibDecode(const std::string& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    // ASSERT_NE returns without a value and so cannot stand in a function that returns a vector.
    // The expectation records the failure and the next line leaves by hand, before gif is used.
    EXPECT_NE(gif, nullptr);
    if (gif == nullptr) return {};
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    const SavedImage& image = gif->SavedImages[0];
    // A local table takes precedence over the global one, as the GIF format demands. Files made
    // with local set have no global table at all.
    const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    std::vector<uint32_t> out;
    // The size comes from the image descriptor and not from the logical screen, because RasterBits
    // holds one index byte for each pixel of the image.
    const size_t n = static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
    for (size_t i = 0; i < n; ++i) {
        const GifColorType& c = map->Colors[image.RasterBits[i]];
        out.push_back(pixelWord(c.Red, c.Green, c.Blue));
    }
    DGifCloseFile(gif, &error);
    return out;
}

// A GIF87a file written by giflib, its table global or local.
void giflibWrite(const std::string& path, int w, int h, int colours, bool local, std::mt19937& rng) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    // A failed ASSERT returns from this helper only. The calling test goes on and then fails on
    // the file it reads back.
    ASSERT_NE(gif, nullptr);
    // False selects the 87a signature, which GifDecodeEqualsGiflib checks before it decodes.
    EGifSetGifVersion(gif, false);
    std::vector<GifColorType> colors(static_cast<size_t>(colours));
    // Braced initialisers are evaluated from left to right, so a given seed gives the same colours
    // on each run. Written as function arguments, the three calls could run in any order.
    for (auto& c : colors) c = {static_cast<GifByteType>(rng()), static_cast<GifByteType>(rng()),
                                static_cast<GifByteType>(rng())};
    // giflib makes a map only for a power of two and returns null otherwise, so colours has to be
    // 2, 4, 8 and so on up to 256.
    ColorMapObject* map = GifMakeMapObject(colours, colors.data());
    // The map goes either here or into the image descriptor, not into both, so a decoder that
    // looks in the wrong place finds no table. giflib keeps its own copy, which is why the map is
    // freed separately below.
    ASSERT_EQ(EGifPutScreenDesc(gif, w, h, 8, 0, local ? nullptr : map), GIF_OK);
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, w, h, false, local ? map : nullptr), GIF_OK);
    std::vector<GifPixelType> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        // Blocks 7 pixels wide and 3 high give the LZW strings something to repeat, and a step of
        // one on about every fifth pixel breaks them up. At x 8, y 4 without the step the index is
        // 1 + 1 = 2. The modulo keeps it inside the table.
        for (int x = 0; x < w; ++x) row[x] = static_cast<GifPixelType>((x / 7 + y / 3 + (rng() % 5 == 0)) % colours);
        ASSERT_EQ(EGifPutLine(gif, row.data(), w), GIF_OK);
    }
    GifFreeMapObject(map);
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
}

TEST_F(ImageCodecs, GifDecodeEqualsGiflib) {
    std::vector<std::string> files;
    for (const char* name : {"gif_1x1_2", "gif_3x5_4", "gif_17x9_16", "gif_100x1_2", "gif_64x64_256",
                             "gif_300x200_256", "gif_2048x2048_256", "gif_640x480_32"}) {
        files.push_back(pillowImages() + "/" + name + ".gif");
    }
    // The fixed seed makes the colours and pixels the same on each run, so a mismatch can be
    // reproduced. The files share one generator, so adding or reordering a size changes the ones
    // after it.
    std::mt19937 rng(37);
    const struct {
        int w, h, colours;
        bool local;
    } made[] = {{1, 1, 2, false}, {5, 3, 4, true}, {129, 65, 256, false}, {1000, 3, 64, true}, {2048, 2048, 2, false}};
    for (const auto& m : made) {
        // The name carries the size and the kind of table, as in giflib_5x3_local.gif, so a
        // failure message that prints the file tells which case it was.
        files.push_back(dir.string() + "/giflib_" + std::to_string(m.w) + "x" + std::to_string(m.h) +
                        (m.local ? "_local" : "") + ".gif");
        giflibWrite(files.back(), m.w, m.h, m.colours, m.local, rng);
    }
    for (const std::string& file : files) {
        ASSERT_EQ(readBytes(file).substr(0, 6), "GIF87a") << file;
        std::vector<uint32_t> ours;
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(decodeGif(file, ours, w, h)) << file;
        const std::vector<uint32_t> theirs = giflibDecode(file);
        // The sizes are compared first and fatally, so a wrong width or height is reported as such
        // and not as a pixel difference.
        ASSERT_EQ(ours.size(), theirs.size()) << file;
        EXPECT_TRUE(ours == theirs) << file;
    }
    // The count is taken after the loop, so a table left over from any of the files would show
    // here.
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 0u);
}

TEST_F(ImageCodecs, LongStringsOfFlatAreasDecode) {
    // One colour over 2048 x 2048: strings grow to thousands of pixels,
    // beyond a stack of 1024.
    std::mt19937 rng(1);
    const std::string file = dir.string() + "/flat.gif";
    int error = 0;
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    GifColorType colours[2] = {{10, 20, 30}, {40, 50, 60}};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, 2048, 2048, 8, 0, map);
    EGifPutImageDesc(gif, 0, 0, 2048, 2048, false, nullptr);
    // Every pixel has index 1, the second colour, so the expected picture is all (40, 50, 60).
    // Output left at the first colour or at the marker in decodeGif would not match.
    std::vector<GifPixelType> row(2048, 1);
    for (int y = 0; y < 2048; ++y) EGifPutLine(gif, row.data(), 2048);
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    std::vector<uint32_t> ours;
    uint32_t w, h;
    ASSERT_TRUE(decodeGif(file, ours, w, h));
    EXPECT_EQ(ours, std::vector<uint32_t>(2048u * 2048u, pixelWord(40, 50, 60)));
    // giflib's reading of the same file confirms that the encoder wrote the intended picture, so a
    // failure above can be laid to the decoder.
    EXPECT_TRUE(ours == giflibDecode(file));
}

// Hand-made code streams: minimum size 2 (clear 4, end 5), 3-bit codes.
std::vector<uint8_t> codes(int minimum, const std::vector<int>& list, int width = 3) {
    // Codes are packed from the low bit up, as GIF has it. For 4, 1, 6, 2, 5 the first three give
    // 4 + 8 + 384 = 0x18C, so 0x8C goes out and one bit stays. The other two make it 1 + 4 + 80 =
    // 0x55. The stream is then 2, 2, 0x8C, 0x55, 0. The width is constant, so a list must end
    // before the decoder would move on to 4-bit codes.
    std::vector<uint8_t> packed;
    uint32_t bits = 0;
    int count = 0;
    for (int c : list) {
        bits |= static_cast<uint32_t>(c) << count;
        count += width;
        while (count >= 8) {
            packed.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    // The last partial byte is padded with zero bits above the codes. Without this push the end
    // code could be cut off.
    if (count > 0) packed.push_back(static_cast<uint8_t>(bits));
    std::vector<uint8_t> data;
    data.push_back(static_cast<uint8_t>(minimum));
    // All codes go into one sub-block whose length is a single byte, so the packed data may not
    // exceed 255 bytes.
    data.push_back(static_cast<uint8_t>(packed.size()));
    for (uint8_t b : packed) data.push_back(b);
    // A sub-block of length zero ends the image data. The case "no terminator" leaves it out and
    // expects a refusal.
    data.push_back(0);
    return data;
}

TEST_F(ImageCodecs, CorruptGifDataIsRefused) {
    const uint8_t table[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // After clear 4 and end 5 the next free code is 6. Once 1 has been read, 6 means that string
    // plus its own first pixel, 1 1, and is valid, while 7 is not defined yet. Directly after a
    // clear, 6 has no string to build on and is refused too. The good stream yields four pixels
    // for an image of five and still returns 0, so ending early is no error.
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        // This is the number of entries the decoder is told of, not the size of the table array,
        // which has four. With 3 given, index 3 is already out of range.
        int entries;
        uint32_t pixels;
        int result;
        // Only the start of the printed text is compared. The two unblock cases stop before the
        // newline, so what the decoder prints after the bracket is left open.
        const char* text;
    } cases[] = {
        {"a good stream", codes(2, {4, 1, 6, 2, 5}), 4, 5, 0, ""},
        {"code equal to the next free", codes(2, {4, 1, 6, 5}), 4, 3, 0, ""},
        {"code above the next free", codes(2, {4, 1, 7, 5}), 4, 5, -1, "Error: corrupt GIF file (code)\n"},
        {"next free without a previous code", codes(2, {4, 6, 5}), 4, 5, -1, "Error: corrupt GIF file (code)\n"},
        {"more pixels than the image", codes(2, {4, 1, 1, 1, 5}), 4, 2, -1, "Error: corrupt GIF file (OutCount)\n"},
        {"index beyond the table", codes(2, {4, 3, 5}), 3, 1, -1, "Error: corrupt GIF file (index)\n"},
        {"minimum code size 12", {12, 1, 0, 0}, 4, 1, -1, "Error: corrupt GIF file (codesize)\n"},
        {"minimum code size 0", {0, 1, 0, 0}, 4, 1, -1, "Error: corrupt GIF file (codesize)\n"},
        {"truncated sub-block", {2, 5, 0x4C, 0x0A}, 4, 5, -1, "Error: corrupt GIF file (unblock)"},
        {"no terminator", {2, 1, 0x4C}, 4, 5, -1, "Error: corrupt GIF file (unblock)"},
        {"empty", {}, 4, 1, -1, "Error: corrupt GIF file (nocode)\n"},
    };
    for (Case& c : cases) {
        // The texts gather from case to case. Without clearing, the count of exactly one message
        // would fail from the second refusal on.
        printedTexts().clear();
        // The image is c.pixels wide and one high, and the extra word behind it is a guard. It has
        // to survive refusals as well, above all in "more pixels than the image".
        std::vector<uint32_t> out(c.pixels + 1, 0xABCDEF01u);
        EXPECT_EQ(gif_decode(c.data.data(), c.data.size(), table, c.entries, out.data(), c.pixels, 1), c.result)
            << c.what;
        EXPECT_EQ(out[c.pixels], 0xABCDEF01u) << c.what << ": written past the image";
        if (c.result == 0) {
            EXPECT_TRUE(printedTexts().empty()) << c.what;
        } else {
            ASSERT_EQ(printedTexts().size(), 1u) << c.what;
            // rfind with position 0 can match only at the very start, so this is a prefix test.
            EXPECT_EQ(printedTexts()[0].rfind(c.text, 0), 0u) << c.what << ": " << printedTexts()[0];
        }
    }
    // The good stream: 1, then 1 1 (code 6), then 2.
    std::vector<uint8_t> good = codes(2, {4, 1, 6, 2, 5});
    std::vector<uint32_t> out(4);
    ASSERT_EQ(gif_decode(good.data(), good.size(), table, 4, out.data(), 4, 1), 0);
    // Index 1 is the table's second entry, bytes 4, 5, 6, and index 2 is the third, 7, 8, 9.
    EXPECT_EQ(out, (std::vector<uint32_t>{pixelWord(4, 5, 6), pixelWord(4, 5, 6), pixelWord(4, 5, 6),
                                          pixelWord(7, 8, 9)}));
}

TEST_F(ImageCodecs, TgaRunLengthEqualsPillow) {
    for (const char* name : {"tga_1x1", "tga_7x3", "tga_200x100", "tga_129x5"}) {
        const std::string base = pillowImages() + "/" + name;
        FILE* f = std::fopen((base + ".tga").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        ImageHeader h;
        uint8_t* optional = nullptr;
        ASSERT_EQ(imageHeader_read(f, &h, &optional), 0) << name;
        std::string rest;
        for (int c; (c = std::fgetc(f)) != EOF;) rest += static_cast<char>(c);
        std::fclose(f);
        ASSERT_EQ(h.mode, MODE_TGA_RLE);
        std::vector<uint32_t> words(static_cast<size_t>(h.width) * h.height);
        // The result is the number of bytes consumed, or -1 on failure, so greater than zero means
        // success. The size passed for the output counts pixels, not bytes.
        ASSERT_GT(tga_decodeRle(reinterpret_cast<const uint8_t*>(rest.data()), rest.size(),
                                static_cast<int>(h.bytesPerPixel), words.data(), words.size()),
                  0)
            << name;
        // Pillow's rows run top-down; the file's (descriptor bit 5 clear)
        // bottom-up.
        const std::string expected = readBytes(base + ".rgb");
        // Bit 5 of the TGA descriptor byte, 0x20, says that the first row stored is the top one.
        // The header reader keeps that byte in reserved.
        const bool topDown = (h.reserved & 0x20) != 0;
        for (uint32_t y = 0; y < h.height; ++y) {
            // With the bit clear and a height of 3, picture row 0 is file row 2 and row 2 is file
            // row 0.
            const uint32_t fileRow = topDown ? y : h.height - 1 - y;
            std::string row(static_cast<size_t>(h.width) * 3, '\0');
            convert_wordsToRgb(words.data() + static_cast<size_t>(fileRow) * h.width,
                               reinterpret_cast<uint8_t*>(row.data()), h.width);
            EXPECT_EQ(row, expected.substr(static_cast<size_t>(y) * h.width * 3, row.size())) << name << " row " << y;
        }
    }
}

TEST_F(ImageCodecs, TgaRunLengthPacketsAndDepths) {
    // A packet byte has the run flag in its top bit and the count less one in the rest. 0x82 is a
    // run of 3 and 0x01 two literals, which uses 1 + 3 + 1 + 6 = 11 bytes. 0xFF announces 128
    // pixels, but an image of 2 takes two and still uses the whole packet of 4 bytes. Pixels are
    // stored blue first, so 1, 2, 3 becomes red 3, green 2, blue 1.
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        int bytes;
        size_t pixels;
        long used;
        std::vector<uint32_t> expected;
    } cases[] = {
        {"run of 3 then 2 literals", {0x82, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}, 3, 5, 11,
         {pixelWord(3, 2, 1), pixelWord(3, 2, 1), pixelWord(3, 2, 1), pixelWord(6, 5, 4), pixelWord(9, 8, 7)}},
        {"grey", {0x81, 9, 0x00, 200}, 1, 3, 4, {pixelWord(9, 9, 9), pixelWord(9, 9, 9), pixelWord(200, 200, 200)}},
        {"32-bit keeps its alpha", {0x00, 1, 2, 3, 4}, 4, 1, 5, {pixelWord(3, 2, 1, 4)}},
        {"5-5-5", {0x00, 0x1F, 0x7C}, 2, 1, 3, {pixelWord(248, 0, 248)}},
        {"a run cut at the image", {0xFF, 1, 2, 3}, 3, 2, 4, {pixelWord(3, 2, 1), pixelWord(3, 2, 1)}},
        {"data ends in a literal packet", {0x02, 1, 2, 3}, 3, 3, -1, {}},
        {"data ends before a packet", {0x80, 1, 2, 3}, 3, 2, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> out(c.pixels + 1, 0x5A5A5A5Au);
        EXPECT_EQ(tga_decodeRle(c.data.data(), c.data.size(), c.bytes, out.data(), c.pixels), c.used) << c.what;
        EXPECT_EQ(out[c.pixels], 0x5A5A5A5Au) << c.what;
        // After a refusal the pixels are unspecified and expected is empty, so then only the
        // result and the guard word count.
        if (c.used > 0) {
            EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.begin() + c.pixels), c.expected) << c.what;
        }
    }
}

TEST(PixelConverters, EachConverterAsATable) {
    const uint8_t bytes[6] = {10, 20, 30, 40, 50, 60};
    uint32_t words[2];
    uint8_t back[6];
    convert_rgbToWords(bytes, words, 2);
    // Red sits in the lowest byte: 10 is 0x0A, 20 is 0x14 and 30 is 0x1E, with the top byte zero.
    EXPECT_EQ(words[0], 0x001E140Au);
    convert_wordsToRgb(words, back, 2);
    EXPECT_EQ(std::memcmp(back, bytes, 6), 0);
    convert_bgrToWords(bytes, words, 2);
    EXPECT_EQ(words[1], pixelWord(60, 50, 40));
    convert_wordsToBgr(words, back, 2);
    EXPECT_EQ(std::memcmp(back, bytes, 6), 0);
    convert_greyToWords(bytes, words, 1);
    EXPECT_EQ(words[0], pixelWord(10, 10, 10));
    const uint8_t bgra[4] = {1, 2, 3, 4};
    convert_bgraToWords(bgra, words, 1);
    EXPECT_EQ(words[0], pixelWord(3, 2, 1, 4));
    std::vector<uint8_t> palette(768);
    // The bytes wrap at 256. Index 0 must give the first three, 0, 7, 14, and index 255 the last
    // three, at 765 to 767.
    for (size_t i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i * 7);
    const uint8_t indices[2] = {0, 255};
    convert_paletteToWords(indices, palette.data(), words, 2);
    EXPECT_EQ(words[0], pixelWord(0, 7, 14));
    EXPECT_EQ(words[1], pixelWord(palette[765], palette[766], palette[767]));

    // 5-5-5: every 5-bit value of each channel, and the way back (also with
    // the unused top bit set, which changes nothing).
    for (uint32_t v = 0; v < 32; ++v) {
        // Red lies in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. Each widens by a shift of
        // three, so 31 becomes 248 and not 255.
        const struct {
            uint32_t value, r, g, b;
        } cells[] = {{v << 10, v << 3, 0, 0}, {v << 5, 0, v << 3, 0}, {v, 0, 0, v << 3}, {0x8000 | (v << 10), v << 3, 0, 0}};
        for (const auto& c : cells) {
            const uint8_t pair[2] = {static_cast<uint8_t>(c.value), static_cast<uint8_t>(c.value >> 8)};
            convert_555ToWords(pair, words, 1);
            EXPECT_EQ(words[0], pixelWord(c.r, c.g, c.b)) << std::hex << c.value;
            uint8_t out[2];
            convert_wordsTo555(words, out, 1);
            // The mask drops the top bit, since a word has no place for it and the way back writes
            // it as zero.
            EXPECT_EQ(out[0] | (out[1] << 8), static_cast<int>(c.value & 0x7FFF)) << std::hex << c.value;
        }
    }
}

// The 3-byte converters over rows of every length up to 21 (whole groups
// of four, shuffled groups and every tail) against a byte-by-byte reading,
// no byte written past the row and (from a row of exactly its size, for
// the address sanitizer) none read past it.
TEST(PixelConverters, ThreeByteRowsOfEveryLength) {
    for (size_t n = 0; n <= 21; ++n) {
        // The four bytes behind the row stay 0xEE in both bytes and back, so comparing the whole
        // vectors checks the pixels and the space behind them in one go.
        std::vector<uint8_t> bytes(3 * n + 4, 0xEE);
        // Because 37 is odd, the values do not repeat within 256 bytes. The longest row has 63, so
        // any swapped or shifted byte shows.
        for (size_t i = 0; i < 3 * n; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 5);
        std::vector<uint32_t> words(n + 1, 0xDDDDDDDDu);
        const std::vector<uint8_t> exact(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(3 * n));
        convert_rgbToWords(exact.data(), words.data(), n);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(words[i], pixelWord(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2])) << n;
        EXPECT_EQ(words[n], 0xDDDDDDDDu);
        std::vector<uint8_t> back(3 * n + 4, 0xEE);
        convert_wordsToRgb(words.data(), back.data(), n);
        EXPECT_EQ(back, bytes) << n;
        convert_bgrToWords(bytes.data(), words.data(), n);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(words[i], pixelWord(bytes[3 * i + 2], bytes[3 * i + 1], bytes[3 * i])) << n;
        // back already holds the right bytes from the RGB round trip. Without the refill a
        // converter that wrote nothing would pass.
        std::fill(back.begin(), back.end(), 0xEE);
        convert_wordsToBgr(words.data(), back.data(), n);
        EXPECT_EQ(back, bytes) << n;
    }
}

TEST(ResampleWeights, ReductionAndEnlargementTables) {
    using W = std::vector<ResampleWeight>;
    // The sizes are compared first, so the loop can index b without running past its end.
    auto same = [](const W& a, const W& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].first != b[i].first || a[i].firstWeight != b[i].firstWeight || a[i].second != b[i].second ||
                a[i].secondWeight != b[i].secondWeight)
                return false;
        }
        return true;
    };
    // A reduction has one entry per source sample, naming the destinations it adds to, and an
    // enlargement one per destination, naming the sources it mixes. Full weight is 512: for 3 to
    // 2, destination 0 gets 341 + 171. Equal sizes give an empty table. In a reduction the last
    // second index may equal m, one past the end, with weight 0.
    const struct {
        int n, m;
        W expected;
    } cases[] = {
        {4, 2, {{0, 256, 1, 0}, {0, 256, 1, 0}, {0, 0, 1, 256}, {1, 256, 2, 0}}},
        {3, 2, {{0, 341, 1, 0}, {0, 171, 1, 171}, {1, 341, 2, 0}}},
        {5, 3, {{0, 307, 1, 0}, {0, 205, 1, 102}, {1, 307, 2, 0}, {1, 102, 2, 205}, {2, 307, 3, 0}}},
        {2, 1, {{0, 256, 1, 0}, {0, 256, 1, 0}}},
        {3, 3, {}},
        {2, 4, {{0, 512, 1, 0}, {0, 384, 1, 128}, {0, 256, 1, 256}, {0, 0, 1, 512}}},
        {3, 4, {{0, 512, 1, 0}, {0, 256, 1, 256}, {1, 512, 2, 0}, {1, 0, 2, 512}}},
        {1, 3, {{0, 512, 0, 0}, {0, 512, 0, 0}, {0, 512, 0, 0}}},
    };
    for (const auto& c : cases) EXPECT_TRUE(same(resample_weights(c.n, c.m), c.expected)) << c.n << " to " << c.m;

    // Lines through the tables: constant stays constant, the index one past
    // the last destination is never written, one sample is replicated.
    for (const auto& c : cases) {
        std::vector<uint8_t> src(static_cast<size_t>(c.n), 200), dst(static_cast<size_t>(c.m) + 1, 7);
        resample_line(src.data(), c.n, 1, dst.data(), c.m, 1, resample_weights(c.n, c.m));
        // Rounded weights may miss 512 slightly. For 5 to 3 the middle destination gets 102 + 307
        // + 102 = 511, and 200 * 511 / 512 lies just below 200, hence the tolerance of one.
        for (int j = 0; j < c.m; ++j) EXPECT_NEAR(dst[j], 200, 1) << c.n << " to " << c.m << " at " << j;
        EXPECT_EQ(dst[c.m], 7) << c.n << " to " << c.m;
    }
}

}  // namespace
}  // namespace renderertest
