// Image transfers between files and the frame store: put_image's checks as
// a table, Pillow-made GIF and TGA files (both row orders) drawn into the
// frame store, node failures answered 4, get_image in formats 1, 2, 19 and
// 20 read back by put_image and by netpbm's tgatoppm, 5-5-5 TGA saves read
// back by Pillow and tgatoppm, run-length packets that never cross a row,
// get_image's checks, and large odd-width saves spanning write blocks
// against Pillow.
#include "pixel_fixture.h"
#include "stub_pipe.h"

#include "art_table.h"
#include "image_files.h"
#include "node_link.h"
#include "tga_rle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace renderertest {
namespace {

// The expected texts and target limits below follow from this size: 159 and 31 are the last column
// and row, so 160 and 32 must be refused.
constexpr int kWidth = 160, kHeight = 32;

class ImageTransfer : public PixelNode {
protected:
    // The base fixture has to be up before call 131 sets the frame size, and paint relies on that
    // size, so a refused size returns before any pixel is written.
    void SetUp() override {
        PixelNode::SetUp();
        ASSERT_EQ(artCall<131>(kWidth, kHeight), 0);
        paint();
    }
    // Red steps every 3 columns, blue every 16 and green with the row, while the top byte changes
    // at each pixel. For example pattern(20, 4) has red 6 * 5 = 0x1E, green 0x24, blue 0x28 and
    // top byte 0x18, giving 0x1828241E. Neighbours often share a colour but never the top byte, so
    // run packets appear only if a save drops that byte before comparing.
    static uint32_t pattern(int x, int k) {
        return static_cast<uint32_t>((x / 3 * 5) & 0xFF) | static_cast<uint32_t>((k * 9) & 0xFF) << 8 |
               static_cast<uint32_t>((x / 16) * 40 & 0xFF) << 16 | static_cast<uint32_t>((x + k) & 0xFF) << 24;
    }
    static void paint() {
        for (int k = 0; k < kHeight; ++k) {
            for (int x = 0; x < kWidth; ++x) frameRow(k)[x] = pattern(x, k);
        }
    }
    static void clear() {
        for (int k = 0; k < kHeight; ++k) std::fill_n(frameRow(k), kWidth, 0u);
    }
    // Runs python3 with Pillow in the test's directory.
    void python(const std::string& code) const {
        // The code stands inside double quotes on a shell command line, so snippets must use
        // single quotes for Python strings and avoid characters the shell expands there. The
        // import ends in a newline, so each snippet starts on its own line.
        const std::string command = "cd '" + dir.string() + "' && /usr/bin/python3 -c \"from PIL import Image\n" + code + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << code;
    }
    // x and y are the first pixel taken from the image, n and m the size of the part, and tx and
    // ty its place in the frame. Callers pass -1 for n and m to take everything from x and y on.
    static int32_t put(const std::string& path, int x, int y, int n, int m, int tx, int ty) {
        return artCall<107>(path.c_str(), x, y, n, m, 0, tx, ty);
    }
};

// Result 1 stands for a refused argument and 4 for a file that cannot be used. The image data fits
// its header, as in 4 x 3 pixels of 3 bytes for the 36 bytes of rgb.img, so each bad file fails
// for the one reason its row names.
TEST_F(ImageTransfer, PutImageChecks) {
    writeBytes("rgb.img", boardImage(2, 4, 3, std::string(36, 'x')));
    writeBytes("mode3.img", boardImage(3, 2, 2, std::string(12, 'x')));
    writeBytes("wide0.img", boardImage(2, 0, 3, ""));
    writeBytes("tall0.img", boardImage(2, 3, 0, ""));
    python("im = Image.new('P', (16, 16)); im.putpalette([0, 0, 0, 255, 0, 0]); im.save('lace.gif', interlace=True)");
    // The table expects format 17 for this file, so a Pillow that wrote another GIF header would
    // stop the test here and not in the table.
    ASSERT_EQ(readBytes((dir / "lace.gif").string()).substr(0, 6), "GIF87a");
    // Each "./" leaves the path pointing at the same rgb.img, which the last row loads without
    // error. The 1107 characters are therefore the only cause of the refusal.
    std::string longPath;
    while (longPath.size() < 1100) longPath += "./";
    longPath += "rgb.img";
    const struct {
        const char* what;
        std::string path;
        int x, y, tx, ty;
        int32_t result;
        std::string text;
    } cases[] = {
        {"target x -1", "rgb.img", 0, 0, -1, 0, 1, "put_image: 'rgb.img' Target x value (-1) must be between 0 and screen size\n"},
        {"target x past", "rgb.img", 0, 0, 160, 0, 1, "put_image: 'rgb.img' Target x value (160) must be between 0 and screen size\n"},
        {"target y", "rgb.img", 0, 0, 0, 32, 1, "put_image: 'rgb.img' Target y value (32) must be between 0 and screen size\n"},
        {"initial x", "rgb.img", -2, 0, 0, 0, 1, "put_image: 'rgb.img' Initial x value (-2) must be >= than 0\n"},
        {"initial y", "rgb.img", 0, -3, 0, 0, 1, "put_image: 'rgb.img' Initial y value (-3) must be >= than 0\n"},
        {"missing", "none.img", 0, 0, 0, 0, 4, "put_image: Cannot open 'none.img'\nput_image: No such file or directory\n"},
        {"mode 3", "mode3.img", 0, 0, 0, 0, 4, "put_image: 'mode3.img' Unsupported image format 3\n"},
        {"interlaced", "lace.gif", 0, 0, 0, 0, 4, "put_image: 'lace.gif' Unsupported image format 17\n"},
        {"no pixels", "wide0.img", 0, 0, 0, 0, 4, "put_image: 'wide0.img' Number of pixels must be larger than 0\n"},
        {"no lines", "tall0.img", 0, 0, 0, 0, 4, "put_image: 'tall0.img' Number of lines must be larger than 0\n"},
        {"offsets past the image", "rgb.img", 4, 0, 0, 0, 4, ""},
        {"path too long", longPath, 0, 0, 0, 0, 4, ""},
        {"good", "rgb.img", 0, 0, 0, 0, 0, ""},
    };
    for (const auto& c : cases) {
        // The captured text is compared whole, so it must start empty for each case. That also
        // proves that the rows with an empty text print nothing.
        vennadokTest_clearStderr();
        EXPECT_EQ(put(c.path, c.x, c.y, -1, -1, c.tx, c.ty), c.result) << c.what;
        EXPECT_EQ(vennadokTest_stderrText(), c.text) << c.what;
    }
}

TEST_F(ImageTransfer, PutImageCropsAndClips) {
    // Each pixel records its own place: x in red, y in green, then the constants 7 and 200 (0xC8).
    // A frame value such as 0xC8070203 therefore says that it came from x = 3, y = 2.
    std::string bytes;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) bytes += {static_cast<char>(x), static_cast<char>(y), 7, static_cast<char>(200)};
    }
    writeBytes("rgba.img", boardImage(1, 20, 10, bytes));
    clear();
    // Target x equal to the largest x writes one column.
    EXPECT_EQ(put("rgba.img", 0, 0, -1, -1, kWidth - 1, 0), 0);
    // All ten image rows leave only their first pixel in column 159. Row 10 and column 158 stay
    // zero, so the other 19 pixels of a row neither wrap round nor spill to the left.
    EXPECT_EQ(frameRow(0)[kWidth - 1], 0xC8070000u);
    EXPECT_EQ(frameRow(9)[kWidth - 1], 0xC8070900u);
    EXPECT_EQ(frameRow(10)[kWidth - 1], 0u);
    EXPECT_EQ(frameRow(0)[kWidth - 2], 0u);
    // An area from (3, 2), 4 x 2, at (10, 30): the second line is the last row.
    EXPECT_EQ(put("rgba.img", 3, 2, 4, 5, 10, 30), 0);
    // Five lines were asked for from row 30, and only rows 30 and 31 exist. Frame (13, 31) is the
    // fourth pixel of the second line, image (3 + 3, 2 + 1), hence 0x0306 in its low half. Column
    // 14 lies just past the four columns.
    EXPECT_EQ(frameRow(30)[10], 0xC8070203u);
    EXPECT_EQ(frameRow(31)[13], 0xC8070306u);
    EXPECT_EQ(frameRow(30)[14], 0u);
    // A truncated file: the node's read fails and put_image answers 4.
    writeBytes("short.img", boardImage(1, 20, 10, bytes.substr(0, 300)));
    // A full image has 20 * 10 * 4 = 800 bytes. The 300 that are there hold 75 pixels, so the data
    // ends inside the fourth row.
    EXPECT_EQ(put("short.img", 0, 0, -1, -1, 0, 0), 4);
    // put_image has already taken the node's failure for its own answer, so a later status call
    // must not report it a second time.
    EXPECT_EQ(artCall<2>(), 0) << "the status was read";
}

TEST_F(ImageTransfer, PillowFilesInEitherRowOrder) {
    // Three levels per channel make at most 27 colours, which fit the 64 of the GIF palette, and
    // the fixed seed repeats the same picture. The GIF's reference is decoded from the saved file,
    // so the comparison holds whatever quantize does to the colours.
    python("import random\n"
           "r = random.Random(5)\n"
           "im = Image.frombytes('RGB', (37, 11), bytes(r.choice([0, 9, 200]) for _ in range(37 * 11 * 3)))\n"
           "open('rgb.raw', 'wb').write(im.tobytes())\n"
           "im.save('up.tga')\n"
           "im.save('down.tga', orientation=1)\n"
           "im.save('uprle.tga', compression='tga_rle')\n"
           "im.save('downrle.tga', compression='tga_rle', orientation=1)\n"
           "im.quantize(64).save('pic.gif')\n"
           "open('gif.raw', 'wb').write(Image.open('pic.gif').convert('RGB').tobytes())\n");
    const std::string rgb = readBytes((dir / "rgb.raw").string()), gif = readBytes((dir / "gif.raw").string());
    for (const char* name : {"up.tga", "down.tga", "uprle.tga", "downrle.tga", "pic.gif"}) {
        // Without this a file that draws nothing could pass on the pixels left by the one before
        // it.
        clear();
        ASSERT_EQ(put(name, 0, 0, -1, -1, 5, 3), 0) << name;
        const std::string& expected = std::strstr(name, "gif") ? gif : rgb;
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 37; ++x) {
                const auto* p = reinterpret_cast<const uint8_t*>(expected.data()) + 3 * (y * 37 + x);
                // The raw references hold top-down RGB with no fourth byte, so the top byte is
                // masked off. Both row orders are held to the same reference, so a file drawn
                // upside down fails here.
                ASSERT_EQ(frameRow(3 + y)[5 + x] & 0xFFFFFF, static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16))
                    << name << " " << x << " " << y;
            }
        }
    }
}

// The pixels of a PPM file that tgatoppm wrote (P6, maxval 255).
std::string ppmPixels(const std::string& ppm, int& w, int& h) {
    // The header is parsed as text to find where the binary part starts; for "P6\n50 9\n255\n"
    // that is offset 12. If the header does not parse, tellg gives -1 and substr throws.
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    in >> magic >> w >> h >> maxval;
    // Exactly one whitespace byte follows maxval. Skipping whitespace in general could swallow
    // pixel bytes that happen to look like blanks or newlines.
    in.get();
    return ppm.substr(static_cast<size_t>(in.tellg()));
}

TEST_F(ImageTransfer, GetImageFormatsReadBack) {
    for (const int format : {1, 2, 19, 20}) {
        SCOPED_TRACE(format);
        paint();
        const std::string name = "area" + std::to_string(format) + ".img";
        ASSERT_EQ(artCall<109>(format, name.c_str(), 20, 4, 50, 9), 0);
        // Format 1 alone brings the top byte back. After the other three formats put_image leaves
        // it zero, so the whole word can still be compared.
        const uint32_t mask = format == 1 ? 0xFFFFFFFFu : 0x00FFFFFFu;
        // The painted frame already holds the expected area, so it has to be wiped before the file
        // is read back.
        clear();
        ASSERT_EQ(put(name, 0, 0, -1, -1, 20, 4), 0);
        for (int k = 0; k < kHeight; ++k) {
            for (int x = 0; x < kWidth; ++x) {
                // The whole frame is checked, not just the area, so a pixel written outside
                // columns 20 to 69 or rows 4 to 12 fails too.
                const bool inside = x >= 20 && x < 70 && k >= 4 && k < 13;
                ASSERT_EQ(frameRow(k)[x], inside ? pattern(x, k) & mask : 0u) << x << " " << k;
            }
        }
        // Formats 1 and 2 are not TGA files, so the checks by tgatoppm and of the TGA header do
        // not apply to them.
        if (format < 19) continue;
        // netpbm shows the file right way up.
        const std::string command = "cd '" + dir.string() + "' && tgatoppm " + name + " > area.ppm 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        int w = 0, h = 0;
        const std::string pixels = ppmPixels(readBytes((dir / "area.ppm").string()), w, h);
        ASSERT_EQ(w, 50);
        ASSERT_EQ(h, 9);
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 50; ++x) {
                const auto* p = reinterpret_cast<const uint8_t*>(pixels.data()) + 3 * (y * 50 + x);
                ASSERT_EQ(static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16), pattern(20 + x, 4 + y) & mask) << x << " " << y;
            }
        }
        const std::string file = readBytes((dir / name).string());
        // In a TGA header byte 2 is the image type: 2 is plain true colour and 10 is run-length
        // true colour.
        EXPECT_EQ(file[2], format == 19 ? 2 : 10);
        EXPECT_EQ(file[17], 0) << "descriptor 0: bottom row first";
        // TGA stores its origin low byte first. The casts keep a byte above 127 from turning
        // negative where char is signed.
        EXPECT_EQ(static_cast<uint8_t>(file[8]) | static_cast<uint8_t>(file[9]) << 8, 20) << "the area's x";
        EXPECT_EQ(static_cast<uint8_t>(file[10]), 4) << "the area's y";
        if (format == 20) {
            // Packets: runs and raw pixels, never across a row.
            size_t at = 18;
            int runs = 0;
            for (int row = 0; row < 9; ++row) {
                int left = 50;
                while (left > 0) {
                    ASSERT_LT(at, file.size());
                    const auto header = static_cast<uint8_t>(file[at++]);
                    // The low seven bits hold the count less one, so a packet covers 1 to 128
                    // pixels. Header 0x82 is a run of 3 pixels followed by one 3-byte colour, and
                    // 0x01 is two raw pixels followed by 6 bytes.
                    const int count = (header & 0x7F) + 1;
                    // This has to come before the subtraction: a packet reaching into the next row
                    // would otherwise make left negative and end the loop unnoticed.
                    ASSERT_LE(count, left) << "a packet crosses row " << row;
                    left -= count;
                    if (header & 0x80) {
                        ++runs;
                        at += 3;
                    } else {
                        at += 3 * static_cast<size_t>(count);
                    }
                }
            }
            // The walk starts after the 18-byte header and must use up the file exactly, so bytes
            // missing or left over after the last row show here.
            EXPECT_EQ(at, file.size());
            EXPECT_GT(runs, 9) << "flat stretches became run packets";
        }
    }
}

// 5-5-5 TGA saves: loading a 5-5-5 file makes the next plain TGA saves
// 16-bit (depth 16, bottom row first); Pillow, tgatoppm and put_image read
// them back as the area's top 5 bits per channel.  A save in another
// format ends the 5-5-5 choice.
TEST_F(ImageTransfer, FiveFiveFiveSavesReadBack) {
    python("open('in555.tga', 'wb').write(bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 16, 0,"
           " 0x1F, 0x7C, 0xE0, 0x83]))");
    // The load has to come before the save, because it is what switches the next plain TGA save to
    // 16 bits.
    ASSERT_EQ(put("in555.tga", 0, 0, -1, -1, 0, 0), 0);
    // A full 5-bit channel arrives as 31 << 3 = 0xF8 and not 0xFF: the value moves to the top bits
    // and the low three stay zero.
    EXPECT_EQ(frameRow(0)[0] & 0xFFFFFF, 0xF800F8u);
    EXPECT_EQ(frameRow(0)[1] & 0xFFFFFF, 0x00F800u) << "the attribute bit is not colour";
    paint();
    constexpr int kX = 20, kY = 4, kW = 50, kH = 9;
    ASSERT_EQ(artCall<109>(19, "s555.tga", kX, kY, kW, kH), 0);
    const std::string file = readBytes((dir / "s555.tga").string());
    // Two bytes a pixel give 18 + 50 * 9 * 2 = 918 bytes, so nothing follows the pixels.
    ASSERT_EQ(file.size(), 18u + kW * kH * 2);
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[16], 16) << "pixel depth";
    EXPECT_EQ(file[17], 0) << "descriptor 0: bottom row first";
    // Each reader's pixels in top-down order, 3 channels of maxval `top`.
    const auto expectArea = [&](const std::string& pixels, int top, const char* reader) {
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kW * kH * 3)) << reader;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int v = static_cast<uint8_t>(pixels[static_cast<size_t>(3 * (y * kW + x) + c)]);
                    // Readers scale 5-bit values to their own maximum, so this rounds back to the
                    // nearest of 0 to 31. With top 255 a value of 132 gives (4092 + 127) / 255 =
                    // 16, and with top 31 each value stays as it is.
                    const int five = (v * 31 + top / 2) / top;
                    // The shift binds tighter than the mask, so this picks channel c first, red at
                    // c = 0, and then drops its low three bits.
                    ASSERT_EQ(five, static_cast<int>(pattern(kX + x, kY + y) >> (8 * c) & 0xFF) >> 3)
                        << reader << " " << x << " " << y << " channel " << c;
                }
            }
        }
    };
    python("im = Image.open('s555.tga')\n"
           "assert im.size == (50, 9)\n"
           "open('s555.raw', 'wb').write(im.convert('RGB').tobytes())\n");
    expectArea(readBytes((dir / "s555.raw").string()), 255, "Pillow");
    const std::string command = "cd '" + dir.string() + "' && tgatoppm s555.tga > s555.ppm 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int w = 0, h = 0;
    const std::string ppm = readBytes((dir / "s555.ppm").string());
    const std::string pixels = ppmPixels(ppm, w, h);
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);
    // The search starts at 3 to pass over the "P6" line, so the newline found ends the size line
    // and the next number is maxval. Reading it from the file lets the check work at whatever
    // scale tgatoppm chose.
    expectArea(pixels, std::atoi(ppm.substr(ppm.find('\n', 3) + 1).c_str()), "tgatoppm");
    clear();
    ASSERT_EQ(put("s555.tga", 0, 0, -1, -1, kX, kY), 0);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Only the top five bits of each channel survive: at the area's first pixel 0x1E, 0x24
            // and 0x28 become 0x18, 0x20 and 0x28.
            ASSERT_EQ(frameRow(kY + y)[kX + x] & 0xFFFFFF, pattern(kX + x, kY + y) & 0xF8F8F8u) << x << " " << y;
        }
    }
    // Saving as run-length ends the 5-5-5 choice: run-length rows and the
    // next plain save are 24-bit again.
    paint();
    // The order matters. The run-length save comes first because it is what ends the 5-5-5 choice;
    // a plain save in its place would still be 16-bit.
    for (const int format : {20, 19}) {
        const std::string name = "after" + std::to_string(format) + ".tga";
        ASSERT_EQ(artCall<109>(format, name.c_str(), kX, kY, kW, kH), 0);
        EXPECT_EQ(readBytes((dir / name).string())[16], 24) << format;
    }
    EXPECT_EQ(readBytes((dir / "after19.tga").string()).size(), 18u + kW * kH * 3);
}

// The size rows go over by one: 100 + 61 = 161 columns and 30 + 3 = 33 rows. The last row is the
// only one accepted, so it is the one that writes the edge.img examined afterwards.
TEST_F(ImageTransfer, GetImageChecksAndEdges) {
    const struct {
        int x, y, w, h;
        int32_t result;
        const char* text;
    } cases[] = {
        {-1, 0, 1, 1, 1, "get_image: Initial x value (-1) must be between 0 and screen size\n"},
        {160, 0, 1, 1, 1, "get_image: Initial x value (160) must be between 0 and screen size\n"},
        {0, 32, 1, 1, 1, "get_image: Initial y value (32) must be between 0 and screen size\n"},
        {100, 0, 61, 1, 1, "get_image: x size must not exceed screen size\n"},
        {0, 30, 1, 3, 1, "get_image: y size must not exceed screen size\n"},
        {100, 0, -1, -1, 0, ""},
    };
    for (const auto& c : cases) {
        vennadokTest_clearStderr();
        EXPECT_EQ(artCall<109>(2, "edge.img", c.x, c.y, c.w, c.h), c.result) << c.text;
        EXPECT_STREQ(vennadokTest_stderrText(), c.text);
    }
    // Width -1 at x = 100: up to the right edge.
    const std::string file = readBytes((dir / "edge.img").string());
    // The header holds the width and height as decimal text, right-aligned in eight characters
    // each. Width -1 from x = 100 became 160 - 100 = 60, and height -1 became all 32 rows.
    EXPECT_EQ(file.substr(40, 16), "      60      32");
    // 72 bytes of header and 3 bytes a pixel make 5832.
    EXPECT_EQ(file.size(), 72u + 60 * 32 * 3);
    EXPECT_EQ(artCall<109>(2, "no/such/dir/x.img", 0, 0, 1, 1), 4);
    // This message is looked for among the printed texts, whereas the argument checks above write
    // to the captured error stream.
    EXPECT_EQ(printedCount("PNget_image: error opening file no/such/dir/x.img\n"), 1);
}

// A frame whose saved rows fill more than one write block and whose rows
// are read back in several blocks: an odd width (rows not a multiple of 4
// pixels) of random runs.
class LargeFrames : public ImageTransfer {
protected:
    // The inherited paint and clear cover 160 x 32 only, so the tests of this class fill and
    // restore the frame themselves.
    static constexpr int kW = 1001, kH = 183;
    // Goes straight to PixelNode's set-up, since ImageTransfer's would choose the small frame and
    // paint its pattern.
    void SetUp() override {
        PixelNode::SetUp();
        ASSERT_EQ(artCall<131>(kW, kH), 0);
        std::mt19937 rng(7);
        uint32_t colour = 0;
        for (int k = 0; k < kH; ++k) {
            for (int x = 0; x < kW; ++x) {
                // A new colour comes about once in three pixels, which mixes runs with single
                // pixels. The colour carries over from one row to the next, so equal pixels often
                // meet at a row's end, where a packet still has to stop.
                if (rng() % 3 == 0) colour = static_cast<uint32_t>(rng());
                frameRow(k)[x] = colour;
            }
        }
    }
    // The red-green-blue bytes of an area, top row first.
    static std::string area(int x0, int y0, int w, int h) {
        // The casts keep one byte each, red from the lowest, and drop the top byte, which these
        // formats do not store.
        std::string out;
        for (int k = y0; k < y0 + h; ++k) {
            for (int x = x0; x < x0 + w; ++x) {
                const uint32_t p = frameRow(k)[x];
                out += {static_cast<char>(p), static_cast<char>(p >> 8), static_cast<char>(p >> 16)};
            }
        }
        return out;
    }
};

// Whole and partial areas in formats 2, 19 and 20: Pillow reads the TGA
// files as the area, a plain TGA holds the same pixel bytes as Pillow's own
// save of the area, and put_image of each file gives the area back.
TEST_F(LargeFrames, SavesSpanningBlocksReadBack) {
    struct Case {
        // The second area stops one column and one row short of the frame's far edges, so its rows
        // are not whole frame rows. The last two are the thinnest cases: one column over all rows,
        // and the bottom row alone.
        int x, y, w, h;
    } const areas[] = {{0, 0, kW, kH}, {3, 2, 997, 180}, {1, 0, 1, kH}, {0, 182, kW, 1}};
    for (const Case& a : areas) {
        const std::string expected = area(a.x, a.y, a.w, a.h);
        writeBytes("area.rgb", expected);
        for (const int format : {2, 19, 20}) {
            SCOPED_TRACE(std::to_string(format) + " area " + std::to_string(a.x) + "," + std::to_string(a.y) + " " +
                         std::to_string(a.w) + "x" + std::to_string(a.h));
            const std::string name = "large" + std::to_string(format) + ".img";
            ASSERT_EQ(artCall<109>(format, name.c_str(), a.x, a.y, a.w, a.h), 0);
            const std::string file = readBytes((dir / name).string());
            if (format != 2) {
                const std::string size = "(" + std::to_string(a.w) + ", " + std::to_string(a.h) + ")";
                python("im = Image.open('" + name + "')\nassert im.size == " + size +
                       "\nopen('back.rgb', 'wb').write(im.convert('RGB').tobytes())\n"
                       "Image.frombytes('RGB', " + size + ", open('area.rgb', 'rb').read()).save('pillow.tga')\n");
                // Comparing inside EXPECT_TRUE keeps a mismatch from printing both strings, which
                // exceed half a megabyte for the whole frame.
                EXPECT_TRUE(readBytes((dir / "back.rgb").string()) == expected) << "Pillow reads the area";
                if (format == 19) {
                    const std::string pillow = readBytes((dir / "pillow.tga").string());
                    const size_t bytes = expected.size();
                    // compare throws if its start lies past the end, so both lengths are settled
                    // first. Only this file must end with its pixels; Pillow's may carry more
                    // after them.
                    ASSERT_GE(file.size(), 18 + bytes);
                    ASSERT_GE(pillow.size(), 18 + bytes);
                    EXPECT_EQ(file.size(), 18 + bytes);
                    EXPECT_TRUE(file.compare(18, bytes, pillow, 18, bytes) == 0) << "the pixel bytes of Pillow's save";
                }
            }
            // The copy keeps the top bytes, which the saved files lose, so it serves both as the
            // reference and to restore the frame.
            const std::vector<uint32_t> before = frame();
            // With a filler that is not zero, an untouched pixel differs from a written one even
            // in the top byte, which must be 0 inside the area.
            for (int k = 0; k < kH; ++k) std::fill_n(frameRow(k), kW, 0x5A5A5A5Au);
            ASSERT_EQ(put(name, 0, 0, -1, -1, a.x, a.y), 0);
            for (int k = 0; k < kH; ++k) {
                for (int x = 0; x < kW; ++x) {
                    const bool inside = x >= a.x && x < a.x + a.w && k >= a.y && k < a.y + a.h;
                    const uint32_t want = inside ? before[static_cast<size_t>(k) * kW + x] & 0x00FFFFFFu : 0x5A5A5A5Au;
                    ASSERT_EQ(frameRow(k)[x], want) << x << " " << k;
                }
            }
            // Later formats and areas save from this frame, so the original pixels have to return
            // after put_image has overwritten them.
            for (int k = 0; k < kH; ++k) std::copy_n(before.begin() + static_cast<long>(k) * kW, kW, frameRow(k));
        }
    }
}

TEST(TgaRunLength, EncodedRowsDecodeBack) {
    // The 300 equal pixels exceed the 128 that one packet can hold, so they need at least three.
    // All values stay below 0x1000000, because a packet stores 3 bytes a pixel and a set top byte
    // would not come back.
    const std::vector<std::vector<uint32_t>> rows = {
        {1}, {1, 1}, {1, 2}, {1, 2, 2, 3}, std::vector<uint32_t>(300, 0xABCDEF), {5, 5, 5, 6, 7, 7, 8, 9, 10}};
    for (const auto& row : rows) {
        std::vector<uint8_t> bytes;
        tga_encodeRleRow(row.data(), row.size(), bytes);
        std::vector<uint32_t> back(row.size(), 0);
        // The decoder returns how many bytes it used. Equality with the encoded size shows that it
        // stopped exactly at the end once the row was full.
        ASSERT_EQ(tga_decodeRle(bytes.data(), bytes.size(), 3, back.data(), back.size()), static_cast<long>(bytes.size()));
        EXPECT_EQ(back, row);
    }
}

}  // namespace
}  // namespace renderertest

namespace renderertest {
namespace {

using ScanLineRequests = CommandLayer;

// get_scan_line of 600 pixels in format 2: row requests of 256, 256 and 88.
TEST_F(ScanLineRequests, SixHundredPixelsInThreeRequests) {
    // The replies are queued ahead of the call, one for each request it will send. Each word gives
    // the bytes 1, 2, 3 in format 2.
    for (const uint32_t n : {256u, 256u, 88u}) StubPipe::reply(64, 64, std::vector<uint32_t>(n, 0x00030201u));
    std::vector<uint8_t> out(600 * 3);
    EXPECT_EQ(slot<108>(10, 5, out.data(), 600, 2), 600);
    std::vector<SentMessage> expected{{28, {2}}};
    for (const int x : {10, 266, 522}) {
        // The first word packs x in the low half and the row, 5, in the high half. Each request
        // starts 256 pixels further on, at 10, 266 and 522, and the last asks for the 600 - 512 =
        // 88 that remain.
        expected.push_back({64, {static_cast<uint32_t>(x) | 5u << 16, x == 522 ? 88u : 256u}});
    }
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(out[0], 1);
    // This is the last byte of pixel 599, so the third reply reached the very end of the buffer.
    EXPECT_EQ(out[599 * 3 + 2], 3);
}

}  // namespace
}  // namespace renderertest
