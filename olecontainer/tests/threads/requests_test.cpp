// Requests between the host's thread and the OLE thread: every kind's stub
// and handler, the block layouts, posts that fail, time-outs with and
// without host input, faults in handlers, late completions, requests left
// in the queue at the end, and the polling call.
#include "ole_thread_support.h"

#include "gdilite_metafile.h"
#include "vennadok_test.h"
#include "wmfxlate_drawing.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>

namespace oletest {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Handlers that answer with recognisable values, optionally slowly or with
// a fault.
class RequestOps : public bramhold::ContainerOps {
public:
    // The container sees an object as an opaque handle; here it is the address of a Record, which
    // the handlers cast back. The counter is atomic because the record is reached from more than
    // one thread, and that also makes a Record impossible to copy, so the list holds shared
    // pointers. A group of 0 stands for no group.
    struct Record {
        int32_t number;
        std::atomic<int32_t> counter{0};
        uint32_t group = 0;
        std::vector<unsigned char> picture;
    };
    // Both events reset themselves and start unset: one SetEvent lets one wait through, and a set
    // made before the wait begins is kept for it.
    RequestOps() : entered(CreateEventA(nullptr, FALSE, FALSE, nullptr)), release(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}
    ~RequestOps() override {
        CloseHandle(entered);
        CloseHandle(release);
    }

    // The mode is read once on entry, so a test may change insertMode while a call is blocked in
    // mode 1 without altering that call.
    void insertObject(BramholdInsertBlock& b) override {
        const int mode = insertMode.load();
        if (mode == 1) {
            SetEvent(entered);
            WaitForSingleObject(release, INFINITE);
        } else if (mode == 2) {
            // Thrown before a field is written, so a non-zero status seen by the host comes from
            // the code around the handler.
            throw Win32Fault(EXCEPTION_ACCESS_VIOLATION);
        } else if (mode == 3) {
            WaitForSingleObject(release, 400);  // four time-outs long
        }
        b.status = 0;
        b.result = 0;
        b.inserted = 1;
        // Numbers count the calls that get this far: the first gives 40, the next 41. A call that
        // threw uses up no number, while one whose caller has given up waiting still does.
        b.objectNumber = 40 + insertCalls.fetch_add(1);
    }
    void getVerbs(BramholdVerbsBlock& b) override {
        if (verbsFault) throw std::runtime_error("fault");
        b.status = 0;
        b.verbCount = 2;
        std::strcpy(b.userType, "Test Object");
        b.verbs[0].verb = 0;
        std::strcpy(b.verbs[0].name, "&Edit");
        b.verbs[1].verb = 1;
        std::strcpy(b.verbs[1].name, "&Open");
    }
    void activateVerb(int32_t number, int32_t verb) override {
        // Packs both arguments into one value, so a single comparison checks them and their order:
        // object 3 with verb 2 gives 302.
        activated = number * 100 + verb;
        if (fatalActivate) {
            // Tells the test that the handler now occupies the OLE thread. Requests posted from
            // here on stay in the queue until release is set and the error report below has run.
            SetEvent(entered);
            WaitForSingleObject(release, INFINITE);
            bramholdThread_reportError(4, 1);
        }
    }
    void* drawMetafile(bramhold::ContainerObject o) override {
        auto* r = static_cast<Record*>(o);
        if (r->picture.empty()) return nullptr;
        // Each call makes a new metafile from the bytes, and the record keeps its own. The handle
        // passes to the caller; nothing in this class deletes it.
        return SetMetaFileBitsEx(UINT(r->picture.size()), r->picture.data());
    }
    // The offset of 1000 shows that the link flag arrived along with the number: 12 with link set
    // gives 1012.
    int32_t addFromClipboard(int32_t number, bool link) override { return number + (link ? 1000 : 0); }
    int32_t linksDialog() override { return 7; }
    int32_t saveAllObjectsToFile() override { return 0; }
    int32_t openStorageFile() override { return 3; }
    void freeObjectList() override { ++closes; }
    bramhold::ContainerObject deleteObject(bramhold::ContainerObject o) override {
        std::lock_guard guard(listLock);
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].get() == o) {
                // The successor is looked up before the erase, which shifts the later elements
                // down. The last object has none and gives null, the same answer as for an object
                // that is not in the list.
                bramhold::ContainerObject next = i + 1 < list.size() ? list[i + 1].get() : nullptr;
                // Drops the list's share of the record. A raw pointer to it must not be used after
                // this unless another shared pointer still holds the record.
                list.erase(list.begin() + std::ptrdiff_t(i));
                return next;
            }
        }
        return nullptr;
    }
    // Builds the answer under the lock and returns it as a separate vector, so the caller can walk
    // it while objects are added or deleted. It shows the list as it was at the time of the call.
    std::vector<PolledObject> snapshotObjects() override {
        std::lock_guard guard(listLock);
        std::vector<PolledObject> out;
        for (auto& r : list) out.push_back(PolledObject{r, r.get(), r->number});
        return out;
    }
    int32_t viewChangedCount(bramhold::ContainerObject o) override { return static_cast<Record*>(o)->counter.load(); }
    void changeViewChangedCount(bramhold::ContainerObject o, bool increment) override {
        auto* r = static_cast<Record*>(o);
        if (increment) {
            ++r->counter;
        } else {
            // A reset goes straight to 0 however high the count is, so several changes before one
            // poll are settled together.
            r->counter = 0;
        }
    }
    // Returns 0 both for an unknown number and for a record that was added without a group.
    uint32_t findGroup(int32_t number) override {
        std::lock_guard guard(listLock);
        for (auto& r : list) {
            if (r->number == number) return r->group;
        }
        return 0;
    }

    void replaceGroup(uint32_t group, bramhold::ContainerObject o, ZelElmdscr* chain) override {
        // The length has to be taken before the chain is freed on the next line. This method owns
        // the chain it is given and must free it.
        replaced.push_back({group, size_t(static_cast<Record*>(o)->number), vennadokTest_chainLength(chain)});
        zelElmdscr_freeAll(&chain);
    }

    // The returned pointer is valid as long as the list, or another shared pointer, holds the
    // record. Tests use it both as the object handle and to look at the counter.
    Record* add(int32_t number, uint32_t group = 0) {
        auto r = std::make_shared<Record>();
        r->number = number;
        r->group = group;
        std::lock_guard guard(listLock);
        list.push_back(r);
        return r.get();
    }

    HANDLE entered;
    HANDLE release;
    // The switches are atomic because the test sets them on its own thread while handlers read
    // them on the OLE thread.
    std::atomic<int> insertMode{0};
    std::atomic<int> insertCalls{0};
    std::atomic<bool> verbsFault{false};
    std::atomic<bool> fatalActivate{false};
    std::atomic<int32_t> activated{0};
    std::atomic<int> closes{0};
    std::mutex listLock;
    std::vector<std::shared_ptr<Record>> list;
    // Group, object number and chain length of each replacement (host's
    // thread).
    std::vector<std::array<size_t, 3>> replaced;
};

// Tests start the OLE thread themselves through startWith, since the time-out differs between them
// and one needs to send requests before any thread exists.
class Requests : public OleThreadTest {
protected:
    void SetUp() override {
        OleThreadTest::SetUp();
        bramhold::setRequestDispatcher(nullptr);  // the module's own
    }
    void TearDown() override {
        // The thread has to end before the handlers are taken away and before ops is destroyed,
        // since a handler may still be using them. The id is 0 when a test never started the
        // thread or it has already ended.
        if (bramhold::oleThreadId() != 0) bramhold_terminateOleThread();
        bramhold::setContainerOps(nullptr);
        OleThreadTest::TearDown();
    }
    // Handlers and configuration are in place before the thread starts, so the first request
    // already finds them. The default time-out of 10000 is long enough that an ordinary request
    // does not run into it.
    void startWith(const char* configuration = "DebugLogLevelffffffff IPCTimeout10000") {
        bramhold::setContainerOps(&ops);
        bramholdUtil_getConfiguration(configuration);
        thread_ = static_cast<HANDLE>(bramhold_startOleThread());
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_NE(thread_, nullptr);
    }
    // The texts of zelWin32_recordEvent calls in the host's call log.
    std::vector<std::string> hostEvents() {
        std::vector<std::string> out;
        for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
            const VennadokTestCall* c = vennadokTest_call(i);
            if (c != nullptr && std::strcmp(c->function, "zelWin32_recordEvent") == 0) {
                EXPECT_EQ(c->words[0], 2);
                out.emplace_back(reinterpret_cast<const char*>(c->before));
            }
        }
        return out;
    }
    RequestOps ops;
};

TEST(RequestBlocks, LayoutsHavePointerSizedHandles) {
    // Four 32-bit fields come before left, and eight before event, so the event handle starts at
    // 32 with no padding for either pointer size.
    EXPECT_EQ(offsetof(BramholdInsertBlock, left), 16u);
    EXPECT_EQ(offsetof(BramholdInsertBlock, event), 32u);
    EXPECT_EQ(offsetof(BramholdVerbsBlock, userType), 12u);
    EXPECT_EQ(offsetof(BramholdVerbsBlock, verbs), 68u);
    EXPECT_EQ(sizeof(BramholdVerb), 68u);
    EXPECT_EQ(offsetof(BramholdVerb, menuFlags), 56u);
    // Room for 50 verbs after the 68-byte head, with no padding at the end: 68 + 3400 = 3468
    // bytes.
    EXPECT_EQ(sizeof(BramholdVerbsBlock), 68u + 50u * 68u);
    // The leading status takes up a full pointer's width because of alignment, so these offsets
    // are given in pointer sizes and hold for 32-bit and 64-bit builds.
    EXPECT_EQ(offsetof(BramholdDrawBlock, object), sizeof(void*));
    EXPECT_EQ(offsetof(BramholdDrawBlock, metafile), 2 * sizeof(void*));
    EXPECT_EQ(offsetof(BramholdLinksBlock, event), 8u);
    EXPECT_EQ(offsetof(BramholdDeleteBlock, successor), 2 * sizeof(void*));
}

TEST_F(Requests, EveryKindIsServedTracedAndSignalled) {
    startWith();
    auto* a = ops.add(1);
    auto* b = ops.add(2);
    struct Case {
        const char* name;
        std::function<int()> call;
        std::function<void()> check;
    };
    // Result fields start at 5, a value this handler does not give, so a field that was never
    // written is told apart from one answered with 0.
    BramholdInsertBlock insert{5, 5, 5, 5, 0, 0, 100, 100, nullptr};
    BramholdVerbsBlock verbs{};
    verbs.objectNumber = 1;
    BramholdActivateBlock activate{9, 3, 2};
    BramholdDrawBlock draw{1, a, nullptr};
    BramholdAddBlock add{5, 12, 1};
    BramholdStatusBlock save{5}, open{5}, close{5};
    BramholdDeleteBlock del{5, a, nullptr};
    // The cases run in this order against the same ops, and the order matters: the insert must be
    // the first to get number 40, and the object that is drawn must not be deleted until the end.
    const Case cases[] = {
        {"WMPTM_INSERT_OBJECT", [&] { return bramholdClientStub_insertObjectIntoDgn(&insert); },
         [&] { EXPECT_EQ(std::vector<int32_t>({insert.status, insert.result, insert.inserted, insert.objectNumber}),
                         (std::vector<int32_t>{0, 0, 1, 40})); }},
        {"WMPTM_GET_VERBS_FROM_OBJECT", [&] { return bramholdClientStub_getVerbsFromObject(&verbs); },
         [&] {
             EXPECT_EQ(verbs.verbCount, 2);
             EXPECT_STREQ(verbs.verbs[1].name, "&Open");
         }},
        {"WMPTM_ACTIVATE_OBJECT_VERB", [&] { return bramholdClientStub_activateObjectVerb(&activate); },
         [&] {
             EXPECT_EQ(activate.status, 9);  // left as the host set it
             EXPECT_EQ(ops.activated.load(), 302);
         }},
        {"WMPTM_ASK_OBJECT_TO_DRAW_METAFILE", [&] { return bramholdClientStub_askObjectToDrawMetafile(&draw); },
         [&] {
             EXPECT_EQ(draw.status, 0);
             EXPECT_EQ(draw.metafile, nullptr);  // no picture: left as preset
         }},
        {"WMPTM_ADD_NEW_OBJECT_TO_STORAGE", [&] { return bramholdClientStub_addNewObjectToStorage(&add); },
         [&] { EXPECT_EQ(add.status, 1012); }},
        {"WMPTM_SAVE_ALL_OBJECTS_TO_FILE", [&] { return bramholdClientStub_saveAllObjectsToFile(&save); },
         [&] { EXPECT_EQ(save.status, 0); }},
        {"WMPTM_OPEN_OLE_FILE", [&] { return bramholdClientStub_openOleFile(&open); },
         [&] { EXPECT_EQ(open.status, 3); }},
        {"WMPTM_CLOSE_OLE_FILE", [&] { return bramholdClientStub_closeOleFile(&close); },
         [&] {
             EXPECT_EQ(close.status, 0);
             EXPECT_EQ(ops.closes.load(), 1);
         }},
        {"WMPTM_DELETE_OBJECT_FROM_STORAGE", [&] { return bramholdClientStub_deleteObjectFromStorage(&del); },
         [&] {
             EXPECT_EQ(del.status, 0);
             EXPECT_EQ(del.successor, b);
         }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that a trace left by an earlier request cannot satisfy the
        // checks below.
        w32lite::clearDebugRecords();
        // The stub's own result says that the request was answered, not how it went. Opening the
        // file returns 0 here while its block carries status 3.
        EXPECT_EQ(c.call(), 0) << c.name;
        c.check();
        const std::string t = traces();
        EXPECT_TRUE(contains(t, std::string("bramholdIpcStub_processPTMMessages: ") + c.name + ".\n")) << t;
        EXPECT_TRUE(contains(t, "bramholdIpcStub_signalRequestCompleted: hEvent ")) << c.name;
    }
    // The no-wait stubs: the stub's event in the block, waited for later.
    BramholdInsertBlock later{5, 5, 5, 5, 0, 0, 10, 10, nullptr};
    // The call returns while the request may still be running, so the block must stay alive and
    // its results must not be read until the event has been waited for.
    ASSERT_EQ(bramholdClientStubNoWait_insertObjectIntoDgn(&later), 0);
    ASSERT_NE(later.event, nullptr);
    EXPECT_EQ(bramhold_waitForSingleObject(later.event, 10000), 0u);
    EXPECT_EQ(later.objectNumber, 41);
    BramholdLinksBlock links{4, 0, nullptr};
    ASSERT_EQ(bramholdClientStubNoWait_invokeLinksDialog(&links), 0);
    EXPECT_EQ(bramhold_waitForSingleObject(links.event, 10000), 0u);
    // The dialog's answer goes into result; status keeps the 4 that the host put there.
    EXPECT_EQ(links.status, 4);
    EXPECT_EQ(links.result, 7);
}

TEST_F(Requests, ActivationIsFollowedByFreeingUnusedLibrariesOnce) {
    startWith();
    // Only the difference from this count is checked, so calls made earlier in the process do not
    // matter.
    const size_t before = olelite::freeUnusedLibrariesCount();
    BramholdActivateBlock activate{0, 1, 0};
    ASSERT_EQ(bramholdClientStub_activateObjectVerb(&activate), 0);
    // This second request works as a barrier. The activation may return before the libraries are
    // freed, but the save is served after that, so the count can be read without a race.
    BramholdStatusBlock save{0};
    ASSERT_EQ(bramholdClientStub_saveAllObjectsToFile(&save), 0);  // served after the 0x804
    EXPECT_EQ(olelite::freeUnusedLibrariesCount(), before + 1);
    EXPECT_TRUE(contains(traces(), "bramholdIpcStub_processPTMMessages: WMPTM_FREE_UNUSED_LIBRARIES.\n"));
}

TEST_F(Requests, DeletingInTurnEndsWithNull) {
    startWith();
    ops.add(1);
    ops.add(2);
    ops.add(3);
    void* record = ops.snapshotObjects().front().record;
    int deleted = 0;
    // The bound of 10 ends the loop if a successor never becomes null, so a broken chain fails the
    // count below instead of hanging.
    while (record != nullptr && deleted < 10) {
        // The successor starts as a non-null dummy. A null read afterwards was therefore written
        // by the request, and the dummy would be noticed if it stayed.
        BramholdDeleteBlock del{5, record, reinterpret_cast<void*>(1)};
        ASSERT_EQ(bramholdClientStub_deleteObjectFromStorage(&del), 0);
        record = del.successor;
        ++deleted;
    }
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(ops.snapshotObjects().empty());
}

TEST_F(Requests, APostThatFailsLeavesTheBlockUntouched) {
    bramholdUtil_getConfiguration("DebugLogLevelffffffff");
    struct Case {
        const char* stub;
        std::function<int()> call;
    };
    BramholdVerbsBlock verbs{};
    // Fills the whole block, padding included, with a pattern, so the memcmp below notices a write
    // to any byte that changes it.
    std::memset(&verbs, 0x5A, sizeof verbs);
    const BramholdVerbsBlock verbsBefore = verbs;
    BramholdInsertBlock insert{7, 7, 7, 7, 7, 7, 7, 7, nullptr};
    BramholdStatusBlock save{7};
    const Case cases[] = {
        {"bramholdClientStub_getVerbsFromObject", [&] { return bramholdClientStub_getVerbsFromObject(&verbs); }},
        {"bramholdClientStub_insertObjectIntoDgn", [&] { return bramholdClientStub_insertObjectIntoDgn(&insert); }},
        {"bramholdClientStub_saveAllObjectsToFile", [&] { return bramholdClientStub_saveAllObjectsToFile(&save); }},
    };
    // The first round runs with no thread ever started. It ends by starting and terminating one,
    // so the second round meets a thread id that was once in use.
    for (int round = 0; round < 2; ++round) {  // never started, then ended
        for (const Case& c : cases) {
            w32lite::clearDebugRecords();
            EXPECT_EQ(c.call(), 1) << c.stub;
            EXPECT_TRUE(contains(traces(), std::string(c.stub) + ": OLE thread not active\n")) << c.stub;
        }
        EXPECT_EQ(std::memcmp(&verbs, &verbsBefore, sizeof verbs), 0);
        EXPECT_EQ(insert.status, 7);
        EXPECT_EQ(save.status, 7);
        if (round == 0) {
            startWith();
            bramhold_terminateOleThread();
        }
    }
}

TEST_F(Requests, ATimedOutRequestNeverSatisfiesTheNextWait) {
    startWith("DebugLogLevelffffffff IPCTimeout50");
    ops.insertMode = 1;  // waits for release
    BramholdInsertBlock first{0, 0, 0, 0, 0, 0, 10, 10, nullptr};
    EXPECT_EQ(bramholdClientStub_insertObjectIntoDgn(&first), 1);
    EXPECT_EQ(first.status, 1);
    // The handler is still blocked before its writes at this point. It will take number 40 when
    // released, and that number must not turn up in this block.
    EXPECT_EQ(first.objectNumber, 0);  // never written, not even later
    EXPECT_EQ(hostEvents(), std::vector<std::string>{"BRAMHOLD: MsgWaitForMultipleObjects status 0x102"});
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "BRAMHOLD: MsgWaitForMultipleObjects status 0x102\n")) << t;
    // 258 is 0x102 in decimal, the value of WAIT_TIMEOUT; the wait traces it in hex and the stub
    // in decimal.
    EXPECT_TRUE(contains(t, "bramholdClientStub_insertObjectIntoDgn: time out 258 ")) << t;
    // The late completion comes while the next request of the same stub
    // waits: that wait ends on its own answer only.
    ops.insertMode = 0;
    SetEvent(ops.release);
    // Raised before the second request, which has to wait for the released first one to finish and
    // might not manage that within 50 ms.
    bramholdUtil_getConfiguration("IPCTimeout10000");
    BramholdInsertBlock second{0, 0, 0, 0, 0, 0, 10, 10, nullptr};
    EXPECT_EQ(bramholdClientStub_insertObjectIntoDgn(&second), 0);
    // 41 and not 40: the abandoned handler did run to its end and used up 40, and this wait was
    // not ended by that completion.
    EXPECT_EQ(second.objectNumber, 41);
    EXPECT_EQ(first.objectNumber, 0);
}

TEST_F(Requests, HostInputKeepsASlowRequestAlive) {
    startWith("DebugLogLevelffffffff IPCTimeout100");
    ops.insertMode = 3;  // 400 ms
    const DWORD host = GetCurrentThreadId();
    // Gives the host's thread a message queue before the other thread starts posting, since a post
    // to a thread without a queue fails.
    SetMessageQueue(96);
    std::atomic<bool> done{false};
    // Nothing sets this event, so the wait on it is simply a 5 ms pause.
    HANDLE tick = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    std::thread input([&] {
        while (!done) {
            PostThreadMessageA(host, WM_USER, 0, 0);
            WaitForSingleObject(tick, 5);  // input every 5 ms
        }
    });
    BramholdInsertBlock block{0, 0, 0, 0, 0, 0, 10, 10, nullptr};
    // The handler takes 400 ms against a time-out of 100 ms. Success shows that arriving input
    // restarts the wait; without it the stub would give up about 300 ms too early.
    EXPECT_EQ(bramholdClientStub_insertObjectIntoDgn(&block), 0);
    // The input thread must be stopped and joined before the event it waits on is closed and
    // before the locals it captured go away.
    done = true;
    input.join();
    CloseHandle(tick);
    EXPECT_EQ(block.objectNumber, 40);
    EXPECT_TRUE(hostEvents().empty());
    MSG m{};
    // Takes out the messages that are still queued, so they do not reach a later test on this
    // thread.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
}

TEST_F(Requests, FaultsInHandlersSetTheStatusAndTheThreadGoesOn) {
    startWith();
    ops.insertMode = 2;
    BramholdInsertBlock insert{0, 0, 0, 0, 0, 0, 10, 10, nullptr};
    // A fault still counts as an answer: the stub returns 0 and the caller has to look at status
    // to learn of it.
    EXPECT_EQ(bramholdClientStub_insertObjectIntoDgn(&insert), 0);
    // The status holds the exception code itself. 0xC0000005 read as a signed 32-bit number is the
    // -1073741819 in the trace below.
    EXPECT_EQ(uint32_t(insert.status), EXCEPTION_ACCESS_VIOLATION);
    ops.verbsFault = true;
    BramholdVerbsBlock verbs{};
    EXPECT_EQ(bramholdClientStub_getVerbsFromObject(&verbs), 0);
    // An ordinary C++ exception gives status 1 in place of an exception code. The block started at
    // 0, so the 1 was written because of the fault.
    EXPECT_EQ(verbs.status, 1);
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "bramholdIpcStub_processPTMMessages: WMPTM_INSERT_OBJECT faulted -1073741819.\n")) << t;
    EXPECT_TRUE(contains(t, "bramholdIpcStub_processPTMMessages: WMPTM_GET_VERBS_FROM_OBJECT faulted ")) << t;
    // The same block goes through again, and its status changes from the exception code to 0,
    // which shows that the thread still serves requests after two faults.
    ops.insertMode = 0;
    EXPECT_EQ(bramholdClientStub_insertObjectIntoDgn(&insert), 0);
    EXPECT_EQ(insert.status, 0);
}

TEST_F(Requests, RequestsLeftWhenTheThreadEndsAreAnsweredWithStatusOne) {
    startWith();
    ops.fatalActivate = true;
    BramholdActivateBlock activate{0, 1, 0};
    int activateResult = -1;
    // The stub blocks until the activation is answered, so it runs on a second thread and leaves
    // this one free to queue another request. The result is read after the join.
    std::thread caller([&] { activateResult = bramholdClientStub_activateObjectVerb(&activate); });
    // Without this wait the insert could be posted first and be served normally, with status 0.
    ASSERT_EQ(WaitForSingleObject(ops.entered, 10000), WAIT_OBJECT_0);
    BramholdInsertBlock queued{0, 0, 0, 0, 0, 0, 10, 10, nullptr};
    ASSERT_EQ(bramholdClientStubNoWait_insertObjectIntoDgn(&queued), 0);
    SetEvent(ops.release);  // the activation's fatal report ends the thread
    caller.join();
    EXPECT_EQ(activateResult, 0);
    // This handler never returned normally, yet its caller is released with status 1, just like
    // the request that was not started.
    EXPECT_EQ(activate.status, 1);
    EXPECT_EQ(bramhold_waitForSingleObject(queued.event, 10000), 0u);
    EXPECT_EQ(queued.status, 1);
    // The end of the thread is awaited first, so that the save below meets a thread that is gone
    // and not one still shutting down.
    EXPECT_EQ(WaitForSingleObject(thread_, 10000), WAIT_OBJECT_0);
    BramholdStatusBlock save{5};
    EXPECT_EQ(bramholdClientStub_saveAllObjectsToFile(&save), 1);
}

TEST_F(Requests, PollingRetranslatesChangedObjectsOnly) {
    startWith();
    // Each changed object stops the poll at a different stage: one has no group, one has a group
    // but no picture, and one has a picture that translates to nothing.
    auto* noGroup = ops.add(1);
    auto* noPicture = ops.add(2, 20);
    auto* emptyPicture = ops.add(3, 30);
    ops.add(4, 40);  // unchanged
    {
        const std::string bytes = readFile(OLE_TESTDATA "/walk.wmf");
        emptyPicture->picture.assign(bytes.begin(), bytes.end());
    }
    w32lite::clearDebugRecords();
    EXPECT_EQ(bramholdIPC_processReqestsFromOle(), 0);
    EXPECT_EQ(traces(), "");  // every counter 0: nothing at all
    for (auto* r : {noGroup, noPicture, emptyPicture}) bramholdIPC_assertViewOfObjectChangedCounter(r);
    EXPECT_EQ(noGroup->counter.load(), 1);
    EXPECT_EQ(bramholdIPC_processReqestsFromOle(), 0);
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "bramholdIPC_processReqestsFromOle: can't find GG for object 1.\n")) << t;
    EXPECT_TRUE(contains(t, "bramholdIPC_processReqestsFromOle: Object 2 did not produce a metafile.\n")) << t;
    EXPECT_TRUE(contains(t, "bramholdIPC_processReqestsFromOle: Object 3 produced an empty translated metafile.\n"))
        << t;
    // The total counts the objects in the list, the unchanged one included. Active is 0 because
    // none of the three got as far as replacing a group.
    EXPECT_TRUE(contains(t, "bramholdIPC_processReqestsFromOle: Exit. Total 4, active 0\n")) << t;
    // Counters are cleared even where no new group could be made, so a hopeless object is reported
    // once and not again at each poll.
    for (auto* r : {noGroup, noPicture, emptyPicture}) EXPECT_EQ(r->counter.load(), 0);
    bramholdIPC_assertViewOfObjectChangedCounter(noGroup);
    bramholdIPC_resetViewOfObjectChangedCounter(noGroup);
    EXPECT_EQ(noGroup->counter.load(), 0);
}

// The polling call's full path: a changed object with a group and a picture
// that translates to elements gets the group number and replaces the group.
TEST_F(Requests, PollingReplacesTheGroupOfAChangedObject) {
    // A drawing that gives one element per drawing record.
    struct OneElementEach : wmfxlate::WmfDrawing {
        // Ignores the record's kind and contents, so the length of the chain equals the number of
        // drawing records passed on. The chain takes the element, and replaceGroup frees it in the
        // end.
        void draw(wmfxlate::TranslatorState& s, uint16_t, const MetaRecordReader&) override {
            ZelElmdscr* e = nullptr;
            zelElmdscr_new(&e, 3);
            zelElmdscr_initOrAddToChain(&s.chain, e);
        }
    } drawing;
    // The drawing is a setting shared by the process and this one is a local object, so the
    // previous one is put back right after the poll, ahead of the ASSERT that could leave the test
    // early.
    wmfxlate::WmfDrawing* previous = wmfxlate::setDrawing(&drawing);
    startWith();
    auto* changed = ops.add(4, 40);
    ops.add(5, 50);  // unchanged
    // A memory metafile (no placeable header): its 9-word header, two
    // LineTo records and the end record, words little-endian.
    for (uint16_t w : {1, 9, 0x300, 22, 0, 0, 5, 0, 0, 5, 0, 0x213, 1, 1, 5, 0, 0x213, 2, 2, 3, 0, 0}) {
        // Low byte first: 0x213 becomes 13 02. The header's size of 22 words is 9 + 5 + 5 + 3, and
        // its largest record is 5 words; both must be kept in step if records are added.
        changed->picture.push_back(uint8_t(w));
        changed->picture.push_back(uint8_t(w >> 8));
    }
    bramholdIPC_assertViewOfObjectChangedCounter(changed);
    bramholdIPC_assertViewOfObjectChangedCounter(changed);  // counts, polled once
    EXPECT_EQ(changed->counter.load(), 2);
    w32lite::clearDebugRecords();
    // Marks the end of the call log before the poll, so the search below looks at calls made from
    // here on.
    const size_t callsBefore = vennadokTest_callCount();
    EXPECT_EQ(bramholdIPC_processReqestsFromOle(), 0);
    wmfxlate::setDrawing(previous);
    EXPECT_EQ(changed->counter.load(), 0);
    // Two changes were counted but one replacement is made, since a poll asks whether the counter
    // is non-zero and then clears it.
    ASSERT_EQ(ops.replaced.size(), 1u) << traces();
    EXPECT_EQ(ops.replaced[0][0], 40u);
    EXPECT_EQ(ops.replaced[0][1], 4u);
    EXPECT_EQ(ops.replaced[0][2], 2u);  // one element per line
    // The host was asked to set the group on the chain.
    std::vector<intptr_t> groups;
    for (size_t i = callsBefore; i < vennadokTest_callCount(); ++i) {
        const VennadokTestCall* c = vennadokTest_call(i);
        if (c != nullptr && std::strcmp(c->function, "zelElmdscr_setProperties") == 0) groups.push_back(c->words[1]);
    }
    EXPECT_EQ(groups, std::vector<intptr_t>{40});
    const std::string t = traces();
    // The poll runs on the host's thread but gets the picture through an ordinary request, so the
    // drawing itself happens on the OLE thread.
    EXPECT_TRUE(contains(t, "bramholdIpcStub_processPTMMessages: WMPTM_ASK_OBJECT_TO_DRAW_METAFILE.\n")) << t;
    EXPECT_TRUE(contains(t, "bramholdIPC_processReqestsFromOle: Finished GG Num 40, obj ID 4\n")) << t;
    EXPECT_TRUE(contains(t, "bramholdIPC_processReqestsFromOle: Exit. Total 2, active 1\n")) << t;
    // Nothing changed since: the next poll is silent.
    w32lite::clearDebugRecords();
    EXPECT_EQ(bramholdIPC_processReqestsFromOle(), 0);
    EXPECT_EQ(traces(), "");
}

}  // namespace
}  // namespace oletest
