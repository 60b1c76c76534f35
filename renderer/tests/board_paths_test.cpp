// The communication area and its paths: the header and the two node paths
// after NODEinit, duplicate names, running out of room, finding and freeing
// paths, and the wait callback kept beside the descriptor.
#include "board_fixture.h"

#include "board_bytes.h"
#include "board_error.h"
#include "board_paths.h"
#include "node_link.h"

#include <gtest/gtest.h>

#include <vector>

namespace renderertest {
namespace {

using CommunicationArea = BoardFixture;

TEST_F(CommunicationArea, NodeInitLaysOutTheHeaderAndTwoPaths) {
    ASSERT_EQ(NODEinit(0), 0);
    ASSERT_NE(commArea, nullptr);
    const std::vector<uint8_t> header(commArea, commArea + 10);
    EXPECT_EQ(header, (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x40, 0x40, 0x00, 0x00, 0x01, 0x02, 0x00}));
    const struct {
        int offset, flags;
        const char* name;
        uint8_t* path;
    } paths[] = {{256, 5, "PPMh2p", nodeLink.hostToPipe}, {1536, 3, "PPMp2h", nodeLink.pipeToHost}};
    for (const auto& p : paths) {
        SCOPED_TRACE(p.name);
        const uint8_t* d = commArea + p.offset;
        EXPECT_EQ(p.path, d);
        EXPECT_EQ(boardBytes_get16(d + PATH_FLAGS), p.flags);
        EXPECT_EQ(boardBytes_get16(d + PATH_SLOTS), 5);
        EXPECT_EQ(boardBytes_get32(d + PATH_RESERVED), 0u);
        for (int offset = PATH_READ; offset <= PATH_PENDING; offset += 2) {
            EXPECT_EQ(boardBytes_get16(d + offset), 48) << offset;
        }
        EXPECT_EQ(boardBytes_get16(d + PATH_DATA_SIZE), 1232);
        EXPECT_EQ(boardBytes_get16(d + PATH_DATA_START), 48);
        EXPECT_EQ(boardBytes_get16(d + PATH_DATA_END), 1280);
        EXPECT_EQ(boardBytes_get32(d + PATH_WAIT), 0u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + PATH_NAME)), p.name);
    }
    EXPECT_EQ(reinterpret_cast<uint8_t*>(hostMessage.words), commArea + 256 + 48);
}

void waitForPath(uint8_t*) {}

TEST_F(CommunicationArea, PathsAreCreatedFoundAndFreed) {
    ASSERT_EQ(ppmArea_create(), 0);
    ASSERT_NE(ppmPath_create("first", 1024, 4, nullptr), nullptr);
    EXPECT_EQ(ppmPath_create("first", 16, 2, nullptr), nullptr);
    EXPECT_EQ(PPMerrno.code, 3);
    EXPECT_STREQ(PPMerrno.text, "Specified name for communication path already exists");
    // Names compare over their first eight characters.
    EXPECT_EQ(ppmPath_create("PPMlonger1", 16, 2, nullptr) != nullptr, true);
    EXPECT_EQ(ppmPath_create("PPMlonger2", 16, 2, nullptr), nullptr);

    uint8_t* small = ppmPath_create("small", 208, 2, waitForPath);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(boardBytes_get16(small + PATH_SLOTS), 1);
    EXPECT_EQ(boardBytes_get32(small + PATH_WAIT), 0u) << "no address in a 32-bit word";
    EXPECT_EQ(ppmPath_callback(small), waitForPath);
    EXPECT_EQ(ppmPath_find("small", nullptr), small);
    EXPECT_EQ(ppmPath_find("nothing", nullptr), nullptr);
    EXPECT_EQ(PPMerrno.code, 9);
    EXPECT_STREQ(PPMerrno.text, "Couldn't find the specified communication path name");
    EXPECT_EQ(boardBytes_get16(commArea + AREA_PATH_COUNT), 3);

    // Fill the area: 63 slots, of which 5 + 1 + 1 are taken.
    int made = 0;
    while (ppmPath_create(("p" + std::to_string(made)).c_str(), 976, 2, nullptr) != nullptr) ++made;
    EXPECT_EQ(made, 14);  // 56 slots, four each
    EXPECT_EQ(PPMerrno.code, 2);
    EXPECT_STREQ(PPMerrno.text, "No space in shared circular buffer area, kill excess processes");

    // Pointers that start no path free nothing.
    uint8_t elsewhere[kSlotBytes];
    ppmPath_free(elsewhere);
    ppmPath_free(small + 4);
    ppmPath_free(commArea + kSlotBytes * 63);  // inside the last path
    EXPECT_EQ(boardBytes_get16(commArea + AREA_PATH_COUNT), 3 + made);

    // A freed path's slots serve the next creation; the run after it stays.
    ppmPath_free(small);
    EXPECT_EQ(ppmPath_callback(small), nullptr);
    EXPECT_EQ(boardBytes_get16(commArea + AREA_PATH_COUNT), 2 + made);
    uint8_t* again = ppmPath_create("again", 100, 2, nullptr);
    EXPECT_EQ(again, small);
    EXPECT_EQ(ppmPath_create("toolarge", 300, 2, nullptr), nullptr);
    EXPECT_EQ(ppmPath_create("negative", -1, 2, nullptr), nullptr);
    ppmArea_free();
    EXPECT_EQ(ppmPath_create("noarea", 16, 2, nullptr), nullptr);
    EXPECT_EQ(PPMerrno.code, 1);
}

}  // namespace
}  // namespace renderertest
