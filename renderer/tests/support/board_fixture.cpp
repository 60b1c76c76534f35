// The board-layer test fixture (see board_fixture.h).
#include "board_fixture.h"

#include "board_message.h"
#include "node_link.h"
#include "node_print.h"
#include "pipe_context.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace renderertest {

namespace {

// The hook takes a plain function with no object behind it, so the texts go to a static list.
void collect(const char* text) { BoardFixture::printedTexts().emplace_back(text); }

}  // namespace

// One list serves all tests in the process, which is why SetUp empties it before installing the
// hook.
std::vector<std::string>& BoardFixture::printedTexts() {
    static std::vector<std::string> texts;
    return texts;
}

void BoardFixture::SetUp() {
    HostFixture::SetUp();
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "rndXXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so the path is taken from pattern only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    std::filesystem::current_path(dir);
    for (const char* name : {"PPM_FEEDBACK", "NODE_DEBUG", "PPM_SCREEN_SIZE", "ART_WRITE", "ART_TEXTURE_DEBUG"}) {
        vennadokTest_unsetConfig(name);
    }
    // The new directory is empty, so this name leads to no file until a test writes one.
    useConfig("no-config.ppm");
    printedTexts().clear();
    nodePrint_setHook(collect);
}

void BoardFixture::TearDown() {
    NODEexit();
    // What the pipe node holds goes with the test's board.
    pipe_unload();
    boardTables_build();
    nodePrint_setHook(nullptr);
    // The process leaves the directory before it is deleted, and the error code keeps a failed
    // removal from throwing.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    HostFixture::TearDown();
}

int BoardFixture::printedCount(const std::string& part) {
    int count = 0;
    for (const std::string& text : printedTexts()) {
        if (text.find(part) != std::string::npos) ++count;
    }
    return count;
}

// The temporary stream closes at the end of the statement, so the bytes are written out before the
// name is returned.
std::string BoardFixture::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return name;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string BoardFixture::readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void BoardFixture::useConfig(const std::string& name) { vennadokTest_setConfig("PPMCONFIG", name.c_str()); }

void BoardFixture::send(int opcode, const std::vector<uint32_t>& words) {
    // The size is given in bytes, four per word. If no place is returned the words are skipped,
    // but send is still called.
    uint32_t* place = nodeLink.ops.reserve(nodeLink.hostToPipe, opcode, static_cast<int>(words.size() * 4));
    if (place != nullptr) {
        for (size_t i = 0; i < words.size(); ++i) place[i] = words[i];
    }
    nodeLink.ops.send(nodeLink.hostToPipe);
}

}  // namespace renderertest
