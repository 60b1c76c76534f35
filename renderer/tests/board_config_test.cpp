// The board configuration: defaults for a missing file, the key table read
// with base detection and case-insensitive keys, the node count and flags,
// the line rules of the lookup (also at the end of the buffer), the size
// limit, unreadable files and the host's file names.
#include "board_fixture.h"

#include "board_config.h"
#include "board_error.h"
#include "board_file_name.h"
#include "board_paths.h"
#include "node_link.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace renderertest {
namespace {

using BoardConfiguration = BoardFixture;

TEST_F(BoardConfiguration, MissingFileGivesDefaultsAndAWarningCode) {
    boardConfig.num_processors = 9;
    EXPECT_EQ(ppmConfig_read(), 0);
    EXPECT_EQ(PPMerrno.code, 7);
    EXPECT_STREQ(PPMerrno.text, "Warning: Could not open configuration file: no-config.ppm. Using defaults.");
    EXPECT_EQ(boardConfig.num_boards, 0);
    EXPECT_EQ(boardConfig.num_processors, 1);
    EXPECT_EQ(boardConfig.swap_bytes, 0);
    EXPECT_EQ(boardConfig.os_path, nullptr);
    EXPECT_EQ(boardSettings.nodeCount, 1);
    EXPECT_EQ(ppmConfig_lookup("num_boards"), nullptr);
    EXPECT_EQ(ppmConfig_integer("art_exec", 42), 42);
}

TEST_F(BoardConfiguration, KeysAndDerivedSettings) {
    const struct {
        const char* text;
        int boards, processors, swap;      // the record
        int nodeCount, processMode, swapFlag;
    } cases[] = {
        {"num_boards=0\r\nnum_processors=4\r\n", 0, 1, 0, 1, 0, 0},
        {"num_boards=1\r\nnum_processors=4\r\n", 1, 4, 0, 4, 1, 0},
        {"num_boards=1\r\nNUM_PROCESSORS=2\r\n", 1, 2, 0, 2, 1, 0},
        {"Num_Boards=0x10\r\nnum_processors=010\r\nswap_bytes=0x101\r\n", 16, 8, 257, 8, 16, 1},
        // A zero low byte of num_boards is no process mode: one node.
        {"num_boards=256\r\nnum_processors=4\r\n", 256, 4, 0, 1, 0, 0},
        // 16-bit truncation, and parsing that stops at the first stray character.
        {"num_boards=65537\r\nnum_processors=3 nodes\r\n", 1, 3, 0, 3, 1, 0},
        // Line-feed-only files find their first key alone.
        {"num_boards=1\nnum_processors=4\n", 1, 1, 0, 1, 1, 0},
        // A line key that is a prefix of the requested key matches it.
        {"num=2\r\n", 2, 2, 0, 2, 2, 0},
        // A line without "=" ends every lookup.
        {"num_boards=1\r\n\r\nnum_processors=4\r\n", 1, 1, 0, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        useConfig(writeFile("config.ppm", c.text));
        ASSERT_EQ(ppmConfig_read(), 0);
        EXPECT_EQ(boardConfig.num_boards, static_cast<int16_t>(c.boards));
        EXPECT_EQ(boardConfig.num_processors, c.processors);
        EXPECT_EQ(boardConfig.swap_bytes, c.swap);
        EXPECT_EQ(boardSettings.nodeCount, c.nodeCount);
        EXPECT_EQ(boardSettings.processMode, c.processMode);
        EXPECT_EQ(boardSettings.swapBytes, c.swapFlag);
    }
    ppmConfig_release();
}

TEST_F(BoardConfiguration, LookupsReadValuesToTheLineEndAndNeverPastTheBuffer) {
    useConfig(writeFile("config.ppm", "art_exec=node.exe  \r\nos_path=C:\\os\r\nlast=7\r"));
    ASSERT_EQ(ppmConfig_read(), 0);
    ASSERT_NE(ppmConfig_lookup("ART_EXEC"), nullptr);
    EXPECT_STREQ(ppmConfig_lookup("ART_EXEC"), "node.exe  ");
    ASSERT_NE(boardConfig.os_path, nullptr);
    EXPECT_STREQ(boardConfig.os_path, "C:\\os");
    EXPECT_EQ(ppmConfig_integer("last", 0), 7);
    // The last line ends in a bare carriage return: the skip over the line
    // feed would land past the text.
    EXPECT_EQ(ppmConfig_lookup("missing"), nullptr);
    ppmConfig_release();
    EXPECT_EQ(ppmConfig_lookup("last"), nullptr);
}

TEST_F(BoardConfiguration, FilesTooLargeOrUnreadableFailTheRead) {
    std::string big = "num_processors=3\r\n";
    big.resize(65535, ' ');
    useConfig(writeFile("big.ppm", big));
    EXPECT_EQ(ppmConfig_read(), -1);
    EXPECT_EQ(PPMerrno.code, 7);
    EXPECT_STREQ(PPMerrno.text, "Could not read configuration file big.ppm");
    EXPECT_EQ(NODEinit(0), 2);
    EXPECT_EQ(commArea, nullptr);

    big.resize(65534);
    useConfig(writeFile("fits.ppm", big));
    EXPECT_EQ(ppmConfig_read(), 0);
    ppmConfig_release();

    std::filesystem::create_directory(dir / "folder.ppm");
    useConfig("folder.ppm");
    EXPECT_EQ(ppmConfig_read(), -1);
    EXPECT_STREQ(PPMerrno.text, "Could not read configuration file folder.ppm");

    useConfig(writeFile("config.ppm", "num_boards=0\r\n"));
    vennadokTest_failAllocation(1);
    EXPECT_EQ(ppmConfig_read(), -1);
    EXPECT_STREQ(PPMerrno.text, "Could not allocate 14 bytes");
}

TEST_F(BoardConfiguration, ProcessModeFailsWithoutTouchingAPath) {
    useConfig(writeFile("config.ppm", "num_boards=1\r\nnum_processors=2\r\n"));
    EXPECT_EQ(NODEinit(0), 2);
    EXPECT_EQ(printedCount("init: cannot get node executable (type 0) <art_exec> from config file\n"), 1);
    EXPECT_EQ(commArea, nullptr);

    useConfig(writeFile("config.ppm", "num_boards=1\r\nart_exec=node\r\n"));
    EXPECT_EQ(NODEinit(0), 2);
    EXPECT_EQ(commArea, nullptr);
    EXPECT_EQ(nodeLink.hostToPipe, nullptr);
    EXPECT_EQ(NODEinit(1), 2);
    EXPECT_EQ(printedCount("(type 1) <ray_exec>"), 1);
}

TEST_F(BoardConfiguration, HostFileNamesTakeEitherSeparator) {
    EXPECT_EQ(boardFile_localName("\\config.ppm"), "/config.ppm");
    EXPECT_EQ(boardFile_localName("a\\b/c.ppm"), "a/b/c.ppm");
    EXPECT_EQ(boardFile_localName("plain"), "plain");
    EXPECT_EQ(boardFile_localName("dot."), "dot.");
    EXPECT_EQ(boardFile_localName("a..b"), "a..b");
    EXPECT_EQ(boardFile_localName("x.y\\z"), "x.y/z");

    std::filesystem::create_directory(dir / "sub");
    writeFile("sub/board.ppm", "num_boards=1\r\nnum_processors=3\r\n");
    useConfig("sub\\board.ppm");
    ASSERT_EQ(ppmConfig_read(), 0);
    EXPECT_EQ(boardConfig.num_processors, 3);
    ppmConfig_release();
}

}  // namespace
}  // namespace renderertest
