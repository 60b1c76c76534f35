// File names: splitting and joining with both separators, the size limit,
// finding files along a configuration variable, making directories.
#include "host_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace vennadok {
namespace {

namespace fs = std::filesystem;

struct Parts {
    char device[ZEL_MAXPATH];
    char directory[ZEL_MAXPATH];
    char name[ZEL_MAXPATH];
    char extension[ZEL_MAXPATH];
};

TEST(FileNames, SplitAndJoinRoundTrip) {
    const struct {
        const char* path;
        const char* device;
        const char* directory;
        const char* name;
        const char* extension;
    } cases[] = {
        {"C:\\dgn\\plan.dsn", "C:", "\\dgn\\", "plan", "dsn"},
        {"/home/x/plan.dsn", "", "/home/x/", "plan", "dsn"},
        {"d:/mixed\\dir/file.tar.gz", "d:", "/mixed\\dir/", "file.tar", "gz"},
        {"plain", "", "", "plain", ""},
        {"dir/", "", "dir/", "", ""},
        {".profile", "", "", "", "profile"},
        {"name.", "", "", "name.", ""},
        {"a/../b", "", "a/../", "b", ""},
        {"C:file.x", "C:", "", "file", "x"},
        {"1:/x", "", "1:/", "x", ""},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        Parts p;
        ASSERT_EQ(zelFile_parseName(c.path, p.device, p.directory, p.name, p.extension), 0) << c.path;
        EXPECT_STREQ(p.device, c.device) << c.path;
        EXPECT_STREQ(p.directory, c.directory) << c.path;
        EXPECT_STREQ(p.name, c.name) << c.path;
        EXPECT_STREQ(p.extension, c.extension) << c.path;
        char joined[ZEL_MAXPATH];
        ASSERT_EQ(zelFile_buildName(joined, p.device, p.directory, p.name, p.extension), 0);
        EXPECT_STREQ(joined, c.path);
    }
}

TEST(FileNames, NullPartsAreSkippedOrLeftOut) {
    char name[ZEL_MAXPATH];
    char extension[ZEL_MAXPATH];
    ASSERT_EQ(zelFile_parseName("C:\\a\\b.c", nullptr, nullptr, name, extension), 0);
    EXPECT_STREQ(name, "b");
    EXPECT_STREQ(extension, "c");
    EXPECT_NE(zelFile_parseName(nullptr, nullptr, nullptr, name, nullptr), 0);

    const struct {
        const char* device;
        const char* directory;
        const char* name;
        const char* extension;
        const char* out;
    } cases[] = {
        {nullptr, "/opt/mods", "xbsql", "rsc", "/opt/mods/xbsql.rsc"},  // separator added
        {"C:", "\\tmp", "plan", "ole", "C:\\tmp\\plan.ole"},
        {nullptr, nullptr, "plan", nullptr, "plan"},
        {nullptr, "/tmp/", "plan", ".ole", "/tmp/plan.ole"},  // one '.' only
        {nullptr, "", "", "", ""},
    };
    for (const auto& c : cases) {
        char out[ZEL_MAXPATH] = "stale";
        EXPECT_EQ(zelFile_buildName(out, c.device, c.directory, c.name, c.extension), 0);
        EXPECT_STREQ(out, c.out);
    }
    EXPECT_NE(zelFile_buildName(nullptr, nullptr, "/tmp", "x", "y"), 0);
}

TEST(FileNames, ResultsThatDoNotFitAreRefused) {
    const std::string longDir = "/" + std::string(ZEL_MAXPATH, 'd') + "/";
    Parts p;
    EXPECT_NE(zelFile_parseName((longDir + "x.y").c_str(), p.device, p.directory, p.name, p.extension), 0);
    EXPECT_STREQ(p.directory, "");
    EXPECT_STREQ(p.name, "");

    const std::string fits(ZEL_MAXPATH - 5, 'n');  // with ".ext" exactly 255
    char out[ZEL_MAXPATH + 8];
    std::memset(out, 'X', sizeof out);
    EXPECT_EQ(zelFile_buildName(out, nullptr, nullptr, fits.c_str(), "ext"), 0);
    EXPECT_EQ(std::strlen(out), size_t{ZEL_MAXPATH - 1});
    std::memset(out, 'X', sizeof out);
    EXPECT_NE(zelFile_buildName(out, nullptr, nullptr, fits.c_str(), "exts"), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(out[1], 'X');
}

class FileFind : public HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        root_ = fs::temp_directory_path() / ("vennadok_find_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "one");
        fs::create_directories(root_ / "two" / "sub.dir");
        touch(root_ / "two" / "page.htm");
        touch(root_ / "one" / "page.html");
        touch(root_ / "two" / "notes");
        vennadokTest_setConfig("KV_FIND_PATH", (dir("one") + ":" + dir("two") + "/").c_str());
    }
    void TearDown() override {
        fs::remove_all(root_);
        HostFixture::TearDown();
    }
    static void touch(const fs::path& p) { std::ofstream(p) << "x"; }
    std::string dir(const char* sub) const { return (root_ / sub).string(); }

    fs::path root_;
};

TEST_F(FileFind, SearchesTheDirectoriesOfAVariableWithADefaultExtension) {
    const struct {
        const char* name;
        const char* extension;
        int result;
        std::string found;
    } cases[] = {
        {"page", "htm", 0, dir("two") + "/page.htm"},
        {"page", "html", 0, dir("one") + "/page.html"},
        {"page.htm", "html", 0, dir("two") + "/page.htm"},  // has one: not added
        {"notes", nullptr, 0, dir("two") + "/notes"},
        {"page", nullptr, 1, ""},
        {"sub", "dir", 1, ""},  // a directory is no file
        {"missing", "htm", 1, ""},
        {"", "htm", 1, ""},
    };
    for (const auto& c : cases) {
        char out[ZEL_MAXPATH] = "stale";
        EXPECT_EQ(zelFile_find(out, c.name, "KV_FIND_PATH", c.extension), c.result) << c.name;
        EXPECT_EQ(std::string(out), c.found) << c.name;
        EXPECT_EQ(zelFile_find(nullptr, c.name, "KV_FIND_PATH", c.extension), c.result) << c.name;
    }
    EXPECT_NE(zelFile_find(nullptr, "page", "KV_UNSET_PATH", "htm"), 0);
}

TEST_F(FileFind, WithoutVariableTheNameStandsAsGiven) {
    const fs::path saved = fs::current_path();
    fs::current_path(root_ / "two");
    char out[ZEL_MAXPATH];
    EXPECT_EQ(zelFile_find(out, "page", nullptr, "htm"), 0);
    EXPECT_STREQ(out, "page.htm");
    EXPECT_NE(zelFile_find(out, "page", nullptr, "html"), 0);
    fs::current_path(saved);
    const std::string full = dir("one") + "/page";
    EXPECT_EQ(zelFile_find(out, full.c_str(), "KV_FIND_PATH", "html"), 0);
    EXPECT_EQ(std::string(out), full + ".html");
}

TEST_F(FileFind, MkdirMakesOrAcceptsADirectory) {
    const std::string made = dir("made") + "/";
    EXPECT_EQ(zelFile_mkdir(made.c_str()), 0);
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(zelFile_mkdir(made.c_str()), 0);
    EXPECT_NE(zelFile_mkdir((dir("two") + "/notes").c_str()), 0);  // a file is there
    EXPECT_NE(zelFile_mkdir((dir("no") + "/such/parent").c_str()), 0);
    EXPECT_NE(zelFile_mkdir(""), 0);
    EXPECT_NE(zelFile_mkdir(nullptr), 0);
}

}  // namespace
}  // namespace vennadok
