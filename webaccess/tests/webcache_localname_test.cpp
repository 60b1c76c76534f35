// Local names for new downloads: the URL's decoded file name, made unique
// in the cache directory, and never a name outside it.
#include "webcache_index.h"

#include "host_fixture.h"
#include "temp_dir.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pomerin;
using webtest::fileExists;
using webtest::TempDir;
using webtest::writeFile;

namespace {

class WebCacheNameTest : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        vennadokTest_setConfig("KV_WEBFILES_DIR", dir.path().c_str());
        webCache_configure(cache);
    }
    std::string name(const std::string& url) { return webCache_makeLocalName(cache, url); }

    TempDir dir;
    WebCache cache;
};

TEST_F(WebCacheNameTest, NamesComeFromTheUrl) {
    struct Case {
        std::string url;
        std::string file;  // expected name in the directory
    } cases[] = {
        {"http://h/files/report%2Etxt?x=1", "report.txt"},
        {"http://h/ReadMe.TXT", "ReadMe.TXT"},              // letter case kept
        {"http://h/a.b.c", "a.b.c"},
        {"http://h/page#part", "page"},
        {"http://h/name@v2!x", "name"},                      // cut at the first of "#?@!$^"
        {"http://h/a%20b", "a b"},
        {"http://h/abc%", "abc"},                            // a lone '%' at the end goes
        {"http://h/x%2541", "xA"},                           // decoded three times
        {"http://h/%252e%252e%252f", ".._"},                 // "../" after the last decoding
        {"http://h/%25252f", "_"},
        {"http://h/a%255cb", "a_b"},                         // a backslash too
        {"http://h/tab%09name", "tab_name"},                 // and control bytes
        {"c:\\dir\\name.txt", "name.txt"},                   // only backslashes
        {"http://h/.htaccess", ".htaccess"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(name(c.url), dir.path() + "/" + c.file);
    }
}

TEST_F(WebCacheNameTest, TakenNamesGetTheirLastCharacterReplaced) {
    writeFile(dir.file("report.txt"), "");
    EXPECT_EQ(name("http://h/files/report%2Etxt?x=1"), dir.file("repor0.txt"));
    writeFile(dir.file("repor0.txt"), "");
    EXPECT_EQ(name("http://h/files/report%2Etxt?x=1"), dir.file("repor1.txt"));
    // A file without a base name gets the suffix as its base name.
    writeFile(dir.file(".htaccess"), "");
    EXPECT_EQ(name("http://h/.htaccess"), dir.file("0.htaccess"));
    writeFile(dir.file("noext"), "");
    EXPECT_EQ(name("http://h/noext"), dir.file("noex0"));
}

TEST_F(WebCacheNameTest, EverySuffixTakenGivesATemporaryName) {
    const std::string suffixes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    writeFile(dir.file("ab.c"), "");
    for (char s : suffixes) writeFile(dir.file(std::string("a") + s + ".c"), "");
    const std::string result = name("http://h/ab.c");
    EXPECT_EQ(result.rfind(dir.path() + "/web", 0), 0u) << result;
}

TEST_F(WebCacheNameTest, UrlsWithoutAFileNameGetACreatedTemporaryFile) {
    for (const char* url : {"http://h/dir/", "http://h/a/%2e%2e", "http://h/.", "http://h/%3F", "nothing"}) {
        SCOPED_TRACE(url);
        const std::string result = name(url);
        ASSERT_EQ(result.rfind(dir.path() + "/web", 0), 0u) << result;
        EXPECT_EQ(result.substr(result.size() - 4), ".tmp");
        EXPECT_TRUE(fileExists(result));
    }
    EXPECT_NE(name("http://h/dir/"), name("http://h/dir/"));
}

TEST_F(WebCacheNameTest, OverlongResultsAndNoDirectoryGiveNothing) {
    EXPECT_EQ(name("http://h/" + std::string(300, 'n')), "");
    EXPECT_EQ(name("http://h/" + std::string(1015, 'n')), "");  // URL of 1024 characters
    vennadokTest_setConfig("KV_WEBFILES_DIR", nullptr);
    webCache_configure(cache);
    EXPECT_EQ(name("http://h/a.txt"), "");
}

TEST_F(WebCacheNameTest, TheDirectoryIsCreated) {
    const std::string sub = dir.file("sub");
    vennadokTest_setConfig("KV_WEBFILES_DIR", (sub + "/").c_str());
    webCache_configure(cache);
    EXPECT_EQ(name("http://h/a.txt"), sub + "/a.txt");
    EXPECT_TRUE(fileExists(sub));
}

}  // namespace
