// The design model as JSON Lines: a hand-written design loads into the
// fields tests read (linkage bytes as the container writes them), saves back
// to the same text, and bad files are refused with the design kept.
#include "host_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vennadok {
namespace {

using OleDesignJson = HostFixture;

std::string tempPath(const char* name) {
    return ::testing::TempDir() + "design_" + std::to_string(::getpid()) + "_" + name;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A group of two lines under a cell, a loose shape and a deleted arc, in
// the form the saver writes (so the text is its own expected output).
const char* const kDesign =
    "{\"d\":0,\"t\":\"cell\",\"c\":0,\"w\":0,\"s\":0,\"fill\":null,\"gg\":7,\"lk\":[1,0],\"lock\":1,\"n\":2,"
    "\"tm\":[214748,0,0,214748]}\n"
    "{\"d\":1,\"t\":\"line\",\"c\":3,\"w\":1,\"s\":2,\"fill\":null,\"gg\":7,\"lk\":null,\"p\":[[0,0],[10,5]]}\n"
    "{\"d\":1,\"t\":\"lstr\",\"c\":3,\"w\":1,\"s\":2,\"fill\":null,\"gg\":7,\"lk\":null,\"p\":[[0,0],[4,4],[8,-2.5]]}\n"
    "{\"d\":0,\"t\":\"shape\",\"c\":9,\"w\":0,\"s\":0,\"fill\":4,\"gg\":8,\"lk\":[3,4294967295],\"lvl\":5,"
    "\"p\":[[0,0],[1,0],[1,1,2],[0,0]]}\n"
    "{\"d\":0,\"t\":\"arc\",\"c\":1,\"w\":0,\"s\":0,\"fill\":null,\"gg\":0,\"lk\":null,\"del\":true,\"o\":[5,5],"
    "\"a\":2,\"b\":1,\"rot\":0.5,\"start\":0,\"sweep\":1.5}\n"
    "{\"d\":0,\"t\":\"text\",\"c\":2,\"w\":1,\"s\":0,\"fill\":null,\"gg\":9,\"lk\":null,\"o\":[1,2],\"font\":3,"
    "\"h\":2.5,\"w\":1.5,\"just\":7,\"rot\":0,\"slant\":0,\"lw\":0,\"text\":\"a\\\"\xc3\xa9\\u0001\"}\n";

TEST_F(OleDesignJson, LoadsTheFieldsAndSavesTheSameText) {
    const std::string in = tempPath("in.jsonl"), out = tempPath("out.jsonl");
    writeText(in, kDesign);
    ASSERT_EQ(vennadokTest_loadDesign(in.c_str()), 0);
    ASSERT_EQ(vennadokTest_designCount(), 4);

    VennadokTestDesignElement e{};
    ASSERT_EQ(vennadokTest_designElement(0, &e), 0);
    EXPECT_EQ(e.type, ZEL_ELEMENT_CELL);
    EXPECT_EQ(e.graphicGroup, 7u);
    EXPECT_EQ(e.locked, 1);
    EXPECT_EQ(e.deleted, 0);
    ASSERT_EQ(e.linkageCount, 1);
    ASSERT_EQ(e.linkageSize, 16);
    const uint8_t one[16] = {0x07, 0xB0, 0x1E, 0xB0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(e.linkage, one, 16), 0);
    EXPECT_EQ(e.transformWords, 4);
    EXPECT_EQ(e.transform[0], 214748);
    // The cell's range is its components' box.
    EXPECT_EQ(e.range[0], 0);
    EXPECT_EQ(e.range[1], -3);
    EXPECT_EQ(e.range[3], 10);
    EXPECT_EQ(e.range[4], 5);
    ASSERT_EQ(vennadokTest_chainLength(e.element), 3u);
    VennadokTestElement c{};
    ASSERT_EQ(vennadokTest_chainElement(e.element, 2, &c), 0);
    EXPECT_EQ(c.depth, 1);
    EXPECT_EQ(c.type, ZEL_ELEMENT_LINE_STRING);
    ASSERT_EQ(c.pointCount, 3u);
    EXPECT_EQ(c.points[2].y, -2.5);

    ASSERT_EQ(vennadokTest_designElement(1, &e), 0);
    const uint8_t key[16] = {0x07, 0xB0, 0x1E, 0xB0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(e.linkage, key, 16), 0);
    ASSERT_EQ(vennadokTest_chainElement(e.element, 0, &c), 0);
    EXPECT_EQ(c.fill, 4);
    EXPECT_EQ(c.points[2].z, 2.0);

    ASSERT_EQ(vennadokTest_designElement(2, &e), 0);
    EXPECT_EQ(e.deleted, 1);
    EXPECT_EQ(e.type, ZEL_ELEMENT_ARC);

    ASSERT_EQ(vennadokTest_designElement(3, &e), 0);
    ASSERT_EQ(vennadokTest_chainElement(e.element, 0, &c), 0);
    EXPECT_EQ(c.type, ZEL_ELEMENT_TEXT);
    EXPECT_EQ(c.weight, 1);
    EXPECT_EQ(c.width, 1.5);
    EXPECT_EQ(c.justification, 7);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(c.text), c.textLength), u"a\"\u00e9\u0001");
    // The next group lies above the loaded ones.
    EXPECT_EQ(tcbP->graphicGroup, 10);

    ASSERT_EQ(vennadokTest_saveDesign(out.c_str()), 0);
    EXPECT_EQ(readText(out), kDesign);
    std::remove(in.c_str());
    std::remove(out.c_str());
}

TEST_F(OleDesignJson, BadFilesAreRefusedAndTheDesignKept) {
    const std::string good = tempPath("good.jsonl"), bad = tempPath("bad.jsonl");
    writeText(good, kDesign);
    ASSERT_EQ(vennadokTest_loadDesign(good.c_str()), 0);
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\"d\":0,\"t\":\"line\",\"p\":[[0,0],[1,1]]", "'}' expected"},
        {"{\"d\":0,\"t\":\"line\"}", "missing \"p\""},
        {"{\"d\":0,\"t\":\"line\",\"p\":[[0]]}", "bad point"},
        {"{\"d\":0,\"t\":\"bspline\"}", "cannot be loaded"},
        {"{\"d\":0,\"t\":\"text\",\"o\":[0,0],\"text\":\"\xff\"}", "bad \"text\""},
        {"{\"d\":1,\"t\":\"line\",\"p\":[[0,0]]}", "deeper"},
        {"{\"d\":0,\"t\":\"line\",\"gg\":-1,\"p\":[[0,0]]}", "bad \"gg\""},
        {"{\"d\":0,\"t\":\"line\",\"gg\":4294967296,\"p\":[[0,0]]}", "bad \"gg\""},
        {"{\"d\":0,\"t\":\"line\",\"lk\":[1],\"p\":[[0,0]]}", "bad \"lk\""},
        {"{\"d\":0,\"t\":\"line\",\"lk\":[1.5,0],\"p\":[[0,0]]}", "bad \"lk\""},
        {"{\"d\":0,\"t\":\"cell\",\"n\":2}\n{\"d\":1,\"t\":\"line\",\"p\":[[0,0]]}", "does not match"},
        {"{\"d\":0,\"t\":\"cell\",\"tm\":[1,2,3,4,5,6,7,8,9,10]}", "bad \"tm\""},
        {"{\"d\":0,\"d\":0,\"t\":\"line\",\"p\":[[0,0]]}", "repeated key"},
        {"{\"d\":0,\"t\":\"line\",\"p\":[[0,0]]} x", "text after"},
        {"[1,2]", "object expected"},
        {"{\"d\":0,\"t\":\"line\",\"p\":[[1e999,0]]}", "bad number"},
        {"{\"d\":0,\"t\":\"line\",\"c\":\"red\",\"p\":[[0,0]]}", "bad \"c\""},
        {"{\"d\":0,\"t\":\"cell\",\"n\":1}\n{\"d\":1,\"t\":\"line\",\"del\":true,\"p\":[[0,0]]}", "on a component"},
        {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
         "nested too deeply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeText(bad, c.text);
        ::testing::internal::CaptureStderr();
        EXPECT_NE(vennadokTest_loadDesign(bad.c_str()), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_NE(err.find(bad), std::string::npos) << err;
        EXPECT_EQ(vennadokTest_designCount(), 4);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_NE(vennadokTest_loadDesign((bad + ".missing").c_str()), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot open"), std::string::npos);
    EXPECT_NE(vennadokTest_loadDesign(nullptr), 0);
    EXPECT_NE(vennadokTest_saveDesign(nullptr), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_NE(vennadokTest_saveDesign("/nonexistent-dir/x.jsonl"), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
    EXPECT_EQ(vennadokTest_designCount(), 4);
    std::remove(good.c_str());
    std::remove(bad.c_str());
}

// A save goes through a temporary name beside the file: the old file is
// replaced whole, and a save that cannot finish leaves what was there and
// no temporary file.
TEST_F(OleDesignJson, SavesReplaceTheFileWholeOrNotAtAll) {
    const std::string path = tempPath("whole.jsonl");
    writeText(path, kDesign);
    ASSERT_EQ(vennadokTest_loadDesign(path.c_str()), 0);
    writeText(path, "old\n");
    ASSERT_EQ(vennadokTest_saveDesign(path.c_str()), 0);
    EXPECT_EQ(readText(path), kDesign);
    // A directory in the way: the rename fails.
    const std::string dir = tempPath("dir.jsonl");
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_NE(vennadokTest_saveDesign(dir.c_str()), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
    EXPECT_EQ(::access((dir + ".tmp" + std::to_string(::getpid())).c_str(), F_OK), -1);
    EXPECT_EQ(::rmdir(dir.c_str()), 0);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace vennadok
