// Transfers over servers the tests start on 127.0.0.1: an HTTP server of
// our own (tests/servers/http_server.py), pyftpdlib, a gopher server and
// microsocks.  Results, files, headers, dates, cookies, proxies, stops.
#include "pomerin.h"

#include "host_fixture.h"
#include "server_process.h"
#include "temp_dir.h"
#include "web_fetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <thread>

using namespace webtest;

namespace {

constexpr uint32_t kFileTime = 1600000000;  // mtime of the served files
constexpr uint32_t kFtpTime = 1500000000;

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(gen());
    return s;
}

void writeWithTime(const std::string& path, const std::string& bytes, uint32_t when) {
    writeFile(path, bytes);
    utimbuf t{static_cast<time_t>(when), static_cast<time_t>(when)};
    utime(path.c_str(), &t);
}

struct Servers {
    TempDir root;   // what the servers serve
    TempDir logs;
    ServerProcess http, ftp, gopher, socks;
    std::string body = randomBytes(200000, 1);
    std::string mib = randomBytes(1 << 20, 2);
    std::string text = "gopher text\r\nsecond line\r\n";

    bool start() {
        writeWithTime(root.file("a.bin"), body, kFileTime);
        writeWithTime(root.file("big.bin"), mib, kFtpTime);
        writeWithTime(root.file("g.txt"), text, kFileTime);
        const std::string servers = WEBTEST_SERVERS;
        return http.startAnnounced({"/usr/bin/python3", servers + "/http_server.py", root.path()}, logs.file("http")) &&
               ftp.startAnnounced({"/usr/bin/python3", servers + "/ftp_server.py", root.path()}, logs.file("ftp")) &&
               gopher.startAnnounced({"/usr/bin/python3", servers + "/gopher_server.py", root.path()},
                                     logs.file("gopher"));
    }
    bool startSocks() {
        if (socks.port()) return true;
        // The port is free when chosen but may be taken before microsocks
        // binds it; then it ends and another port is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const int port = freePort();
            if (socks.startOnPort({"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(port)},
                                  logs.file("socks"), port))
                return true;
        }
        return false;
    }
    std::string httpUrl(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(http.port()) + path;
    }
};

class WebTransferTest : public vennadok::HostFixture {
protected:
    static void SetUpTestSuite() {
        servers = new Servers;
        if (!servers->start()) {
            delete servers;
            servers = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete servers;
        servers = nullptr;
    }
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_NE(servers, nullptr) << "the test servers did not start";
        ASSERT_EQ(webDlm_initialize(), 0);
    }
    void TearDown() override {
        EXPECT_EQ(webDlm_unload(), 0);
        HostFixture::TearDown();
    }
    std::string url(const std::string& path) const { return servers->httpUrl(path); }

    static Servers* servers;
    TempDir local;  // where downloads go
};

Servers* WebTransferTest::servers = nullptr;

TEST_F(WebTransferTest, HttpResultsAndFiles) {
    const std::string& body = servers->body;
    const ClosedPort closed;
    struct Case {
        const char* name;
        std::string url;
        std::string credentials;
        uint32_t ims;
        int32_t state;
        int32_t result;
        std::optional<std::string> file;  // what the local file holds after; nullopt: no file
        bool oldCopy = false;             // the local file holds "old copy" before
    } cases[] = {
        {"ok", url("/files/a.bin"), "", 0, 8, 0, body},
        {"redirected", url("/redirect/a.bin"), "", 0, 8, 0, body},
        {"empty body replaces the file", url("/empty"), "", 0, 8, 0, "", true},
        {"404", url("/status/404"), "", 0, 7, WEB_NOT_FOUND, std::nullopt},
        {"500 keeps the old copy", url("/status/500"), "", 0, 7, WEB_NOT_FOUND, "old copy", true},
        {"redirect loop", url("/loop"), "", 0, 7, WEB_NOT_FOUND, std::nullopt},
        {"cut keeps the old copy", url("/cut"), "", 0, 7, WEB_TRANSFER_BROKEN, "old copy", true},
        {"cut", url("/cut"), "", 0, 7, WEB_TRANSFER_BROKEN, std::nullopt},
        {"cut header block keeps the old copy", url("/cuthead"), "", 0, 7, WEB_TRANSFER_BROKEN, "old copy", true},
        {"cut header block", url("/cuthead"), "", 0, 7, WEB_TRANSFER_BROKEN, std::nullopt},
        {"closed port", "http://127.0.0.1:" + std::to_string(closed.port()) + "/x", "", 0, 7, WEB_RESOLVE_OR_CONNECT,
         std::nullopt},
        {"no such host", "http://no-such-host.invalid/x", "", 0, 7, WEB_RESOLVE_OR_CONNECT, std::nullopt},
        {"401 without credentials", url("/basic"), "", 0, 7, WEB_NOT_AUTHORISED, std::nullopt},
        {"wrong credentials", url("/basic"), "user:wrong", 0, 7, WEB_NOT_AUTHORISED, std::nullopt},
        {"basic", url("/basic"), "user:pass", 0, 8, 0, "welcome\n"},
        {"digest", url("/digest"), "user:pass", 0, 8, 0, "digest welcome\n"},
        {"digest refused", url("/digest"), "user:nope", 0, 7, WEB_NOT_AUTHORISED, std::nullopt},
        {"ims at the date: current", url("/files/a.bin"), "", kFileTime, 8, 0, "old copy", true},
        {"ims after the date: current", url("/files/a.bin"), "", kFileTime + 100, 8, 0, std::nullopt},
        {"ims before the date", url("/files/a.bin"), "", kFileTime - 1, 8, 0, body, true},
        {"ims, no date", url("/nolastmod/a.bin"), "", kFileTime + 100, 8, 0, body},
        {"ims, bad date", url("/badlastmod/a.bin"), "", kFileTime + 100, 8, 0, body},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = local.file("f" + std::to_string(n++));
        if (c.oldCopy) writeFile(file, "old copy");
        Outcome o = fetch({c.url, file, "GET", c.credentials, c.ims});
        ASSERT_TRUE(o.begun);
        EXPECT_EQ(o.state, c.state);
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(fileExists(file), c.file.has_value());
        if (c.file && fileExists(file)) {
            EXPECT_TRUE(readFile(file) == *c.file) << "file differs";
        }
    }
    // No temporary file is ever left beside the targets.
    for (int i = 0; i < n; ++i) EXPECT_FALSE(fileExists(local.file("f" + std::to_string(i)) + ".XXXXXX"));
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(local.path())) {
        (void)e;
        ++files;
    }
    size_t expectedFiles = 0;
    for (const Case& c : cases) expectedFiles += c.file.has_value();
    EXPECT_EQ(files, expectedFiles);
}

TEST_F(WebTransferTest, ProgressSizesDatesAndStates) {
    Outcome o = fetch({url("/files/a.bin"), local.file("a")});
    EXPECT_EQ(o.state, 8);
    EXPECT_EQ(o.received, 200000);
    EXPECT_EQ(o.expected, 200000);
    EXPECT_EQ(o.lastModified, kFileTime);
    for (size_t i = 1; i < o.states.size(); ++i) EXPECT_LT(o.states[i - 1], o.states[i]) << "states go forward";
    EXPECT_EQ(o.states.back(), 8);
    // The date is known also when the local copy is current.
    o = fetch({url("/files/a.bin"), local.file("b"), "GET", "", kFileTime});
    EXPECT_EQ(o.state, 8);
    EXPECT_EQ(o.lastModified, kFileTime);
    EXPECT_EQ(o.expected, o.received);
}

TEST_F(WebTransferTest, RequestHeadersAreExactlyOurs) {
    const std::string host = "Host: 127.0.0.1:" + std::to_string(servers->http.port());
    struct Case {
        std::string credentials;
        std::set<std::string> lines;
    } cases[] = {
        {"", {"User-Agent: TavromesquinLink", "Accept: */*", host}},
        {"user:pass", {"User-Agent: TavromesquinLink", "Accept: */*", host, "Authorization: BASIC dXNlcjpwYXNz"}},
        // Credentials of more than 24 characters are sent too.
        {"someone.with.a.long.name:and-a-longer-password!",
         {"User-Agent: TavromesquinLink", "Accept: */*", host,
          "Authorization: BASIC c29tZW9uZS53aXRoLmEubG9uZy5uYW1lOmFuZC1hLWxvbmdlci1wYXNzd29yZCE="}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credentials);
        const std::string file = local.file("echo");
        Outcome o = fetch({url("/echo"), file, "GET", c.credentials});
        ASSERT_EQ(o.state, 8);
        std::set<std::string> lines;
        std::istringstream in(readFile(file));
        for (std::string line; std::getline(in, line);) lines.insert(line);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(WebTransferTest, HeadWritesNothingAndPutStoresTheBytes) {
    Outcome o = fetch({url("/files/a.bin"), local.file("head"), "HEAD"});
    EXPECT_EQ(o.state, 8);
    EXPECT_EQ(o.result, 0);
    EXPECT_FALSE(fileExists(local.file("head")));
    EXPECT_EQ(o.lastModified, kFileTime);

    const std::string upload = randomBytes(70000, 3);
    writeFile(local.file("up"), upload);
    o = fetch({url("/upload/put.bin"), local.file("up"), "PUT"});
    EXPECT_EQ(o.state, 8);
    EXPECT_EQ(o.result, 0);
    EXPECT_TRUE(readFile(servers->root.file("up-put.bin")) == upload);
    EXPECT_TRUE(readFile(local.file("up")) == upload) << "the local file is only sent";
    // A PUT of a file that is not there cannot start.
    EXPECT_FALSE(fetch({url("/upload/x"), local.file("missing"), "PUT"}).begun);
}

TEST_F(WebTransferTest, StalledTransferEndsAfterTheStallTimeout) {
    ASSERT_EQ(webDlm_setOption(WEBPROTO_HTTP, "stall_timeout", "1"), 0);
    Outcome o = fetch({url("/slow"), local.file("slow")});
    EXPECT_EQ(o.state, 7);
    EXPECT_EQ(o.result, WEB_TRANSFER_BROKEN);
    EXPECT_LT(o.seconds, 3.0);
    EXPECT_FALSE(fileExists(local.file("slow")));
}

TEST_F(WebTransferTest, StopEndsATransferAndLeavesNoFile) {
    writeFile(local.file("kept"), "old copy");
    Outcome o = fetch({url("/slow"), local.file("kept"), "GET", "", 0, 200});
    EXPECT_EQ(o.state, 7);
    EXPECT_EQ(o.result, WEB_FAILED);
    EXPECT_LT(o.seconds, 5.0);
    EXPECT_EQ(readFile(local.file("kept")), "old copy");
    o = fetch({url("/slow"), local.file("none"), "GET", "", 0, 100});
    EXPECT_EQ(o.state, 7);
    EXPECT_FALSE(fileExists(local.file("none")));
}

TEST_F(WebTransferTest, BeginsFromManyThreadsWhileTransfersRunAreAnsweredAndKeepTheirOrder) {
    // Begins posted while the web thread is busy with other transfers are
    // answered before their turn; a stop posted right after its begin still
    // ends that transfer, and a begin that cannot start still says so.
    constexpr int kThreads = 4, kEach = 12;
    struct Started {
        WebJob* job;
        std::string file;
        bool stopped;
    };
    std::vector<std::vector<Started>> started(kThreads);
    std::vector<int> refusedOk(kThreads, 0);
    std::vector<std::thread> hosts;
    for (int t = 0; t < kThreads; ++t) {
        hosts.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string file = local.file("m" + std::to_string(t) + "_" + std::to_string(i));
                WebJob* job = webDlm_urlRequestBegin("GET", url("/files/a.bin").c_str(), file.c_str(), nullptr, 0, 0);
                const bool stop = i % 4 == 3;
                if (job && stop) webDlm_stopBrowser(job);
                started[t].push_back({job, file, stop});
                if (!webDlm_urlRequestBegin("GET", "nope://x", local.file("never").c_str(), nullptr, 0, 0)) ++refusedOk[t];
            }
        });
    }
    for (std::thread& h : hosts) h.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(refusedOk[t], kEach) << "host " << t;
        for (const Started& s : started[t]) {
            SCOPED_TRACE(s.file);
            ASSERT_NE(s.job, nullptr);
            int32_t state = 0;
            for (int k = 0; k < 30000 && (webDlm_getUrlProgress(s.job, nullptr, nullptr, &state), state < 7); ++k)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            webDlm_getUrlFinish(s.job);
            if (s.stopped && state == 7) {
                EXPECT_FALSE(fileExists(s.file));
            } else {
                // A stop that came after the end leaves the finished file.
                EXPECT_EQ(state, 8);
                EXPECT_TRUE(fileExists(s.file) && readFile(s.file) == servers->body);
            }
        }
    }
    EXPECT_FALSE(fileExists(local.file("never")));
}

TEST_F(WebTransferTest, FtpGopherAndFileUrls) {
    const std::string ftp = "ftp://127.0.0.1:" + std::to_string(servers->ftp.port());
    const std::string gopher = "gopher://127.0.0.1:" + std::to_string(servers->gopher.port());
    struct Case {
        const char* name;
        std::string url;
        std::string credentials;
        int32_t result;
        const std::string* bytes;  // expected file, or null for none
        uint32_t lastModified;
    } cases[] = {
        {"ftp", ftp + "/big.bin", "user:pass", 0, &servers->mib, kFtpTime},
        {"ftp anonymous", ftp + "/big.bin", "", 0, &servers->mib, kFtpTime},
        {"ftp login denied", ftp + "/big.bin", "user:wrong", WEB_NOT_AUTHORISED, nullptr, 0},
        {"ftp missing file", ftp + "/none.bin", "user:pass", WEB_NOT_FOUND, nullptr, 0},
        {"gopher", gopher + "/0/g.txt", "", 0, &servers->text, 0},
        {"file", "file://" + servers->root.file("big.bin"), "", 0, &servers->mib, kFtpTime},
        {"file missing", "file://" + servers->root.file("none.bin"), "", WEB_NOT_FOUND, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = local.file(c.name);
        Outcome o = fetch({c.url, file, "GET", c.credentials});
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(fileExists(file), c.bytes != nullptr);
        if (c.bytes) {
            EXPECT_TRUE(readFile(file) == *c.bytes) << "file differs";
            EXPECT_EQ(o.received, static_cast<int32_t>(c.bytes->size()));
            EXPECT_EQ(o.expected, static_cast<int32_t>(c.bytes->size()));
        }
        if (c.lastModified) {
            EXPECT_EQ(o.lastModified, c.lastModified);
        }
    }
    // A file:// copy that is current stops before any byte.
    Outcome o = fetch({"file://" + servers->root.file("big.bin"), local.file("cur"), "GET", "", kFtpTime});
    EXPECT_EQ(o.state, 8);
    EXPECT_FALSE(fileExists(local.file("cur")));
}

TEST_F(WebTransferTest, CookiesCarryOverToTheNextJob) {
    ASSERT_EQ(fetch({url("/setcookie"), local.file("set")}).state, 8);
    ASSERT_EQ(fetch({url("/cookie"), local.file("cookie")}).state, 8);
    EXPECT_EQ(readFile(local.file("cookie")), "session=s3cr3t");
}

TEST_F(WebTransferTest, SocksProxyIsUsedOnlyWhenSet) {
    ASSERT_TRUE(servers->startSocks());
    const std::string seen = "connected to 127.0.0.1:" + std::to_string(servers->http.port());
    ASSERT_EQ(fetch({url("/files/a.bin"), local.file("direct")}).state, 8);
    EXPECT_EQ(servers->socks.log().find(seen), std::string::npos);

    const std::string proxy = "127.0.0.1:" + std::to_string(servers->socks.port());
    ASSERT_EQ(webDlm_setOption(WEBPROTO_SOCKS, "socks_server", proxy.c_str()), 0);
    char value[80] = "";
    ASSERT_EQ(webDlm_getOption(WEBPROTO_SOCKS, "socks_server", value, sizeof value), 0);
    EXPECT_EQ(proxy, value);
    Outcome o = fetch({url("/files/a.bin"), local.file("proxied")});
    EXPECT_EQ(o.state, 8);
    EXPECT_TRUE(readFile(local.file("proxied")) == servers->body);
    EXPECT_NE(servers->socks.log().find(seen), std::string::npos);
}

TEST_F(WebTransferTest, HttpProxyComesFromTheOptionsOnly) {
    // The environment's proxy settings are not obeyed (set before the
    // thread that reads them runs).
    webDlm_unload();
    setenv("http_proxy", "http://127.0.0.1:1", 1);
    ASSERT_EQ(webDlm_initialize(), 0);
    EXPECT_EQ(fetch({url("/files/a.bin"), local.file("direct")}).state, 8);
    const std::string proxy = "http://127.0.0.1:" + std::to_string(servers->http.port());
    ASSERT_EQ(webDlm_setOption(WEBPROTO_HTTP, "proxy", proxy.c_str()), 0);
    Outcome o = fetch({"http://no-such-host.invalid/files/a.bin", local.file("proxied")});
    EXPECT_EQ(o.state, 8);
    EXPECT_TRUE(readFile(local.file("proxied")) == servers->body);
    webDlm_unload();
    unsetenv("http_proxy");
    ASSERT_EQ(webDlm_initialize(), 0);
}

// Nothing a caller gives can split the request line or a header line.
TEST_F(WebTransferTest, ControlCharactersInTheRequestAreRefused) {
    const std::string u = url("/echo");
    struct Case {
        const char* method;
        std::string url;
        const char* credentials;
    } cases[] = {
        {"GET\r\nX-Evil: 1", u, nullptr},
        {"GET /x HTTP/1.1\n", u, nullptr},
        {"GET\x7f", u, nullptr},
        {"GE T", u, nullptr},
        {"GET", u + "\r\nX-Evil: 1", nullptr},
        {"GET", u, "user:pass\r\nX-Evil: 1"},
        {"GET", u, "user\n:pass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(webDlm_urlRequestBegin(c.method, c.url.c_str(), nullptr, c.credentials, 0, 0), nullptr);
    }
    EXPECT_EQ(webDlm_isBrowserWorking(), 0);
    // A token method that is not GET still starts.
    Outcome o = fetch({u, local.file("options"), "OPTIONS"});
    EXPECT_TRUE(o.begun);
}

TEST_F(WebTransferTest, UrlsWithoutAProtocolFailToStart) {
    for (const char* u : {"mailto:someone@example.org", "HTTP:/x", "nothing", "telnet://127.0.0.1/", "http:x"}) {
        SCOPED_TRACE(u);
        EXPECT_EQ(webDlm_urlRequestBegin("GET", u, nullptr, nullptr, 0, 0), nullptr);
    }
    EXPECT_EQ(webDlm_isBrowserWorking(), 0);
}

}  // namespace
