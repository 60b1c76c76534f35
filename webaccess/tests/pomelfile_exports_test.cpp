// The pomelFile_* exports over the module's index.
#include "pomerin.h"
#include "webcache_module.h"

#include "host_fixture.h"
#include "temp_dir.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace pomerin;
using webtest::TempDir;

namespace {

class PomelFileTest : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        vennadokTest_setConfig("KV_WEBFILES_DIR", dir.path().c_str());
        webCache_moduleLoad();
    }
    void TearDown() override {
        webCache_moduleSave();
        HostFixture::TearDown();
    }
    std::string pathOf(const char* name) const { return dir.file(name); }

    TempDir dir;
    char text[ZEL_MAXPATH];
    char info[POMELFILE_INFO_SIZE];
    int32_t kind = -99;
    int32_t stamp = -99;
};

TEST_F(PomelFileTest, FindByUrlNeedsTheExactCase) {
    EXPECT_EQ(pomelFile_addEntry("http://h/A", pathOf("a").c_str(), 1, 42, 10, 0), 0);
    std::strcpy(text, "untouched");
    EXPECT_EQ(pomelFile_findLocalInfoForURL(text, &kind, &stamp, info, "http://h/a"), 0);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(kind, -99);
    EXPECT_EQ(pomelFile_findLocalInfoForURL(text, &kind, &stamp, info, "http://h/A"), 0);
    EXPECT_EQ(text, pathOf("a"));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(stamp, 42);
    EXPECT_STREQ(info, "");
    // Outputs not given are skipped.
    EXPECT_EQ(pomelFile_findLocalInfoForURL(nullptr, nullptr, nullptr, nullptr, "http://h/A"), 0);
}

TEST_F(PomelFileTest, InfoIsSetByUrlInAnyCaseAndHandedOutCut) {
    pomelFile_addEntry("http://h/A", pathOf("a").c_str(), 0, 0, 1, 0);
    EXPECT_EQ(pomelFile_setInfoForURL("HTTP://H/a", "0123456789012345678901234567890123456789"), 0);
    pomelFile_findLocalInfoForURL(nullptr, nullptr, nullptr, info, "http://h/A");
    EXPECT_STREQ(info, "0123456789012345678901234567890");  // 31 characters and the NUL
    pomelFile_setInfoForURL("http://h/A", nullptr);
    pomelFile_findLocalInfoForURL(nullptr, nullptr, nullptr, info, "http://h/A");
    EXPECT_STREQ(info, "");
}

TEST_F(PomelFileTest, FindByPathIgnoresCase) {
    const std::string longUrl = "http://h/" + std::string(900, 'u');
    pomelFile_addEntry(longUrl.c_str(), pathOf("File.txt").c_str(), 0, 7, 1, 0);
    std::string upper = pathOf("FILE.TXT");
    EXPECT_EQ(pomelFile_findInfoForLocalFile(text, &kind, &stamp, upper.c_str()), 0);
    EXPECT_EQ(std::string(text), longUrl.substr(0, ZEL_MAXPATH - 1));  // cut to the buffer
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(stamp, 7);
    EXPECT_EQ(pomelFile_findInfoForLocalFile(text, &kind, &stamp, pathOf("other").c_str()), WEB_FAILED);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(pomelFile_findInfoForLocalFile(text, nullptr, nullptr, nullptr), WEB_FAILED);
}

TEST_F(PomelFileTest, SetInfoForLocalFileUpdatesOrAdds) {
    pomelFile_addEntry("http://h/a", pathOf("a").c_str(), 0, 5, 1, 100);
    // kind < 0 and stamp <= 0 leave theirs.
    EXPECT_EQ(pomelFile_setInfoForLocalFile(nullptr, -1, 0, pathOf("A").c_str(), 0), 0);
    EXPECT_EQ(pomelFile_findInfoForLocalFile(text, &kind, &stamp, pathOf("a").c_str()), 0);
    EXPECT_STREQ(text, "http://h/a");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(stamp, 5);
    EXPECT_EQ(pomelFile_setInfoForLocalFile("http://h/b", 1, 9, pathOf("a").c_str(), 0), 0);
    EXPECT_EQ(pomelFile_findInfoForLocalFile(text, &kind, &stamp, pathOf("a").c_str()), 0);
    EXPECT_STREQ(text, "http://h/b");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(stamp, 9);
    // Unknown path: added only with add 1.
    pomelFile_setInfoForLocalFile("http://h/c", 0, 3, pathOf("c").c_str(), 0);
    EXPECT_EQ(pomelFile_findInfoForLocalFile(text, &kind, &stamp, pathOf("c").c_str()), WEB_FAILED);
    pomelFile_setInfoForLocalFile("http://h/c", 0, 3, pathOf("c").c_str(), 1);
    EXPECT_EQ(pomelFile_findInfoForLocalFile(text, &kind, &stamp, pathOf("c").c_str()), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(stamp, 3);
    pomelFile_setInfoForLocalFile("http://h/d", -1, 0, pathOf("d").c_str(), 1);
    EXPECT_EQ(pomelFile_findInfoForLocalFile(text, &kind, &stamp, pathOf("d").c_str()), 0);
    EXPECT_EQ(kind, 1);  // as added: temporary
    EXPECT_EQ(stamp, 0);
}

TEST_F(PomelFileTest, LocalFileNameIsTheEntrysPathOrANewName) {
    pomelFile_addEntry("http://h/x.txt", pathOf("stored%41.txt").c_str(), 0, 0, 1, 0);
    EXPECT_EQ(pomelFile_getLocalFileName(text, "http://h/x.txt"), 0);
    EXPECT_EQ(text, pathOf("stored%41.txt"));  // the file the entry names, as it stands
    EXPECT_EQ(pomelFile_getLocalFileName(text, "http://h/files/report%2Etxt?x=1"), 0);
    EXPECT_EQ(text, pathOf("report.txt"));
    std::strcpy(text, "old");
    EXPECT_EQ(pomelFile_getLocalFileName(text, nullptr), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(pomelFile_getLocalFileName(nullptr, "http://h/x.txt"), 0);
    EXPECT_EQ(pomelFile_handleAbortedDownload(), 0);
}

TEST_F(PomelFileTest, EntriesSurviveUnloadAndLoad) {
    pomelFile_addEntry("http://h/k", pathOf("k").c_str(), 0, 1, 2, 0);
    webCache_moduleSave();
    webCache_moduleLoad();
    EXPECT_EQ(pomelFile_findInfoForLocalFile(text, &kind, &stamp, pathOf("k").c_str()), 0);
    EXPECT_STREQ(text, "http://h/k");
}

}  // namespace
