// pomerin.so loaded the host's way: the exports, their waits and refusals,
// the finish sequence, stops, unload with transfers running, options, file
// attributes, the cache index across initialize and unload, and webprobe.
#include "pomerin.h"

#include "host_fixture.h"
#include "program_run.h"
#include "server_process.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

using namespace webtest;
using Clock = std::chrono::steady_clock;

namespace {

struct Pomerin {
    decltype(&webDlm_initialize) initialize;
    decltype(&webDlm_unload) unload;
    decltype(&webDlm_urlRequestBegin) begin;
    decltype(&webDlm_getUrlProgress) progress;
    decltype(&webDlm_getUrlFinish) finish;
    decltype(&webDlm_getLastModified) lastModified;
    decltype(&webDlm_stopBrowser) stop;
    decltype(&webDlm_isBrowserWorking) working;
    decltype(&webDlm_setFileAttributes) setFileAttributes;
    decltype(&webDlm_setOption) setOption;
    decltype(&webDlm_getOption) getOption;
    decltype(&pomelFile_addEntry) addEntry;
};

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class PomerinModuleTest : public vennadok::HostFixture {
protected:
    static void SetUpTestSuite() {
        root = new TempDir;
        logs = new TempDir;
        writeFile(root->file("a.txt"), "hello\n");
        http = new ServerProcess;
        if (!http->startAnnounced({"/usr/bin/python3", std::string(WEBTEST_SERVERS) + "/http_server.py", root->path()},
                                  logs->file("http"))) {
            delete http;
            http = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete http;
        delete root;
        delete logs;
    }
    void SetUp() override {
        HostFixture::SetUp();
        ASSERT_NE(http, nullptr) << "the test server did not start";
        vennadok::LoadedModule* m = loadModule("pomerin");
        ASSERT_NE(m, nullptr);
        auto get = [&](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(m->symbol(name));
            ASSERT_NE(f, nullptr) << name;
        };
        get(w.initialize, "webDlm_initialize");
        get(w.unload, "webDlm_unload");
        get(w.begin, "webDlm_urlRequestBegin");
        get(w.progress, "webDlm_getUrlProgress");
        get(w.finish, "webDlm_getUrlFinish");
        get(w.lastModified, "webDlm_getLastModified");
        get(w.stop, "webDlm_stopBrowser");
        get(w.working, "webDlm_isBrowserWorking");
        get(w.setFileAttributes, "webDlm_setFileAttributes");
        get(w.setOption, "webDlm_setOption");
        get(w.getOption, "webDlm_getOption");
        get(w.addEntry, "pomelFile_addEntry");
    }
    void TearDown() override {
        if (w.unload) w.unload();  // harmless after a test's own unload
        HostFixture::TearDown();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(http->port()) + path; }
    WebJob* begin(const std::string& u, const std::string& file = {}) {
        return w.begin("GET", u.c_str(), file.empty() ? nullptr : file.c_str(), nullptr, 0, 0);
    }
    int32_t stateOf(WebJob* job) {
        int32_t state = 0;
        return w.progress(job, nullptr, nullptr, &state) == 0 ? state : -1;
    }
    // Waits (up to 20 s) until pred holds.
    template <class Pred>
    bool waitFor(Pred pred) {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    bool ended(WebJob* job) { return waitFor([&] { return stateOf(job) >= WEBJOB_FAILED; }); }

    static TempDir* root;
    static TempDir* logs;
    static ServerProcess* http;
    Pomerin w{};
    TempDir local;
};

TempDir* PomerinModuleTest::root = nullptr;
TempDir* PomerinModuleTest::logs = nullptr;
ServerProcess* PomerinModuleTest::http = nullptr;

TEST_F(PomerinModuleTest, WithoutAWebThreadCallsAnswerAtOnce) {
    const auto start = Clock::now();
    EXPECT_EQ(begin(url("/files/a.txt")), nullptr);
    EXPECT_EQ(w.setOption(WEBPROTO_HTTP, "timeout", "5"), WEB_FAILED);
    char buffer[8] = "x";
    EXPECT_EQ(w.getOption(WEBPROTO_HTTP, "timeout", buffer, sizeof buffer), WEB_FAILED);
    EXPECT_EQ(w.stop(nullptr), 0);
    EXPECT_EQ(w.working(), 0);
    EXPECT_EQ(w.unload(), 0);
    EXPECT_LT(secondsSince(start), 1.0);
    // And after an unload, the same.
    ASSERT_EQ(w.initialize(), 0);
    ASSERT_EQ(w.unload(), 0);
    EXPECT_EQ(begin(url("/files/a.txt")), nullptr);
}

TEST_F(PomerinModuleTest, BadArgumentsAreRefusedAtOnce) {
    ASSERT_EQ(w.initialize(), 0);
    const std::string long1024 = url("/") + std::string(1024 - url("/").size(), 'x');
    const std::string long1023 = long1024.substr(0, 1023);
    const auto start = Clock::now();
    EXPECT_EQ(w.begin("GET", "", nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(w.begin("GET", nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(w.begin("GET", long1024.c_str(), nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(w.begin(std::string(20, 'M').c_str(), url("/files/a.txt").c_str(), nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(w.begin(nullptr, url("/files/a.txt").c_str(), nullptr, nullptr, 0, 0), nullptr);
    EXPECT_LT(secondsSince(start), 1.0);
    WebJob* job = w.begin("GET", long1023.c_str(), nullptr, nullptr, 0, 0);
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(ended(job));
    EXPECT_EQ(w.finish(job), WEB_NOT_FOUND);
}

TEST_F(PomerinModuleTest, FinishSequenceAndUnknownJobs) {
    ASSERT_EQ(w.initialize(), 0);
    WebJob* slow = begin(url("/slow"), local.file("slow"));
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(w.finish(slow), WEB_RUNNING);
    EXPECT_EQ(w.working(), 1);
    EXPECT_EQ(w.stop(slow), 1);
    ASSERT_TRUE(ended(slow));
    EXPECT_EQ(w.finish(slow), WEB_FAILED);  // stopped
    EXPECT_EQ(w.finish(slow), WEB_FAILED);  // no longer known
    EXPECT_TRUE(waitFor([&] { return w.working() == 0; }));

    WebJob* ok = begin(url("/files/a.txt"), local.file("a"));
    ASSERT_TRUE(ended(ok));
    EXPECT_EQ(w.finish(ok), 0);
    int32_t received = -5, expected = -5, state = -5;
    EXPECT_EQ(w.finish(ok), WEB_FAILED);
    EXPECT_EQ(w.progress(ok, &received, &expected, &state), WEB_FAILED);
    EXPECT_EQ(received, -5);  // outputs untouched
    EXPECT_EQ(state, -5);
    EXPECT_EQ(w.lastModified(ok), 0u);
    int notAJob = 0;
    EXPECT_EQ(w.progress(reinterpret_cast<WebJob*>(&notAJob), &received, &expected, &state), WEB_FAILED);
    EXPECT_EQ(w.stop(reinterpret_cast<WebJob*>(&notAJob)), 1);  // posted, and ignored
}

TEST_F(PomerinModuleTest, JobsFinishedAtOnceWhileTheirTransferEnds) {
    // A current copy ends the job (state 8) inside the transfer, which then
    // still has to unwind; finishing at once must not free it under the
    // web thread.
    ASSERT_EQ(w.initialize(), 0);
    writeFile(local.file("src"), std::string(100000, 'q'));
    for (int i = 0; i < 20; ++i) {
        WebJob* job = w.begin("GET", ("file://" + local.file("src")).c_str(), local.file("dst").c_str(), nullptr, 0,
                              UINT32_MAX);
        ASSERT_NE(job, nullptr);
        ASSERT_TRUE(waitFor([&] { return w.finish(job) != WEB_RUNNING; }));
    }
    EXPECT_TRUE(waitFor([&] { return w.working() == 0; }));
    EXPECT_FALSE(fileExists(local.file("dst")));
}

TEST_F(PomerinModuleTest, StopEndsALongFileTransferAndLeavesNoFile) {
    ASSERT_EQ(w.initialize(), 0);
    const std::string big = local.file("big");
    ASSERT_EQ(truncate((writeFile(big, ""), big.c_str()), 1LL << 30), 0);  // 1 GiB, sparse
    const std::string target = local.file("copy");
    const auto start = Clock::now();
    WebJob* job = begin("file://" + big, target);
    ASSERT_NE(job, nullptr);
    int32_t received = 0;
    ASSERT_TRUE(waitFor([&] { return w.progress(job, &received, nullptr, nullptr) == 0 && received > 0; }));
    const auto stopAt = Clock::now();
    EXPECT_EQ(w.stop(job), 1);
    ASSERT_TRUE(ended(job));
    EXPECT_LT(secondsSince(stopAt), 1.0);
    w.progress(job, &received, nullptr, nullptr);
    EXPECT_LT(received, 1 << 30);
    EXPECT_EQ(w.finish(job), WEB_FAILED);
    EXPECT_FALSE(fileExists(target));
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(local.path())) files += e.path() != big;
    EXPECT_EQ(files, 0u) << "a temporary file was left";
    (void)start;
}

TEST_F(PomerinModuleTest, UnloadWithTwentyTransfersRunningReturnsPromptly) {
    ASSERT_EQ(w.initialize(), 0);
    std::vector<WebJob*> jobs;
    for (int i = 0; i < 20; ++i) {
        jobs.push_back(begin(url("/slow"), local.file("s" + std::to_string(i))));
        ASSERT_NE(jobs.back(), nullptr);
    }
    ASSERT_TRUE(waitFor([&] {
        for (WebJob* j : jobs) {
            if (stateOf(j) < WEBJOB_RECEIVING) return false;
        }
        return true;
    }));
    EXPECT_EQ(w.working(), 1);
    const auto start = Clock::now();
    EXPECT_EQ(w.unload(), 0);
    EXPECT_LT(secondsSince(start), 5.0);
    EXPECT_EQ(w.working(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(local.path()));
}

TEST_F(PomerinModuleTest, SecondInitializeIsANoOp) {
    ASSERT_EQ(w.initialize(), 0);
    ASSERT_EQ(w.initialize(), 0);
    WebJob* job = begin(url("/files/a.txt"), local.file("a"));
    ASSERT_TRUE(ended(job));
    EXPECT_EQ(w.finish(job), 0);
    EXPECT_EQ(w.unload(), 0);
    EXPECT_EQ(begin(url("/files/a.txt")), nullptr);  // one unload ended the one thread
}

TEST_F(PomerinModuleTest, OptionsRoundTripByProtocol) {
    ASSERT_EQ(w.initialize(), 0);
    char buffer[80];
    EXPECT_EQ(w.setOption(WEBPROTO_SOCKS, "socks_server", "127.0.0.1:1080"), 0);
    EXPECT_EQ(w.getOption(WEBPROTO_SOCKS, "socks_server", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "127.0.0.1:1080");
    EXPECT_EQ(w.setOption(WEBPROTO_SOCKS, "socks_server", ""), 0);
    EXPECT_EQ(w.getOption(WEBPROTO_SOCKS, "socks_server", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(w.getOption(WEBPROTO_HTTP, "connect_timeout", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "30");
    EXPECT_EQ(w.getOption(WEBPROTO_FTP, "passive", buffer, 2), 0);
    EXPECT_STREQ(buffer, "1");
    // Protocol 7 does nothing, but is answered.
    EXPECT_EQ(w.setOption(7, "socks_server", "x"), 0);
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(w.getOption(7, "socks_server", buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "untouched");
    // The value cut to the buffer.
    EXPECT_EQ(w.setOption(WEBPROTO_HTTP, "proxy", "http://127.0.0.1:3128"), 0);
    EXPECT_EQ(w.getOption(WEBPROTO_HTTP, "proxy", buffer, 5), 0);
    EXPECT_STREQ(buffer, "http");
}

TEST_F(PomerinModuleTest, FileAttributes) {
    const std::string f = local.file("attr");
    writeFile(f, "x");
    chmod(f.c_str(), 0664);
    struct stat st;
    EXPECT_EQ(w.setFileAttributes(f.c_str(), 1), 1);
    stat(f.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(w.setFileAttributes(f.c_str(), 0), 1);
    stat(f.c_str(), &st);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_EQ(w.setFileAttributes(nullptr, 1), 0);
    EXPECT_EQ(w.setFileAttributes(local.file("none").c_str(), 1), 0);
}

TEST_F(PomerinModuleTest, CacheIndexIsLoadedAtInitializeAndSavedAtUnload) {
    TempDir cache;
    const std::string line = "http://h/k\t" + cache.file("k") + "\t0\t0\t1\t6553f100\n";
    writeFile(cache.file("webfiles.idx"), line + "broken line\n");
    vennadokTest_setConfig("KV_WEBFILES_DIR", cache.path().c_str());
    ASSERT_EQ(w.initialize(), 0);
    w.addEntry("http://h/new", cache.file("new").c_str(), 0, 0, 2, 0x6553f101);
    ASSERT_EQ(w.unload(), 0);
    EXPECT_EQ(readFile(cache.file("webfiles.idx")),
              "http://h/new\t" + cache.file("new") + "\t0\t0\t2\t6553f101\n" + line);
}

// ---- webprobe ----

class WebprobeTest : public PomerinModuleTest {
protected:
    ProgramResult probe(std::vector<std::string> args, std::vector<std::string> env = {}) {
        args.insert(args.begin(), WEBPROBE_PATH);
        return runProgram(args, local.path(), env, scratch.path());
    }
    static std::string lastLine(const std::string& text) {
        std::string t = text;
        if (!t.empty() && t.back() == '\n') t.pop_back();
        return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
    }
    TempDir scratch;
};

TEST_F(WebprobeTest, ReportsStatesAndTheFinalLine) {
    struct stat st;
    stat(root->file("a.txt").c_str(), &st);
    ProgramResult r = probe({url("/files/a.txt"), "got.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lastLine(r.out),
              "state=8 result=0 received=6 expected=6 lastmod=" + std::to_string(st.st_mtime));
    EXPECT_EQ(readFile(local.file("got.txt")), "hello\n");  // relative to its working directory
    EXPECT_EQ(r.out.rfind("state=", 0), 0u);
}

TEST_F(WebprobeTest, ExitStatusAndOptions) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string last;  // prefix of the last line
    } cases[] = {
        {{"--stop-after", "100", url("/slow"), "s"}, 1, "state=7 result=32768 received=1"},
        {{"--opt", "0:stall_timeout=1", url("/slow"), "s"}, 1, "state=7 result=-51"},
        {{"--cred", "user:pass", url("/basic"), "b"}, 0, "state=8 result=0 received=8"},
        {{url("/basic"), "b"}, 1, "state=7 result=-54"},
        {{"--method", "HEAD", url("/files/a.txt"), "h"}, 0, "state=8 result=0"},
        {{"--ims", "4000000000", url("/files/a.txt"), "i"}, 0, "state=8 result=0 received=0 expected=0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        ProgramResult r = probe(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(lastLine(r.out).rfind(c.last, 0), 0u) << r.out;
    }
    EXPECT_FALSE(fileExists(local.file("s")));
    EXPECT_FALSE(fileExists(local.file("h")));
    EXPECT_FALSE(fileExists(local.file("i")));
}

TEST_F(WebprobeTest, RefusedRequestsSayWhy) {
    for (const char* u : {"mailto:someone@example.org", "HTTP:/x"}) {
        SCOPED_TRACE(u);
        ProgramResult r = probe({u, "f"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("refused"), std::string::npos);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
    EXPECT_EQ(probe({"--method", std::string(20, 'M'), url("/files/a.txt"), "f"}).status, 2);
}

TEST_F(WebprobeTest, LoadsAndSavesTheCacheIndexOfTheEnvironment) {
    TempDir cache;
    const std::string line = "http://h/k\t" + cache.file("k") + "\t0\t0\t1\t6553f100\n";
    writeFile(cache.file("webfiles.idx"), line + "\tbad\n");
    ProgramResult r = probe({url("/files/a.txt"), "c"}, {"KV_WEBFILES_DIR=" + cache.path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(cache.file("webfiles.idx")), line);  // the bad line was not loaded, so not saved
}

}  // namespace
