// The cache index: the "webfiles.idx" format, load and save order, expiry,
// the size limit, hostile index lines and where files may be deleted.
#include "webcache_index.h"

#include "host_fixture.h"
#include "temp_dir.h"
#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace pomerin;
using webtest::fileExists;
using webtest::readFile;
using webtest::TempDir;
using webtest::writeFile;

namespace {

constexpr int64_t kNow = 1700000000;  // 0x6553f100

class WebCacheTest : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        vennadokTest_setConfig("KV_WEBFILES_DIR", dir.path().c_str());
        webCache_configure(cache);
    }
    void load() { webCache_load(cache, kNow); }
    void save(int64_t now = kNow) { webCache_save(cache, now); }
    std::string index() const { return readFile(dir.file("webfiles.idx")); }
    std::vector<std::string> urls() const {
        std::vector<std::string> out;
        for (const CacheEntry& e : cache.entries) out.push_back(e.url);
        return out;
    }
    std::string pathOf(const char* name) const { return dir.file(name); }

    TempDir dir;
    WebCache cache;
};

TEST_F(WebCacheTest, DirectoryGetsSeparatorAndLineHasTheIndexFormat) {
    EXPECT_EQ(cache.dir, dir.path() + "/");
    load();
    webCache_addEntry(cache, "http://h/a.txt", pathOf("a.txt"), 0, 0x1f, 1024, 0x5f5e1000, kNow);
    save();
    EXPECT_EQ(index(), "http://h/a.txt\t" + pathOf("a.txt") + "\t0\t1f\t400\t5f5e1000\n");
}

TEST_F(WebCacheTest, NegativeKindAndStampAreWrittenAsTheirWords) {
    load();
    webCache_addEntry(cache, "u", pathOf("f"), -3, -1, 7, kNow, kNow);
    save();
    EXPECT_EQ(index(), "u\t" + pathOf("f") + "\t-3\tffffffff\t7\t6553f100\n");
}

TEST_F(WebCacheTest, NoDirectoryWritesNothing) {
    vennadokTest_setConfig("KV_WEBFILES_DIR", "");
    webCache_configure(cache);
    EXPECT_EQ(cache.dir, "");
    load();
    webCache_addEntry(cache, "u", "/x/f", 0, 0, 1, 0, kNow);
    EXPECT_EQ(cache.entries.size(), 1u);  // kept in memory only
    save();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    EXPECT_TRUE(cache.entries.empty());
}

TEST_F(WebCacheTest, OrderIsNewestFirstAndReversedOnEveryLoad) {
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        std::string text;
        std::vector<std::string> written;
        for (int i = 0; i < n; ++i) {
            std::string url = "u" + std::to_string(i);
            text += url + "\t" + pathOf(url.c_str()) + "\t0\t0\t1\t" + "6553f100\n";
            written.push_back(url);
        }
        writeFile(dir.file("webfiles.idx"), text);
        load();
        std::vector<std::string> reversed(written.rbegin(), written.rend());
        EXPECT_EQ(urls(), reversed);
        save();
        // Saved in list order, so the file is now the other way round.
        std::string expected;
        for (const std::string& url : reversed) expected += url + "\t" + pathOf(url.c_str()) + "\t0\t0\t1\t6553f100\n";
        EXPECT_EQ(index(), expected);
    }
}

TEST_F(WebCacheTest, AddingUpdatesTheEntryOfTheSameUrlAndKeepsItsPath) {
    load();
    webCache_addEntry(cache, "u", pathOf("a"), 0, 0, 100, 0, kNow);
    webCache_addEntry(cache, "U", pathOf("b"), 0, 0, 10, 0, kNow);  // another URL (case counts)
    webCache_addEntry(cache, "u", pathOf("c"), 1, 9, 300, 5, kNow);
    ASSERT_EQ(cache.entries.size(), 2u);
    const CacheEntry& e = cache.entries.back();
    EXPECT_EQ(e.path, pathOf("a"));
    EXPECT_EQ(e.kind, 1);
    EXPECT_EQ(e.stamp, 9);
    EXPECT_EQ(e.size, 300);
    EXPECT_EQ(e.lastUse, 5);
    EXPECT_EQ(cache.total, 310);
    EXPECT_EQ(cache.entries.front().lastUse, kNow);  // 0 means now
}

TEST_F(WebCacheTest, TemporaryEntriesExpireAtSaveAndLoseTheirFiles) {
    struct Case {
        const char* name;
        int32_t kind;
        int64_t age;
        bool kept;
    } cases[] = {
        {"t432000", 1, 432000, false}, {"t431999", 1, 431999, true}, {"k9000000", 0, 9000000, true},
        {"other432000", 2, 432000, false}, {"other100", 7, 100, true}, {"future", 1, -50, true},
    };
    load();
    for (const Case& c : cases) {
        writeFile(pathOf(c.name), "x");
        webCache_addEntry(cache, c.name, pathOf(c.name), c.kind, 0, 1, kNow - c.age, kNow);
    }
    save();
    const std::string text = index();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text.find(std::string(c.name) + "\t") != std::string::npos, c.kept);
        EXPECT_EQ(fileExists(pathOf(c.name)), c.kept);
    }
}

TEST_F(WebCacheTest, SizeLimitEvictsTheLeastRecentlyUsedUnstampedEntry) {
    load();
    const char* names[] = {"stamped", "old", "older", "new"};
    for (const char* n : names) writeFile(pathOf(n), "x");
    webCache_addEntry(cache, "stamped", pathOf("stamped"), 0, 5, 10000000, 10, kNow);
    webCache_addEntry(cache, "older", pathOf("older"), 0, 0, 10000000, 50, kNow);
    webCache_addEntry(cache, "old", pathOf("old"), 0, 0, 5000000, 100, kNow);
    EXPECT_EQ(cache.total, 25000000);
    // 25,600,000 is still allowed; one byte more is not.
    webCache_addEntry(cache, "new", pathOf("new"), 0, 0, 600000, 0, kNow);
    EXPECT_EQ(cache.entries.size(), 4u);
    webCache_addEntry(cache, "new", pathOf("new"), 0, 0, 600001, 0, kNow);
    EXPECT_EQ(urls(), (std::vector<std::string>{"new", "old", "stamped"}));
    EXPECT_FALSE(fileExists(pathOf("older")));
    EXPECT_TRUE(fileExists(pathOf("new")));  // the download just made stays
    EXPECT_EQ(cache.total, 15600001);
}

TEST_F(WebCacheTest, SizeLimitWithOnlyStampedEntriesEvictsTheLeastRecentlyUsed) {
    load();
    webCache_addEntry(cache, "a", pathOf("a"), 0, 1, 20000000, 300, kNow);
    webCache_addEntry(cache, "b", pathOf("b"), 0, 2, 20000000, 200, kNow);
    EXPECT_EQ(urls(), (std::vector<std::string>{"a"}));
    // An entry bigger than the whole limit goes itself, last.
    webCache_addEntry(cache, "huge", pathOf("huge"), 0, 3, 30000000, 900, kNow);
    EXPECT_TRUE(cache.entries.empty());
    EXPECT_EQ(cache.total, 0);
}

TEST_F(WebCacheTest, EvictionAndExpiryDeleteOnlyFilesInsideTheCacheDirectory) {
    TempDir other;
    const std::string outside = other.file("precious");
    writeFile(outside, "keep me");
    writeFile(pathOf("ro"), "x");
    std::filesystem::permissions(pathOf("ro"), std::filesystem::perms::owner_read);
    load();
    webCache_addEntry(cache, "out", outside, 1, 0, 1, kNow - 1000000, kNow);
    webCache_addEntry(cache, "up", dir.path() + "/../" + std::filesystem::path(other.path()).filename().string() + "/precious",
                      0, 0, 26000000, 0, kNow);
    webCache_addEntry(cache, "ro", pathOf("ro"), 1, 0, 1, kNow - 1000000, kNow);
    save();
    EXPECT_TRUE(fileExists(outside));
    EXPECT_FALSE(fileExists(pathOf("ro")));  // read-only files are deleted too
}

TEST_F(WebCacheTest, HostileLinesAreSkippedAndNotWrittenBack) {
    const std::string good = "http://h/ok\t" + pathOf("ok") + "\t0\t0\t1\t6553f100";
    const std::string lines[] = {
        "",
        "http://h/a",
        "http://h/a\t" + pathOf("a") + "\t0\t0\t1",                       // five fields
        "http://h/a\t" + pathOf("a") + "\t0\t0\t1\t2\t3",                 // seven
        "\t" + pathOf("a") + "\t0\t0\t1\t2",                              // empty URL
        std::string(1024, 'u') + "\t" + pathOf("a") + "\t0\t0\t1\t2",     // URL too long
        "http://h/a\t\t0\t0\t1\t2",                                       // empty path
        "http://h/a\t" + pathOf(std::string(256, 'p').c_str()) + "\t0\t0\t1\t2",
        "http://h/a\t/etc/passwd\t0\t0\t1\t2",                            // another directory
        "http://h/a\tetc/passwd\t0\t0\t1\t2",                             // relative
        "http://h/a\t" + dir.path() + "/../x\t0\t0\t1\t2",                // climbs out
        "http://h/a\t" + dir.path() + "/\t0\t0\t1\t2",                    // the directory itself
        "http://h/a\t" + pathOf("a") + "\tx\t0\t1\t2",                    // kind not a number
        "http://h/a\t" + pathOf("a") + "\t0\tg\t1\t2",
        "http://h/a\t" + pathOf("a") + "\t0\t0\t123456789\t2",            // nine hex digits
        "http://h/a\t" + pathOf("a") + "\t0\t0\t80000000\t2",             // negative size
        "http://h/a\t" + pathOf("a") + "\t0\t0\t1\t",
        "http://h/a\t" + pathOf("a") + "\t99999999999\t0\t1\t2",
        std::string(100000, 'z'),
    };
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    text += good + "\r\n";  // a line written on Windows still counts
    writeFile(dir.file("webfiles.idx"), text);
    std::FILE* in = std::fopen(dir.file("webfiles.idx").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(webCache_readIndex(cache, in, kNow), std::size(lines));
    std::fclose(in);
    cache.entries.clear();
    cache.total = 0;
    load();
    EXPECT_EQ(urls(), std::vector<std::string>{"http://h/ok"});
    save();
    EXPECT_EQ(index(), good + "\n");
}

TEST_F(WebCacheTest, ParsedNumbersTakeTheirFullRange) {
    IndexLine line;
    ASSERT_TRUE(webCache_parseLine("u\t/p\t-2147483648\tFFFFFFFF\t7fffffff\t0xfffffffe", line));
    EXPECT_EQ(line.kind, INT32_MIN);
    EXPECT_EQ(line.stamp, -1);
    EXPECT_EQ(line.size, INT32_MAX);
    EXPECT_EQ(line.lastUse, 0xfffffffeLL);  // kept as an unsigned time, past 2038
}

TEST_F(WebCacheTest, SaveWithoutLoadKeepsTheIndex) {
    writeFile(dir.file("webfiles.idx"), "precious\n");
    save();
    EXPECT_EQ(index(), "precious\n");
}

TEST_F(WebCacheTest, SaveReplacesTheIndexWholeAndLeavesNoTemporaryFile) {
    writeFile(dir.file("webfiles.idx"), "http://h/x\t" + pathOf("x") + "\t0\t0\t1\t6553f100\n");
    load();
    webCache_addEntry(cache, "http://h/y", pathOf("y"), 0, 0, 2, kNow, kNow);
    save();
    EXPECT_EQ(index(), "http://h/y\t" + pathOf("y") + "\t0\t0\t2\t6553f100\nhttp://h/x\t" + pathOf("x") +
                           "\t0\t0\t1\t6553f100\n");
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"webfiles.idx"});
}

TEST_F(WebCacheTest, UnwritableTextsAreNotAdded) {
    load();
    for (const char* url : {"", "a\tb", "a\nb", "a\rb"}) {
        webCache_addEntry(cache, url, pathOf("a"), 0, 0, 1, 0, kNow);
    }
    webCache_addEntry(cache, std::string(1024, 'u'), pathOf("a"), 0, 0, 1, 0, kNow);
    webCache_addEntry(cache, "u", "", 0, 0, 1, 0, kNow);
    webCache_addEntry(cache, "u", std::string(256, 'p'), 0, 0, 1, 0, kNow);
    EXPECT_TRUE(cache.entries.empty());
}

}  // namespace
