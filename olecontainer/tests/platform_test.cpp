// The platform fence: where Win32 file names lie, files and their handles,
// the temporary directory, events, interlocked words, module exports, the
// debugger recorder and the OLE task allocator.
#include "ole_test_support.h"

#include "olelite.h"
#include "w32lite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Restores an environment variable at the end of a test.
class EnvVar {
public:
    // The value is copied at once, because a later setenv may invalidate the pointer getenv
    // returned. had_ keeps an unset variable apart from one set to the empty string.
    explicit EnvVar(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        if (v != nullptr) old_ = v;
        had_ = v != nullptr;
    }
    // A variable that did not exist before is removed again, not left behind as an empty one.
    ~EnvVar() { had_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }
    void set(const std::string& v) { ::setenv(name_, v.c_str(), 1); }
    void unset() { ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(W32Files, NamesOnCLieInTheCDirectory) {
    oletest::ScratchDir dir;
    struct Case {
        const char* name;
        std::optional<std::string> path;
    };
    // Drive c maps into the scratch directory whatever the letter's case, while on another drive
    // only the slashes change. Any ".." on c is refused, even "c:\a\..\b", which would resolve to
    // a place inside; a bare "c:\" names no file and is refused too.
    const Case cases[] = {
        {"c:\\bramhold.log", dir.file("bramhold.log")},
        {"C:/sub\\m.wmf", dir.file("sub/m.wmf")},
        {"NUL:", "/dev/null"},
        {"plain/name", "plain/name"},
        {"d:\\tmp\\x", "d:/tmp/x"},
        {"c:\\..\\escape", std::nullopt},
        {"c:\\a\\..\\b", std::nullopt},
        {"c:\\", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(w32lite::localPath(c.name), c.path) << c.name;
}

TEST(W32Files, CreateWriteReadAndSize) {
    oletest::ScratchDir dir;
    oletest::writeFile(dir.file("log"), "old contents that must go");
    // CREATE_ALWAYS has to empty the existing file: without that, the five bytes written below
    // would leave the tail of the longer old text, and the size check would fail.
    HANDLE h = CreateFileA("c:\\log", GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    // Starts at a value the call must overwrite, so a high word left untouched shows up as 99.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(h, &high), 5u);
    EXPECT_EQ(high, 0u);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));  // not live any more
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(WriteFile(h, "x", 1, &written, nullptr));
    EXPECT_EQ(oletest::readFile(dir.file("log")), "hello");
    EXPECT_EQ(::access(dir.file("log").c_str(), R_OK), 0);
    HANDLE fresh = CreateFileA("c:\\fresh", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(fresh, INVALID_HANDLE_VALUE);
    CloseHandle(fresh);
    // CREATE_NEW succeeds just once for a name: the file made above now stands in the way.
    EXPECT_EQ(CreateFileA("c:\\fresh", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("fresh").c_str(), &st), 0);
    // The mask drops the file type bits. What remains says that the owner alone may read and write
    // a new file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    h = CreateFileA("c:\\log", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buffer[16] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
    // The string is built from the reported count, 5, and not from the 16 bytes asked for: a short
    // read at the end of the file is a success.
    EXPECT_EQ(std::string(buffer, read), "hello");
    CloseHandle(h);
    EXPECT_TRUE(DeleteFileA("c:\\log"));
    EXPECT_EQ(CreateFileA("c:\\log", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(W32Files, SymbolicLinksAndOtherKindsAreRefused) {
    oletest::ScratchDir dir;
    oletest::writeFile(dir.file("target"), "keep");
    fs::create_symlink(dir.file("target"), dir.file("link"));
    // Had the link been followed, CREATE_ALWAYS would have emptied the target, so its contents are
    // checked as well as the handle.
    EXPECT_EQ(CreateFileA("c:\\link", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(oletest::readFile(dir.file("target")), "keep");
    fs::create_directory(dir.file("sub"));
    EXPECT_EQ(CreateFileA("c:\\sub", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    // The null device is no regular file either, yet it must open, even with CREATE_ALWAYS.
    HANDLE nul = CreateFileA("NUL:", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(nul, INVALID_HANDLE_VALUE);
    CloseHandle(nul);
}

TEST(W32Files, DefaultCDirectoryIsPrivate) {
    oletest::ScratchDir scratch;
    // Declared after scratch and so destroyed before it: both variables have their old values back
    // by the time the scratch directory goes.
    EnvVar cdir("BRAMHOLD_C_DIR"), tmp("TMPDIR");
    cdir.unset();
    tmp.set(scratch.path());
    const std::string own = scratch.file("bramhold-" + std::to_string(::geteuid()));
    // This call also creates the directory, which the lstat below depends on. lstat does not
    // follow links, so it describes the entry itself.
    EXPECT_EQ(w32lite::localPath("c:\\x"), own + "/x");
    struct stat st {};
    ASSERT_EQ(::lstat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Opened to others, or a link planted in its place: not ours.
    ::chmod(own.c_str(), 0777);
    EXPECT_EQ(w32lite::localPath("c:\\x"), std::nullopt);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The old directory must go first, as creating a link fails where the name is already taken.
    fs::remove(own);
    fs::create_directory(scratch.file("elsewhere"));
    fs::create_directory_symlink(scratch.file("elsewhere"), own);
    EXPECT_EQ(w32lite::localPath("c:\\x"), std::nullopt);
}

TEST(W32Files, TempPathFromTmpdir) {
    EnvVar tmp("TMPDIR");
    struct Case {
        std::optional<std::string> tmpdir;
        std::string expected;
    };
    // Unset and empty both fall back to /tmp/, and a slash is added only where one is lacking. The
    // size returned leaves out the terminator: "/w" gives "/w/" and 3.
    const Case cases[] = {{std::nullopt, "/tmp/"}, {"", "/tmp/"}, {"/w", "/w/"}, {"/w/", "/w/"}};
    for (const Case& c : cases) {
        c.tmpdir ? tmp.set(*c.tmpdir) : tmp.unset();
        char buffer[128] = "junk";
        EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), c.expected.size());
        EXPECT_EQ(std::string(buffer), c.expected);
    }
    // Too long for the buffer: the size needed, nothing copied.
    tmp.set(std::string(200, 'd'));
    char buffer[128] = "";
    // 200 letters, the added slash and the terminator make 202; unlike the size returned on
    // success, this one counts the terminator.
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), 202u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(W32Sync, EventsSignalAndTimeOut) {
    // The second argument selects manual reset and the third the initial state, so this event
    // starts unsignalled and the next one signalled.
    HANDLE autoReset = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    HANDLE manual = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(autoReset, nullptr);
    EXPECT_EQ(WaitForSingleObject(autoReset, 5), WAIT_TIMEOUT);
    // It does not matter whether the thread runs before or after the wait begins: a signal with no
    // waiter stays until a wait consumes it.
    std::thread setter([&] { SetEvent(autoReset); });
    EXPECT_EQ(WaitForSingleObject(autoReset, INFINITE), WAIT_OBJECT_0);
    setter.join();
    EXPECT_EQ(WaitForSingleObject(autoReset, 0), WAIT_TIMEOUT);  // released one waiter
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays signalled
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "named"), nullptr);
    // Counted after the refused named event, so the difference of two comes from the two closes
    // alone.
    const size_t live = w32lite::liveHandleCount();
    CloseHandle(autoReset);
    CloseHandle(manual);
    EXPECT_EQ(w32lite::liveHandleCount(), live - 2);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
}

TEST(W32Sync, InterlockedWordsAcrossThreads) {
    // A plain LONG, so only the interlocked calls keep the threads apart. One lost update would
    // leave the sum below 4 * 10000.
    LONG counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) InterlockedIncrement(&counter);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 40000);
    EXPECT_EQ(InterlockedDecrement(&counter), 39999);
    // Exchange and compare-exchange return the value from before the call, while increment and
    // decrement return the new one.
    EXPECT_EQ(InterlockedExchange(&counter, 5), 39999);
    EXPECT_EQ(InterlockedCompareExchange(&counter, 9, 4), 5);  // no swap
    EXPECT_EQ(InterlockedCompareExchange(&counter, 9, 5), 5);
    EXPECT_EQ(counter, 9);
}

TEST(W32Modules, HostPrinterIsFoundUnderItsLocalName) {
    HMODULE host = GetModuleHandleA("VENNADOK.DLL");
    ASSERT_NE(host, nullptr);
    // The module handle also serves as a dlopen handle here, which gives the test a second route
    // to the same address.
    void* local = ::dlsym(host, "hostConsole_printf");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(host, "printf")), local);
    EXPECT_EQ(GetProcAddress(host, "noSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(GetModuleHandleA("nosuchmodule.dll"), nullptr);
}

TEST(W32Debug, RecorderAndFaults) {
    w32lite::recordDebugOutput(true);
    // Clears what earlier tests may have recorded, since the counts below are exact.
    w32lite::clearDebugRecords();
    OutputDebugStringA("one ");
    OutputDebugStringA("line\n");
    DebugBreak();
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK), IDOK);
    EXPECT_EQ(w32lite::debugOutputText(), "one line\n");
    EXPECT_EQ(w32lite::debugBreakCount(), 1u);
    EXPECT_EQ(w32lite::messageBoxes().size(), 1u);
    w32lite::recordDebugOutput(false);
    OutputDebugStringA("not kept");
    // Switching the recorder off stops new entries but keeps the old ones; clearing is a separate
    // step.
    EXPECT_EQ(w32lite::debugOutputText(), "one line\n");
    w32lite::clearDebugRecords();

    // Zero means a normal return. A Win32Fault yields its own code, and any other C++ exception is
    // expected to give the code Windows uses for C++ exceptions.
    EXPECT_EQ(w32lite::guardedCall([] {}), 0u);
    EXPECT_EQ(w32lite::guardedCall([] { throw Win32Fault(EXCEPTION_ACCESS_VIOLATION); }), 0xC0000005u);
    EXPECT_EQ(w32lite::guardedCall([] { throw std::runtime_error("x"); }), 0xE06D7363u);
}

TEST(OleTaskAllocator, KnowsItsBlocks) {
    IMalloc* m = nullptr;
    ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &m), S_OK);
    const size_t blocks = olelite::taskAllocatorBlocks();
    void* block = m->Alloc(10);
    ASSERT_NE(block, nullptr);
    // DidAlloc has three answers: 1 for a block of this allocator, 0 for a foreign pointer and -1
    // for null.
    EXPECT_EQ(m->DidAlloc(block), 1);
    int local = 0;
    EXPECT_EQ(m->DidAlloc(&local), 0);
    EXPECT_EQ(m->DidAlloc(nullptr), -1);
    EXPECT_EQ(m->GetSize(block), 10u);
    const size_t refused = olelite::refusedFrees();
    m->Free(&local);  // refused, not handed to the heap
    EXPECT_EQ(olelite::refusedFrees(), refused + 1);
    block = m->Realloc(block, 100);
    EXPECT_EQ(m->GetSize(block), 100u);
    m->Free(block);
    EXPECT_EQ(olelite::taskAllocatorBlocks(), blocks);
    m->Release();
    // m still holds the pointer released above, so the null check proves that a failing call
    // clears its out parameter.
    EXPECT_EQ(CoGetMalloc(2, &m), E_INVALIDARG);
    EXPECT_EQ(m, nullptr);
    olelite::setCoGetMallocResult(E_OUTOFMEMORY);
    EXPECT_EQ(CoGetMalloc(MEMCTX_TASK, &m), E_OUTOFMEMORY);
    // The forced result holds until it is replaced, so it is put back for the tests that follow.
    olelite::setCoGetMallocResult(S_OK);
}

}  // namespace
