// The host's resource-file calls over a file the tool library writes: open
// and close, the host's own file of handle 0, texts of string lists, and
// failures.  The string-list bytes are laid out here by hand from the stored
// form (words per member, count, then per member its words, text length,
// text and padding).
#include "host_fixture.h"

#include "toollib/rscfile.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace vennadok {
namespace {

namespace fs = std::filesystem;

struct Member {
    std::vector<int32_t> words;
    const char* text;  // null: none
};

void putWord(std::vector<unsigned char>& out, uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(w >> (8 * i)));
}

std::vector<unsigned char> storedList(int32_t wordsPerMember, const std::vector<Member>& members) {
    std::vector<unsigned char> out;
    putWord(out, wordsPerMember);
    putWord(out, static_cast<uint32_t>(members.size()));
    for (const Member& m : members) {
        putWord(out, static_cast<uint32_t>(m.words.size()));
        for (int32_t w : m.words) putWord(out, static_cast<uint32_t>(w));
        const char* text = m.text != nullptr ? m.text : "";
        const size_t length = std::strlen(text) + 1;
        putWord(out, static_cast<uint32_t>(length));
        out.insert(out.end(), text, text + length);
        while (out.size() % 4 != 0) out.push_back(0);
    }
    return out;
}

class HostResources : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        path_ = fs::temp_directory_path() / ("vennadok_rsc_" + std::to_string(getpid()) + ".rsc");
        ASSERT_EQ(rscMgr_createFile(path_.c_str(), nullptr, 1), 0);
        rfHandle h = 0;
        ASSERT_EQ(rscMgr_openFile(&h, path_.c_str(), RSCOPEN_WRITE), 0);
        add(h, 1, storedList(1, {{{2001}, "No such table"}, {{2002}, nullptr}, {{2013}, "Bad column %s"}}));
        add(h, 2, storedList(0, {{{}, "Paste embedded"}, {{}, "Paste linked"}}));
        std::vector<unsigned char> cut = storedList(1, {{{1}, "one"}, {{2}, "a longer text"}});
        cut.resize(cut.size() - 8);  // the last text runs past the end
        add(h, 3, cut);
        rscMgr_closeFile(h);
    }
    void TearDown() override {
        vennadokTest_setHostResourceFile(nullptr);
        fs::remove(path_);
        HostFixture::TearDown();
    }
    static void add(rfHandle h, int32_t id, const std::vector<unsigned char>& bytes) {
        ASSERT_EQ(rscMgr_add(h, RSCTYPE_STRL, id, bytes.data(), static_cast<int32_t>(bytes.size()), nullptr), 0);
    }
    fs::path path_;
};

TEST_F(HostResources, OpensAndClosesFilesTheToolLibraryWrote) {
    int32_t handle = -1;
    ASSERT_EQ(zelResource_openFile(&handle, path_.c_str(), 0), 0);
    EXPECT_GT(handle, 0);
    int32_t second = -1;
    ASSERT_EQ(zelResource_openFile(&second, path_.c_str(), 0), 0);
    EXPECT_EQ(zelResource_closeFile(second), 0);
    EXPECT_EQ(zelResource_closeFile(handle), 0);
    EXPECT_NE(zelResource_closeFile(handle), 0);  // already closed
}

TEST_F(HostResources, FailuresLeaveNoHandle) {
    const fs::path notResource = path_.string() + ".txt";
    std::FILE* f = std::fopen(notResource.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a resource file", f);
    std::fclose(f);
    for (const std::string& name : {path_.string() + ".missing", notResource.string(), std::string()}) {
        int32_t handle = -1;
        EXPECT_NE(zelResource_openFile(&handle, name.c_str(), 0), 0) << name;
        EXPECT_EQ(handle, 0) << name;
    }
    fs::remove(notResource);
    EXPECT_NE(zelResource_openFile(nullptr, path_.c_str(), 0), 0);
    EXPECT_NE(zelResource_closeFile(0), 0);
    EXPECT_NE(zelResource_closeFile(12345), 0);
}

TEST_F(HostResources, TheHostsOwnFileStaysOpen) {
    ASSERT_EQ(vennadokTest_setHostResourceFile(path_.c_str()), 0);
    int32_t handle = 0;
    ASSERT_EQ(zelResource_openFile(&handle, path_.c_str(), 0), 0);
    EXPECT_EQ(zelResource_closeFile(handle), 0);
    char text[32];
    EXPECT_EQ(zelResource_loadFromStringList(text, 0, 2, 0, sizeof text), 0);
    EXPECT_STREQ(text, "Paste embedded");
    EXPECT_NE(vennadokTest_setHostResourceFile((path_.string() + ".missing").c_str()), 0);
}

TEST_F(HostResources, TextsByNumberFromAModulesFileAndTheHostsOwn) {
    int32_t handle = 0;
    ASSERT_EQ(zelResource_openFile(&handle, path_.c_str(), 0), 0);
    ASSERT_EQ(vennadokTest_setHostResourceFile(path_.c_str()), 0);
    const struct {
        int32_t handle;
        int32_t list;
        int32_t number;
        int32_t size;
        int result;
        const char* text;
    } cases[] = {
        {handle, 1, 2001, 64, 0, "No such table"},
        {handle, 1, 2013, 64, 0, "Bad column %s"},
        {handle, 1, 2013, 4, 0, "Bad"},  // cut to size - 1
        {handle, 1, 2002, 64, 0, ""},    // a member without text
        {handle, 1, 2003, 64, 1, ""},
        {handle, 3, 2, 64, 1, ""},  // a broken list
        {handle, 4, 1, 64, 1, ""},  // no such list
        {0, 2, 1, 64, 0, "Paste linked"},  // no words: by index
        {0, 2, 2, 64, 1, ""},
        {0, 2, -1, 64, 1, ""},
        {99, 1, 2001, 64, 1, ""},
    };
    for (const auto& c : cases) {
        char buffer[80];
        std::memset(buffer, 'X', sizeof buffer);
        const int rc = zelResource_loadFromStringList(buffer, c.handle, c.list, c.number, c.size);
        EXPECT_EQ(rc != 0, c.result != 0) << c.list << "/" << c.number;
        EXPECT_STREQ(buffer, c.text) << c.list << "/" << c.number;
        EXPECT_EQ(buffer[c.size], 'X');
    }
    EXPECT_EQ(zelResource_closeFile(handle), 0);
}

TEST_F(HostResources, WithoutHostFileHandleZeroFindsNothing) {
    char buffer[16] = "stale";
    EXPECT_NE(zelResource_loadFromStringList(buffer, 0, 2, 0, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_NE(zelResource_loadFromStringList(buffer, 0, 2, 0, 0), 0);
    EXPECT_NE(zelResource_loadFromStringList(nullptr, 0, 2, 0, 16), 0);
}

}  // namespace
}  // namespace vennadok
