// Texture loading: NODEload_texture's checks and crops, the node's load of
// board images (modes 1 and 2), GIF and CEL files, node-side failures
// answered -1 without using up a number, the release, the table limit, the
// bump map, and the mip-map chain against Pillow and a double-precision
// trilinear sample.
#include "board_fixture.h"
#include "image_files.h"

#include "art_state.h"
#include "art_table.h"
#include "drux_memory.h"
#include "mipmap.h"
#include "node_link.h"
#include "pixel_convert.h"
#include "pixel_textures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>

namespace renderertest {
namespace {

// Loads images through command slot 76 and compares the pixel side's texture table with the
// pattern the files were made from, then checks bump maps and mip chains against plain reckonings
// written out here. Each Textures test starts a new board, so numbers begin at 1 and the expected
// number depends on how many loads have succeeded before. The MipChains tests start no node; they
// call mipmap_build themselves, read levels through level and free each chain they were given.
class Textures : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        artState = ArtState{};
        artTable_build();
        boardTables_build();
        ASSERT_EQ(NODEinit(0), 0);
    }
    void TearDown() override {
        artCall<0>();
        BoardFixture::TearDown();
    }
    // w and h carry the wanted size in and the loaded size out, so they have to be set again
    // before another load.
    static int32_t load(const std::string& path, int32_t x, int32_t y, int32_t& w, int32_t& h) {
        return artCall<76>(path.c_str(), x, y, &w, &h);
    }
    static const TextureEntry& entry(int number) { return pixel_textureTable()[number]; }
    // Copies the texels, so the result outlives a growth or release of the table. An entry without
    // texels gives an empty list.
    static std::vector<uint32_t> texels(int number) {
        const TextureEntry& e = entry(number);
        if (e.texels == nullptr) return {};
        return {e.texels, e.texels + static_cast<size_t>(e.width) * e.height};
    }
};

// A w x h picture whose pixel (x, y) is distinct.
uint32_t pattern(int x, int y) { return pixelWord(x & 0xFF, y & 0xFF, (x * 3 + y * 5) & 0xFF, (x ^ y) & 0xFF); }

// Writes the low component first. With 3 bytes the fourth component is left out of the file, which
// is why the RGB comparisons mask it with 0x00FFFFFF.
std::string patternBytes(int w, int h, int bytes) {
    std::string out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pattern(x, y);
            for (int b = 0; b < bytes; ++b) out += static_cast<char>(p >> (8 * b));
        }
    }
    return out;
}

std::vector<uint32_t> patternCrop(int x0, int y0, int w, int h, uint32_t alphaMask) {
    std::vector<uint32_t> out;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) out.push_back(pattern(x, y) & alphaMask);
    }
    return out;
}

TEST_F(Textures, HostChecksAndCrops) {
    writeBytes("rgb.img", boardImage(2, 100, 50, patternBytes(100, 50, 3)));
    // The length 18 is passed because the literal holds zero bytes and would otherwise be cut at
    // the first one.
    writeBytes("tga.img", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x18\0", 18) + std::string(12, 'x'));
    writeBytes("mode3.img", boardImage(3, 2, 2, std::string(12, 'x')));
    // Sizes are clipped rather than refused: 5000 x 4097 from (3, 4) of the 100 x 50 image gives
    // 97 x 46, and a size of 0 or less takes what remains. Negative starts, a missing file and
    // other formats are refused with a message.
    struct Case {
        const char* what;
        const char* path;
        int32_t x, y, w, h;
        int32_t result, w2, h2;  // result 1 = a texture number
        const char* text;
    } cases[] = {
        {"whole image", "rgb.img", 0, 0, 100, 50, 1, 100, 50, ""},
        {"width 0 from x 10", "rgb.img", 10, 0, 0, 50, 1, 90, 50, ""},
        {"sizes above 4096", "rgb.img", 3, 4, 5000, 4097, 1, 97, 46, ""},
        {"negative sizes", "rgb.img", 0, 0, -2, -1, 1, 100, 50, ""},
        {"right edge left of x", "rgb.img", 150, 0, 10, 5, 1, 100, 5, ""},
        {"bottom edge above y", "rgb.img", 0, 70, 10, 5, 1, 10, 50, ""},
        {"crop inside", "rgb.img", 20, 30, 10, 5, 1, 10, 5, ""},
        {"negative x", "rgb.img", -1, 0, 1, 1, -1, 1, 1, "NODEload_texture: 'rgb.img' Initial x value (-1) must be >= than 0\n"},
        {"negative y", "rgb.img", 0, -4, 1, 1, -1, 1, 1, "NODEload_texture: 'rgb.img' Initial y value (-4) must be >= than 0\n"},
        {"missing file", "none.img", 0, 0, 1, 1, -1, 1, 1, "NODEload_texture: No such file or directory\n"},
        {"TGA", "tga.img", 0, 0, 1, 1, -1, 1, 1, "NODEload_texture: 'tga.img' has Unsupported image format 19\n"},
        {"mode 3", "mode3.img", 0, 0, 1, 1, -1, 1, 1, "NODEload_texture: 'mode3.img' has Unsupported image format 3\n"},
    };
    // Moves on only after a successful load, so a refused one has to leave its number to the next
    // case.
    int next = 1;
    for (const Case& c : cases) {
        // Emptied for each case, because the whole text is compared and a success must print
        // nothing.
        vennadokTest_clearStderr();
        int32_t w = c.w, h = c.h;
        const int32_t result = load(c.path, c.x, c.y, w, h);
        EXPECT_EQ(result, c.result == 1 ? next : -1) << c.what;
        EXPECT_STREQ(vennadokTest_stderrText(), c.text) << c.what;
        if (result > 0) {
            EXPECT_EQ(w, c.w2) << c.what;
            EXPECT_EQ(h, c.h2) << c.what;
            EXPECT_EQ(entry(next).width, c.w2) << c.what;
            EXPECT_EQ(entry(next).height, c.h2) << c.what;
            // A start beyond the image counts as 0: x = 150 on a width of 100 is expected to read
            // from column 0, while y keeps its own start.
            const int x0 = c.x >= 100 ? 0 : c.x, y0 = c.y >= 50 ? 0 : c.y;
            EXPECT_EQ(texels(next), patternCrop(x0, y0, c.w2, c.h2, 0x00FFFFFF)) << c.what;
            ++next;
        }
        EXPECT_EQ(nodeLink.nextTextureId, next) << c.what;
    }
}

TEST_F(Textures, EveryModeLoadsWithCrops) {
    writeBytes("rgba.img", boardImage(1, 40, 30, patternBytes(40, 30, 4)));
    writeBytes("rgb.img", boardImage(2, 40, 30, patternBytes(40, 30, 3)));
    // CEL: index = (x + 3 y) mod 256 through a 6-bit palette.
    std::vector<uint8_t> palette(768), indices;
    // Palette values stay below 64. The expected colours below shift them left by 2, so 63 becomes
    // 252.
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 11) % 64);
    for (int y = 0; y < 30; ++y) {
        // The largest index is 39 + 3 * 29 = 126, so the cast does not wrap at this size.
        for (int x = 0; x < 40; ++x) indices.push_back(static_cast<uint8_t>(x + 3 * y));
    }
    writeBytes("pic.cel", celImage(40, 30, palette, indices));
    const std::string gif = pillowImages() + "/gif_17x9_16.gif";

    // Two of the crops touch an edge, where a count wrong by one would show: the RGB crop is the
    // last row, 29 of 30, and the CEL crop ends at column 33 + 7 = 40.
    const struct {
        std::string path;
        int x, y, w, h;
    } loads[] = {{"rgba.img", 5, 7, 10, 4}, {"rgb.img", 0, 29, 40, 1}, {"pic.cel", 33, 2, 7, 3}, {gif, 4, 3, 6, 5}};
    int number = 0;
    for (const auto& l : loads) {
        int32_t w = l.w, h = l.h;
        ASSERT_EQ(load(l.path, l.x, l.y, w, h), ++number) << l.path;
        std::vector<uint32_t> expected;
        if (l.path == "pic.cel") {
            for (int y = l.y; y < l.y + l.h; ++y) {
                for (int x = l.x; x < l.x + l.w; ++x) {
                    const int i = static_cast<uint8_t>(x + 3 * y) * 3;
                    expected.push_back(pixelWord(palette[i] << 2, palette[i + 1] << 2, palette[i + 2] << 2));
                }
            }
        } else if (l.path == gif) {
            // GIF rows start at x like the others.
            int32_t fw = 0, fh = 0;
            // The GIF crop is compared with a whole load of the same file, for which sizes of 0
            // ask. This second load takes a number too, so the crop is at number - 1 in the check
            // below.
            ASSERT_EQ(load(gif, 0, 0, fw, fh), ++number);
            for (int y = l.y; y < l.y + l.h; ++y) {
                for (int x = l.x; x < l.x + l.w; ++x) expected.push_back(texels(number)[y * fw + x]);
            }
        } else {
            expected = patternCrop(l.x, l.y, l.w, l.h, l.path == "rgba.img" ? 0xFFFFFFFF : 0x00FFFFFF);
        }
        EXPECT_EQ(texels(l.path == gif ? number - 1 : number), expected) << l.path;
    }
}

TEST_F(Textures, NodeFailuresAnswerMinusOneAndKeepTheNumber) {
    writeBytes("rgb.img", boardImage(2, 8, 8, patternBytes(8, 8, 3)));
    // The header promises 8 rows but the data hold 3, 72 of the 192 bytes.
    writeBytes("short.img", boardImage(2, 8, 8, patternBytes(8, 3, 3)));
    int32_t w = 8, h = 8;
    ASSERT_EQ(load("rgb.img", 0, 0, w, h), 1);

    // The pixels end early: the node reads and fails, status 1.
    w = 8, h = 8;
    EXPECT_EQ(load("short.img", 0, 0, w, h), -1);
    EXPECT_EQ(printedCount("PNread_texture: Error reading from short.img\n"), 1);
    EXPECT_EQ(nodeLink.nextTextureId, 2);
    // The failed load may leave nothing behind under the number that the next load will take.
    EXPECT_EQ(entry(2).texels, nullptr);
    EXPECT_EQ(NODEstatus(), 0) << "the status reply resets the word";

    // The texels cannot be allocated: status 11.
    vennadokTest_failAllocation(1);
    w = 8, h = 8;
    EXPECT_EQ(load("rgb.img", 0, 0, w, h), -1);
    EXPECT_EQ(printedCount("PNread_texture: error allocating texture memory\n"), 1);
    EXPECT_EQ(printedCount("PNshm_alloc: node 0: Error in malloc - "), 1);
    // The failure is marked under number 2 although that number stays free; the load that succeeds
    // further down turns the mark into 1.
    EXPECT_EQ(*pixelMemory_state(2), -1);
    EXPECT_EQ(nodeLink.nextTextureId, 2);
    // Set by hand to show that reading clears it: the first NODEstatus gives 11, the second 0.
    pixel_setStatus(11);
    EXPECT_EQ(NODEstatus(), 11);
    EXPECT_EQ(NODEstatus(), 0);

    w = 8, h = 8;
    EXPECT_EQ(load("rgb.img", 0, 0, w, h), 2);
    EXPECT_EQ(*pixelMemory_state(2), 1);

    // A path the message cannot carry.
    std::filesystem::path deep = dir;
    // Five names of 200 letters with their separators make 1005 characters, and /t.img brings 1011
    // on top of dir. One single name of that length would go beyond the 255 bytes that common file
    // systems allow.
    for (int i = 0; i < 5; ++i) deep /= std::string(200, static_cast<char>('a' + i));
    std::filesystem::create_directories(deep);
    const std::string longName = (deep / "t.img").string();
    writeBytes(longName, boardImage(2, 8, 8, patternBytes(8, 8, 3)));
    ASSERT_GT(longName.size(), 1004u);
    EXPECT_EQ(load(longName, 0, 0, w, h), -1);
    // Only the two loads that succeeded have used up numbers, 1 and 2.
    EXPECT_EQ(nodeLink.nextTextureId, 3);
}

TEST_F(Textures, TableLimitGrowthAndRelease) {
    writeBytes("one.img", boardImage(2, 1, 1, "abc"));
    // Counted before the first load, so that the checks below see just the blocks that textures
    // and their table add.
    const size_t before = vennadokTest_liveTaggedBlocks("Drux");
    // Uses up every number the loader gives out, 1 to 4094; the load after the loop has to be
    // refused.
    for (int n = 1; n <= 4094; ++n) {
        int32_t w = 1, h = 1;
        ASSERT_EQ(load("one.img", 0, 0, w, h), n);
    }
    EXPECT_GE(pixel_textureTableSize(), 4095);
    // One block for each texture and one for the table, so tables outgrown on the way must have
    // been freed.
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), before + 4094 + 1);
    int32_t w = 1, h = 1;
    EXPECT_EQ(load("one.img", 0, 0, w, h), -1);
    EXPECT_STREQ(vennadokTest_stderrText(),
                 "NODEload_texture: Error: 'one.img': trying to define too many textures.\n");

    // Slot 51 releases the textures together with the table: the block count returns to its start
    // and numbering begins at 1 again.
    artCall<51>();
    EXPECT_EQ(pixel_textureTable(), nullptr);
    EXPECT_EQ(pixel_textureTableSize(), 0);
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), before);
    EXPECT_EQ(nodeLink.nextTextureId, 1);
    ASSERT_EQ(load("one.img", 0, 0, w, h), 1);

    // A number far beyond the table: the table grows until it fits.
    nodeLink.nextTextureId = 700;
    ASSERT_EQ(load("one.img", 0, 0, w, h), 700);
    // The number is used as an index, so the table has to be larger than 700, not just as large.
    EXPECT_GT(pixel_textureTableSize(), 700);
    EXPECT_EQ(texels(700), std::vector<uint32_t>{pixelWord('a', 'b', 'c')});
}

// Weighs the three low components and leaves out the fourth. The weights add up to 1, so a grey
// keeps its value apart from float rounding.
float intensity(uint32_t t) {
    return 0.3f * static_cast<float>(t & 0xFF) + 0.59f * static_cast<float>((t >> 8) & 0xFF) +
           0.11f * static_cast<float>((t >> 16) & 0xFF);
}

TEST_F(Textures, BumpMaps) {
    // Constant colour: every slope is 0, stored as 128.
    std::vector<uint32_t> flat(12, pixelWord(90, 40, 70, 200));
    TextureEntry constant{flat.data(), 4, 3};
    artCall<199>(&constant);
    // A slope of 0 gives 0 - 128 = -128, which is 128 as a byte. The two upper components, 70 and
    // 200, must stay.
    for (uint32_t t : flat) EXPECT_EQ(t, pixelWord(128, 128, 70, 200));

    // A random texture against the periodic central differences.
    std::mt19937 rng(5);
    const int w = 5, h = 4;
    std::vector<uint32_t> tex(w * h);
    for (auto& t : tex) t = static_cast<uint32_t>(rng());
    // The bump map is written over the texture, so the neighbours have to be read from a copy.
    const std::vector<uint32_t> original = tex;
    TextureEntry e{tex.data(), w, h};
    PNmake_bump(&e);
    // Adding the size before the remainder wraps the edges: with w = 5, x = -1 becomes column 4
    // and x = 5 column 0.
    auto I = [&](int x, int y) { return intensity(original[((y + h) % h) * w + (x + w) % w]); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t t = tex[y * w + x];
            // The difference is first cut toward zero and then halved downwards. -3.7 becomes -3,
            // then -2, and -2 - 128 = -130 is stored as 126; halving before the cut would give
            // other bytes.
            const auto b0 = static_cast<uint8_t>((static_cast<int>(I(x + 1, y) - I(x - 1, y)) >> 1) - 128);
            const auto b1 = static_cast<uint8_t>((static_cast<int>(I(x, y + 1) - I(x, y - 1)) >> 1) - 128);
            EXPECT_EQ(t & 0xFF, b0) << x << "," << y;
            EXPECT_EQ((t >> 8) & 0xFF, b1) << x << "," << y;
            EXPECT_EQ(t & 0xFFFF0000u, original[y * w + x] & 0xFFFF0000u);
        }
    }
    vennadokTest_failAllocation(1);
    PNmake_bump(&e);
    EXPECT_EQ(printedCount("PNmake_bump: error: could not allocate intensity map\n"), 1);
}

TEST(MipLevels, HalvedAndRoundedUp) {
    const auto levels = mipmap_levels(5, 3);
    ASSERT_EQ(levels.size(), 4u);
    const int expected[4][2] = {{5, 3}, {3, 2}, {2, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(levels[i].width, expected[i][0]);
        EXPECT_EQ(levels[i].height, expected[i][1]);
    }
    EXPECT_EQ(mipmap_levels(1, 1).size(), 1u);
    // 2048 takes 11 halvings to reach 1, which makes 12 levels with the base. The height is at 1
    // after four of them and stays there.
    EXPECT_EQ(mipmap_levels(2048, 16).size(), 12u);
}

class MipChains : public BoardFixture {};

// A chain begins with an array of pointers to its levels; the entry after the last level is null.
const uint8_t* level(const uint8_t* chain, int i) { return reinterpret_cast<uint8_t* const*>(chain)[i]; }

TEST_F(MipChains, LevelOneWithinOneOfPillowReduce) {
    for (const auto& [w, h] : {std::pair{64, 32}, std::pair{16, 8}, std::pair{2, 2}, std::pair{34, 18}, std::pair{130, 6}}) {
        const std::string base = pillowImages() + "/mip_" + std::to_string(w) + "x" + std::to_string(h);
        const std::string rgba = readBytes(base + ".rgba"), half = readBytes(base + ".half");
        // Checked before the copy below, which takes its length from the file and its room from w
        // and h.
        ASSERT_EQ(rgba.size(), static_cast<size_t>(w * h * 4));
        std::vector<uint32_t> words(static_cast<size_t>(w) * h);
        // Byte 0 of a pixel becomes the low component of its word only on a little-endian machine.
        std::memcpy(words.data(), rgba.data(), rgba.size());
        uint8_t* chain = nullptr;
        // The builder takes each size less one, as a float: 63 and 31 for a 64 x 32 texture.
        ASSERT_EQ(mipmap_build(words.data(), &chain, static_cast<float>(w - 1), static_cast<float>(h - 1)), 0);
        const auto levels = mipmap_levels(w, h);
        EXPECT_EQ(level(chain, static_cast<int>(levels.size())), nullptr);
        // Level 0 is the texture in planar rows.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 4; ++c) {
                    // A texel row is stored as four rows of w bytes, one for each component. With
                    // w = 64, component 2 of pixel (5, 1) is at (4 + 2) * 64 + 5 = 389.
                    ASSERT_EQ(level(chain, 0)[(y * 4 + c) * w + x], static_cast<uint8_t>(rgba[(y * w + x) * 4 + c]));
                }
            }
        }
        const int w2 = w / 2, h2 = h / 2;
        int worst = 0;
        for (int y = 0; y < h2; ++y) {
            for (int x = 0; x < w2; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const int ours = level(chain, 1)[(y * 4 + c) * w2 + x];
                    const int theirs = static_cast<uint8_t>(half[(y * w2 + x) * 4 + c]);
                    worst = std::max(worst, std::abs(ours - theirs));
                }
            }
        }
        // Averaging pairs twice and rounding up each time can differ by one from rounding the mean
        // once: 0, 0, 0, 1 gives 0 and 1, then 1, where the mean 0.25 rounds to 0.
        EXPECT_LE(worst, 1) << w << "x" << h;
        mipmap_free(chain);
    }
    // Odd sizes go through the tables: a constant stays constant on every
    // level.
    for (const auto& [w, h] : {std::pair{5, 3}, std::pair{7, 6}, std::pair{1, 9}}) {
        // The average of a constant does not depend on how the texels are weighed, so weights that
        // fail to add up to one show as a drift from level to level.
        std::vector<uint32_t> flat(static_cast<size_t>(w) * h, pixelWord(200, 3, 99, 255));
        uint8_t* chain = nullptr;
        ASSERT_EQ(mipmap_build(flat.data(), &chain, static_cast<float>(w - 1), static_cast<float>(h - 1)), 0);
        const auto levels = mipmap_levels(w, h);
        for (size_t i = 0; i < levels.size(); ++i) {
            const uint8_t* L = level(chain, static_cast<int>(i));
            const int lw = levels[i].width;
            for (int y = 0; y < levels[i].height; ++y) {
                for (int c = 0; c < 4; ++c) {
                    for (int x = 0; x < lw; ++x) {
                        EXPECT_NEAR(L[(y * 4 + c) * lw + x], (pixelWord(200, 3, 99, 255) >> (8 * c)) & 0xFF, 1)
                            << w << "x" << h << " level " << i;
                    }
                }
            }
        }
        mipmap_free(chain);
    }
    // Memory failures: the chain, then the work rows.
    std::vector<uint32_t> words(16, 7);
    // Starts as a value other than null, so the check for null proves that the failed build wrote
    // it.
    uint8_t* chain = reinterpret_cast<uint8_t*>(1);
    vennadokTest_failAllocation(1);
    EXPECT_EQ(mipmap_build(words.data(), &chain, 3, 3), 0x8000);
    EXPECT_EQ(chain, nullptr);
    // Here the first allocation succeeds and the second fails. The sizes 2 and 2 stand for a 3 x 3
    // texture, which the 16 words cover.
    vennadokTest_failAllocation(2);
    EXPECT_EQ(mipmap_build(words.data(), &chain, 2, 2), 0x8000) << "odd sizes use work rows";
    // The build that failed on its work rows must have given the chain back as well.
    EXPECT_EQ(vennadokTest_liveTaggedBlocks("Drux"), 0u);
}

// Every level of chains of many shapes against a plain box filter in the
// test: halving even sizes averages pairs rounding up, across then down,
// exactly; other sizes are the area average in double within 1 (the
// tables weigh in 1/512).  Widths and heights odd, of one texel, and not
// multiples of 4 or 16 meet every step and tail of the fast row code.
TEST_F(MipChains, EveryLevelAgainstAPlainBoxFilter) {
    const std::pair<int, int> sizes[] = {{1, 1},  {2, 1},   {1, 2},  {2, 2},  {3, 3},   {17, 1},  {1, 17},
                                         {34, 2}, {6, 10},  {31, 5}, {36, 18}, {12, 12}, {20, 20}, {130, 66},
                                         {2, 64}, {258, 4}, {64, 64}, {33, 65}, {48, 24}};
    std::mt19937 rng(11);
    for (const auto& [w, h] : sizes) {
        std::vector<uint32_t> words(static_cast<size_t>(w) * h);
        for (auto& t : words) t = static_cast<uint32_t>(rng());
        uint8_t* chain = nullptr;
        ASSERT_EQ(mipmap_build(words.data(), &chain, static_cast<float>(w - 1), static_cast<float>(h - 1)), 0);
        const auto levels = mipmap_levels(w, h);
        // The previous level as the chain holds it: (x, y, component).
        auto at = [&](size_t i, int x, int y, int c) {
            // Reads the chain under test, so each level is reckoned from the chain's own level
            // before it. Rounding does not add up on the way down, and a mismatch is reported at
            // the level where it arises.
            return static_cast<int>(level(chain, static_cast<int>(i))[(static_cast<size_t>(y) * 4 + c) * levels[i].width + x]);
        };
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 4; ++c) {
                    ASSERT_EQ(at(0, x, y, c), static_cast<int>((words[static_cast<size_t>(y) * w + x] >> (8 * c)) & 0xFF))
                        << w << "x" << h << " at " << x << "," << y;
                }
            }
        }
        for (size_t i = 1; i < levels.size(); ++i) {
            const int sw = levels[i - 1].width, sh = levels[i - 1].height, dw = levels[i].width, dh = levels[i].height;
            // Both sizes have to halve exactly. A 1 x 32 level goes to 1 x 16 with its width
            // unchanged, so it is checked by the area average instead.
            const bool even = sw == 2 * dw && sh == 2 * dh;
            int worst = 0;
            for (int y = 0; y < dh; ++y) {
                for (int x = 0; x < dw; ++x) {
                    for (int c = 0; c < 4; ++c) {
                        int expected = 0;
                        if (even) {
                            // Across has to come before down: a top row 1 1 over a bottom row 2 0
                            // gives 1 and 1, then 1, while down first would give 2 and 1, then 2.
                            auto up = [](int a, int b) { return (a + b + 1) / 2; };
                            expected = up(up(at(i - 1, 2 * x, 2 * y, c), at(i - 1, 2 * x + 1, 2 * y, c)),
                                          up(at(i - 1, 2 * x, 2 * y + 1, c), at(i - 1, 2 * x + 1, 2 * y + 1, c)));
                        } else {
                            // The share of source cell (sx, sy) in the cell of (x, y).
                            auto share = [](int s, int n, int d, int m) {
                                // Both cells are laid on the same axis from 0 to 1, and the
                                // overlap is given as a part of the target cell, so the shares of
                                // one target cell add up to 1. From 3 cells to 2, target 0 takes
                                // 2/3 of source 0, 1/3 of source 1 and nothing of source 2.
                                const double lo = std::max(static_cast<double>(s) / n, static_cast<double>(d) / m);
                                const double hi = std::min(static_cast<double>(s + 1) / n, static_cast<double>(d + 1) / m);
                                return std::max(0.0, hi - lo) * m;
                            };
                            double sum = 0;
                            for (int sy = 0; sy < sh; ++sy) {
                                for (int sx = 0; sx < sw; ++sx) {
                                    sum += at(i - 1, sx, sy, c) * share(sx, sw, x, dw) * share(sy, sh, y, dh);
                                }
                            }
                            expected = static_cast<int>(std::lround(sum));
                        }
                        worst = std::max(worst, std::abs(at(i, x, y, c) - expected));
                    }
                }
            }
            EXPECT_LE(worst, even ? 0 : 1) << w << "x" << h << " level " << i << (even ? " (even)" : "");
        }
        mipmap_free(chain);
    }
}

// The trilinear sample in double from the level data.
void referenceSample(double u, double v, double footprint, const uint8_t* chain, int w, int h, double size,
                     double out[4]) {
    const double fh = std::clamp(footprint, 0.0, 1.0);
    // The footprint in texels of the base, cut to a whole number: size 16 and footprint 0.3 give
    // 4.8, so 4.
    int l = static_cast<int>(size * fh);
    const int full = static_cast<int>(size);
    const int levels = static_cast<int>(mipmap_levels(w, h).size());
    int i = 0, lw = w, lh = h, steps = l;
    // Goes down one level for each halving of steps and stops at the last level. Steps of 4 lead
    // to level 2, which is 4 x 2 for a 16 x 8 texture.
    while (steps >= 2 && i + 1 < levels) {
        lw = (lw + 1) / 2;
        lh = (lh + 1) / 2;
        steps /= 2;
        ++i;
    }
    auto bilinear = [&](int li, int bw, int bh, double s[4]) {
        auto axis = [](double t, int n, int& a, int& b, double& f) {
            // A single texel has no neighbour to blend with, and the remainder by n - 1 below
            // would divide by 0.
            if (n <= 1) {
                a = b = 0;
                f = 0;
                return;
            }
            const double p = t * (n - 1), base = std::floor(p);
            f = p - base;
            // The pattern repeats every n - 1 texels, and a stays below n - 1 so that b is still
            // in the row. With n = 5 and t = -0.3, p is -1.2, base -2 and f 0.8, so a is 2 and b
            // is 3.
            a = static_cast<int>(((static_cast<long>(base) % (n - 1)) + (n - 1)) % (n - 1));
            b = a + 1;
        };
        int x0, x1, y0, y1;
        double fx, fy;
        axis(u, bw, x0, x1, fx);
        axis(v, bh, y0, y1, fy);
        const uint8_t* L = level(chain, li);
        for (int c = 0; c < 4; ++c) {
            auto at = [&](int x, int y) { return static_cast<double>(L[(y * 4 + c) * bw + x]); };
            const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
            const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
            s[c] = top * (1 - fy) + bottom * fy;
        }
    };
    bilinear(i, lw, lh, out);
    // A footprint under one texel and a full one take a single level without a blend.
    if (l == 0 || l == full) return;
    // How far the footprint exceeds one texel of the chosen level, as the weight of the next.
    // Footprint 0.3 at the 4 x 2 level gives 0.3 * 4 - 1 = 0.2, a fifth of the way.
    const double t = fh * std::max(lw, lh) - 1;
    if (t > 0.001 && i + 1 < levels) {
        double next[4];
        bilinear(i + 1, (lw + 1) / 2, (lh + 1) / 2, next);
        for (int c = 0; c < 4; ++c) out[c] += t * (next[c] - out[c]);
    }
}

TEST_F(MipChains, TrilinearSampleMatchesTheFormula) {
    const int w = 16, h = 8;
    std::mt19937 rng(9);
    std::vector<uint32_t> words(w * h);
    for (auto& t : words) t = static_cast<uint32_t>(rng());
    uint8_t* chain = nullptr;
    ASSERT_EQ(mipmap_build(words.data(), &chain, w - 1, h - 1), 0);
    // Both ranges go beyond 0 to 1 on purpose: coordinates have to repeat, negative ones included,
    // and footprints have to be clamped.
    std::uniform_real_distribution<float> coordinate(-2.0f, 3.0f), footprint(-0.2f, 1.2f);
    for (int k = 0; k < 2000; ++k) {
        const float u = coordinate(rng), v = coordinate(rng);
        // Every tenth sample has a footprint of exactly 0, which the random range would hardly
        // hit, and so reads the base level alone.
        const float f = k % 10 == 0 ? 0.0f : footprint(rng);
        float ours[4];
        double theirs[4];
        mipmap_sample(u, v, f, chain, w - 1, h - 1, 16, ours);
        referenceSample(u, v, f, chain, w, h, 16, theirs);
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(ours[c], theirs[c], 0.01) << u << "," << v << " footprint " << f;
            // A blend of bytes stays within 0 to 255; the slack of 0.01 allows for float rounding.
            EXPECT_GE(ours[c], -0.01f);
            EXPECT_LE(ours[c], 255.01f);
        }
    }
    mipmap_free(chain);
}

}  // namespace
}  // namespace renderertest
