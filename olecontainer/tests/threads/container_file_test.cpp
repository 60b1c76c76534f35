// The container's storage file on the OLE thread, over the FakeShapes and
// FakeLink servers: saving objects (read back with python3-olefile), the
// titles, opening them again with their flags, objects that fail to load,
// closing a dirty container, the window's storage commands and placement,
// the working storage on the byte array and the autosave request.
#include "bramhold_container_object.h"
#include "fake_servers.h"
#include "ole_thread_support.h"

#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace oletest {
namespace {

using bramhold::ConObject;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs for the requests that reach the OLE thread. The tests' own sync request is answered here by
// setting the event whose handle it carries; everything else goes on to the module's normal
// processing.
int dispatch(const MSG* m) {
    if (m->message == kSyncRequest) {
        SetEvent(reinterpret_cast<HANDLE>(m->wParam));
        return 1;
    }
    return bramholdIpcStub_processPTMMessages(m);
}

// Every test gets a running OLE thread with the fake servers registered and a storage file name
// inside the scratch directory. The helpers drive the container through the client stubs or window
// messages and then read its object list, its window or the saved file.
class ContainerFile : public OleThreadTest {
protected:
    void SetUp() override {
        OleThreadTest::SetUp();
        bramhold::setRequestDispatcher(dispatch);
        fakeserver::registerServers();
        fakeserver::setBehaviour(fakeserver::Behaviour{});
        olelite::resetDialogs();
        olelite::resetClipboard();
        w32lite::clearDebugRecords();
        bramhold::setContainerOps(nullptr);
        // The storage file's directory comes from this setting, so it must be in place, with its
        // closing slash, before the name is derived below.
        vennadokTest_setConfig("KV_TMP", (dir_.path() + "/").c_str());
        vennadokTest_setDesignFile("/designs/plant.dgn");
        bramholdUtil_getConfiguration("DebugLogLevelffffffff IPCTimeout10000");
        // Started last, so that the thread finds the dispatcher, the servers and the configuration
        // already set.
        thread_ = static_cast<HANDLE>(bramhold_startOleThread());
        ASSERT_NE(thread_, nullptr);
        char name[ZEL_MAXPATH];
        name_ = bramhold_getOleStorageFilenameFromDgnName(name);
        // The name must begin with the scratch directory; otherwise the tests would write their
        // storage files elsewhere.
        ASSERT_EQ(name_.rfind(dir_.path(), 0), 0u) << name_;
    }
    void TearDown() override {
        // The thread may already have been ended by the test, and then there is nothing to
        // terminate.
        if (bramhold::oleThreadId() != 0) bramhold_terminateOleThread();
        // Counted after the thread has ended, when no object may still hold its server.
        EXPECT_EQ(fakeserver::liveServers(), 0u);
        vennadokTest_setConfig("KV_TMP", nullptr);
        vennadokTest_setDesignFile("");
        olelite::resetDialogs();
        OleThreadTest::TearDown();
    }

    int32_t insert(CLSID clsid, RECT r, DWORD flags = IOF_SELECTCREATEFROMFILE) {
        // A link is asked for by a flag in the dialog's answer, so the link class always brings it
        // along.
        if (clsid == fakeserver::CLSID_FakeLink) flags |= IOF_CHECKLINK;
        // Queued before the request, because the insert dialog takes its answer from here while
        // the call is running.
        olelite::queueInsertAnswer(olelite::InsertAnswer{OLEUI_OK, flags, clsid, "c:\\shapes.src"});
        BramholdInsertBlock block{5, 5, 5, 5, r.left, r.top, r.right, r.bottom, nullptr};
        EXPECT_EQ(bramholdClientStub_insertObjectIntoDgn(&block), 0);
        // The call fills in the number the container gave to the new object.
        return block.objectNumber;
    }
    void pastePicture() {
        IDataObject* data = fakeserver::newOffer(fakeserver::Offer{false, "line 0 0 10 10", "", true});
        OleSetClipboard(data);
        // The clipboard holds a reference of its own, so the offer lives on until the paste
        // command has used it.
        data->Release();
        post(WM_COMMAND, 206);
    }
    int32_t request(int (*stub)(BramholdStatusBlock*)) {
        // Two results are kept apart: the stub returns whether the call went through, the block
        // what the operation said. The -1 shows up if the status is never filled in.
        BramholdStatusBlock block{-1};
        EXPECT_EQ(stub(&block), 0);
        return block.status;
    }
    // The listed objects: "number:left,top,right,bottom:flags".
    static std::vector<std::string> objects() {
        std::vector<std::string> out;
        // A null cursor stands before the first object. Each call moves it on and returns 1 as
        // long as there is one, so the numbers come in list order.
        BramholdObjectCursor cursor{nullptr};
        int32_t n = 0;
        while (bramholdConObject_enumGetNextObjectNumber(&cursor, &n) == 1) {
            const auto* o = static_cast<ConObject*>(cursor.object);
            out.push_back(std::to_string(n) + ":" + std::to_string(o->rect.left) + "," + std::to_string(o->rect.top) +
                          "," + std::to_string(o->rect.right) + "," + std::to_string(o->rect.bottom) + ":" +
                          std::to_string(bramholdConObject_getObjectFlags(cursor.object)));
        }
        return out;
    }
    // The container window's rectangle as python prints it.
    static std::string windowText() {
        // Written like a Python tuple, so that it can be searched for as it stands in what
        // olefileReading returns.
        RECT w{};
        EXPECT_TRUE(GetWindowRect(bramhold::containerWindow(), &w));
        return "(" + std::to_string(w.left) + ", " + std::to_string(w.top) + ", " + std::to_string(w.right) + ", " +
               std::to_string(w.bottom) + ")";
    }
    static std::string title() {
        char text[300] = "";
        GetWindowTextA(bramhold::containerWindow(), text, sizeof text);
        return text;
    }
    // python3-olefile's reading of the file: its entries, then "Contain":
    // size, marker, next number, and per record its number, rectangle and
    // whether every other byte is zero.
    std::string olefileReading() {
        // The header takes 24 bytes: marker at 0, next number at 4, window rectangle at 8. Records
        // of 2120 bytes follow, each with its number at 0 and its rectangle at 12; the bytes at 4
        // to 11 and from 28 on must be zero.
        const ProgramResult r = runProgram(
            {"/usr/bin/python3", "-c",
             "import olefile,struct,sys\n"
             "o=olefile.OleFileIO(sys.argv[1])\n"
             "print(' '.join(sorted('/'.join(e) for e in o.listdir(streams=True,storages=True))))\n"
             "d=o.openstream('Contain').read()\n"
             "print(len(d), d[:4].hex(), struct.unpack_from('<I',d,4)[0], struct.unpack_from('<4i',d,8))\n"
             "for k in range(24,len(d),2120):\n"
             "  r=d[k:k+2120]\n"
             "  rest=r[4:12]+r[28:]\n"
             "  print(struct.unpack_from('<i',r,0)[0], struct.unpack_from('<4i',r,12), rest.count(0)==len(rest))\n",
             name_},
            {}, dir_.path());
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }

    std::string name_;
};

TEST_F(ContainerFile, SaveWritesContainAndEveryObjectsSubStorage) {
    EXPECT_EQ(title(), "CONTAIN - Untitled");
    EXPECT_EQ(insert(fakeserver::CLSID_FakeShapes, RECT{10, 20, 30, 40}), 1);
    EXPECT_EQ(insert(fakeserver::CLSID_FakeLink, RECT{50, 60, 70, 80}), 2);
    // A negative left edge shows that the rectangles are stored signed: -5 plus the extent of 100
    // gives 95.
    EXPECT_EQ(insert(fakeserver::CLSID_FakeShapes, RECT{-5, 0, 0, 5}), 3);
    EXPECT_EQ(request(bramholdClientStub_saveAllObjectsToFile), 0);
    EXPECT_EQ(title(), "CONTAIN - " + name_);
    // Three objects make 24 + 3 * 2120 = 6384 bytes, and the next number is 4. Each sub-storage is
    // named by its object's number in eight digits; an embedded object keeps "Shapes" in it, a
    // link "Source".
    const std::string reading = olefileReading();
    EXPECT_TRUE(contains(reading, "00000001 00000001/Extent 00000001/Shapes 00000002 00000002/Extent "
                                  "00000002/Source 00000003 00000003/Extent 00000003/Shapes Contain\n"))
        << reading;
    // The window's rectangle; the objects' as set up from the servers'
    // extents (100 pixels square).
    EXPECT_TRUE(contains(reading, "\n6384 09536708 4 " + windowText() + "\n1 (10, 20, 110, 120) True\n2 (50, 60, 150, 160) True\n"
                                  "3 (-5, 0, 95, 100) True\n"))
        << reading;
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "bramholdConFile_saveAllObjectsToFile: askAllObjectsToSaveAndCommit\n"));
    EXPECT_TRUE(contains(t, "bramholdConObject_askAllObjectsToSaveAndCommit: Object 3\n"));
    EXPECT_TRUE(contains(t, " Success!\n"));
    EXPECT_TRUE(contains(t, "bramholdConFile_saveAllObjectsToFile: save_file\n"));
}

TEST_F(ContainerFile, OpenLoadsNumbersRectanglesAndFlagsFromTheObjects) {
    insert(fakeserver::CLSID_FakeShapes, RECT{10, 20, 30, 40});
    insert(fakeserver::CLSID_FakeLink, RECT{50, 60, 70, 80});
    pastePicture();
    // The flags stored in memory do not matter: they come from the objects.
    ConObject* link = nullptr;
    {
        BramholdObjectCursor cursor{nullptr};
        int32_t n = 0;
        // Runs through the whole list and remembers object 2, the link, on the way.
        while (bramholdConObject_enumGetNextObjectNumber(&cursor, &n) == 1)
            if (n == 2) link = static_cast<ConObject*>(cursor.object);
    }
    ASSERT_NE(link, nullptr);
    bramholdConObject_replaceObjectFlags(link, 0xF);
    ASSERT_EQ(request(bramholdClientStub_saveAllObjectsToFile), 0);
    ASSERT_EQ(request(bramholdClientStub_closeOleFile), 0);
    // With the list empty and every server gone, whatever the open lists below must come from the
    // file.
    EXPECT_EQ(bramholdConObject_countAllObjects(), 0);
    EXPECT_EQ(fakeserver::liveServers(), 0u);
    w32lite::clearDebugRecords();
    EXPECT_EQ(request(bramholdClientStub_openOleFile), 0);
    // The flags are 8 for the embedded object, 4 for the link and 10 (0xa in the trace) for the
    // pasted static picture. The link's 0xF from above is gone.
    const std::vector<std::string> expected{"1:10,20,110,120:8", "2:50,60,150,160:4", "3:0,0,100,100:10"};
    EXPECT_EQ(objects(), expected);
    EXPECT_EQ(bramholdConObject_getNextObjectNumber(), 4);
    EXPECT_EQ(title(), "CONTAIN - " + name_);
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "open_file: using filename '" + name_ + "'\n"));
    EXPECT_TRUE(contains(t, "open_file: Linked object, Flags 0x4\n"));
    EXPECT_TRUE(contains(t, "open_file: Static object, Flags 0xa\n"));
    // The loaded objects are the servers' own again: the link's source and
    // the picture's script.
    ConObject* loaded = nullptr;
    BramholdObjectCursor cursor{nullptr};
    int32_t n = 0;
    // Looked up anew: the object found before the close is no longer in the list.
    while (bramholdConObject_enumGetNextObjectNumber(&cursor, &n) == 1)
        if (n == 2) loaded = static_cast<ConObject*>(cursor.object);
    ASSERT_NE(loaded, nullptr);
    // The server is found by the client site it was given. The cast matters, since the interface's
    // address inside the object may differ from the object's own.
    fakeserver::Server* s = fakeserver::serverWithSite(static_cast<IOleClientSite*>(loaded));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->linkSource(), u"c:\\shapes.src");
    // The objects are told the storage file's name as that of their container.
    EXPECT_EQ(s->hostObject(), olelite::wide(name_));
    EXPECT_TRUE(s->hasMoniker());
    // A new object continues from the stored number.
    EXPECT_EQ(insert(fakeserver::CLSID_FakeShapes, RECT{0, 0, 1, 1}), 4);
}

TEST_F(ContainerFile, ObjectsThatFailOrFaultWhileLoadingAreSkipped) {
    // The rectangles differ by one pixel per object, so that the survivors can be told apart after
    // the loading.
    for (int k = 0; k < 3; ++k) insert(fakeserver::CLSID_FakeShapes, RECT{k, k, k, k});
    ASSERT_EQ(request(bramholdClientStub_saveAllObjectsToFile), 0);
    ASSERT_EQ(request(bramholdClientStub_closeOleFile), 0);
    {
        // Object 2 of a class nobody serves: OleLoad fails (reported).
        IStorage* root = nullptr;
        IStorage* sub = nullptr;
        // Opened for exclusive use, which needs the container to have closed the file first.
        ASSERT_EQ(StgOpenStorage(olelite::wide(name_).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                 nullptr, 0, &root),
                  S_OK);
        ASSERT_EQ(root->OpenStorage(u"00000002", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &sub),
                  S_OK);
        // Only the class is replaced; the object's other data and its record in "Contain" stay as
        // they were.
        WriteClassStg(sub, CLSID{1, 2, 3, {4}});
        sub->Release();
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        root->Release();
    }
    EXPECT_EQ(request(bramholdClientStub_openOleFile), 0);
    // Object 2 is left out, and its neighbours keep the numbers 1 and 3 instead of moving up.
    EXPECT_EQ(objects(), (std::vector<std::string>{"1:0,0,100,100:8", "3:2,2,102,102:8"}));
    ASSERT_FALSE(w32lite::messageBoxes().empty());
    // A server that faults while loading: traced, the objects skipped.
    ASSERT_EQ(request(bramholdClientStub_closeOleFile), 0);
    fakeserver::Behaviour faulting;
    // The fault is an access violation, the 0xc0000005 of the trace below. It must not end the OLE
    // thread or the open request, which still reports 0.
    faulting.loadFault = true;
    fakeserver::setBehaviour(faulting);
    w32lite::clearDebugRecords();
    EXPECT_EQ(request(bramholdClientStub_openOleFile), 0);
    EXPECT_EQ(bramholdConObject_countAllObjects(), 0);
    EXPECT_TRUE(contains(traces(), "bramholdConFile_openOleFile:  object 1 failed to load 0xc0000005, ignoring "
                                   "damaged object.\n"))
        << traces();
    // The loading goes on to the last object after the first fault.
    EXPECT_TRUE(contains(traces(), "object 3 failed to load"));
    EXPECT_EQ(fakeserver::liveServers(), 0u);
}

TEST_F(ContainerFile, ANextNumberBelowTheLoadedObjectsIsRaised) {
    for (int k = 0; k < 3; ++k) insert(fakeserver::CLSID_FakeShapes, RECT{0, 0, 1, 1});
    ASSERT_EQ(request(bramholdClientStub_saveAllObjectsToFile), 0);
    ASSERT_EQ(request(bramholdClientStub_closeOleFile), 0);
    // The stored next number becomes 2 (0 would read as 1).
    for (const uint8_t next : {2, 0}) {
        IStorage* root = nullptr;
        IStream* contain = nullptr;
        ASSERT_EQ(StgOpenStorage(olelite::wide(name_).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                 nullptr, 0, &root),
                  S_OK);
        ASSERT_EQ(root->OpenStream(u"Contain", nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &contain), S_OK);
        // The number is stored low byte first, so the one byte is enough for 2 and for 0.
        const uint8_t word[4] = {next, 0, 0, 0};
        // Offset 4 skips the marker, which has to stay valid for the stream to be read.
        contain->Seek(4, STREAM_SEEK_SET, nullptr);
        contain->Write(word, 4, nullptr);
        contain->Release();
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        root->Release();
        EXPECT_EQ(request(bramholdClientStub_openOleFile), 0);
        // Three in the second pass too: the object inserted in the first was not saved by the
        // close, as an insert alone does not make the container dirty.
        EXPECT_EQ(bramholdConObject_countAllObjects(), 3);
        // A new object gets a sub-storage of its own, not object 2's.
        EXPECT_EQ(insert(fakeserver::CLSID_FakeShapes, RECT{0, 0, 1, 1}), 4);
        // Closed at the end of each pass, so that the next one can open the file for itself.
        EXPECT_EQ(request(bramholdClientStub_closeOleFile), 0);
    }
}

TEST_F(ContainerFile, NoStorageFileStartsANewStorage) {
    insert(fakeserver::CLSID_FakeShapes, RECT{0, 0, 1, 1});
    EXPECT_EQ(request(bramholdClientStub_openOleFile), 1);
    // The object inserted before is dropped, not carried over into the new storage, and the
    // numbering starts again at 1.
    EXPECT_EQ(bramholdConObject_countAllObjects(), 0);
    EXPECT_EQ(bramholdConObject_getNextObjectNumber(), 1);
    EXPECT_EQ(title(), "CONTAIN - Untitled");
    EXPECT_TRUE(contains(traces(), "open_file: no storage file found.\n"));
    // Without a design file there is nothing to save to.
    vennadokTest_setDesignFile("");
    insert(fakeserver::CLSID_FakeShapes, RECT{0, 0, 1, 1});
    // Having no file name is no failure: the status is 0 and only the trace tells that nothing was
    // written.
    EXPECT_EQ(request(bramholdClientStub_saveAllObjectsToFile), 0);
    EXPECT_TRUE(contains(traces(), "save_file: No file to save.\n"));
    EXPECT_FALSE(std::filesystem::exists(name_));
}

TEST_F(ContainerFile, ClosingADirtyContainerSavesItFirstAndClosesEveryObject) {
    insert(fakeserver::CLSID_FakeShapes, RECT{10, 10, 20, 20});
    insert(fakeserver::CLSID_FakeShapes, RECT{30, 30, 40, 40});
    // Send-to-back marks the container dirty.
    post(WM_LBUTTONDOWN, 0, LPARAM(15 | 15 << 16));
    // The click at (15, 15), x in the low word and y in the high one, lies in object 1 (10 to 110)
    // but not in object 2 (30 to 130). It therefore selects object 1, and command 203 puts that
    // behind object 2.
    post(WM_LBUTTONUP, 0, LPARAM(15 | 15 << 16));
    post(WM_COMMAND, 203);
    EXPECT_EQ(request(bramholdClientStub_closeOleFile), 0);
    // Taken before the traces are emptied below; it covers the automatic save and the closing of
    // both objects.
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "Auto Saving file.\n"));
    EXPECT_TRUE(contains(t, "conFile_disconnectObject: object 2.\n"));
    EXPECT_TRUE(contains(t, "conFile_disconnectObject: close object.\n"));
    EXPECT_TRUE(contains(t, "conFile_disconnectObject: release in 1 returned ")) << t;
    EXPECT_EQ(fakeserver::liveServers(), 0u);
    EXPECT_EQ(bramholdConObject_countAllObjects(), 0);
    // Saved in list order: 2 first, then 1.
    EXPECT_TRUE(contains(olefileReading(), "\n4264 09536708 3 " + windowText() + "\n2 (30, 30, 130, 130) True\n1 (10, 10, 110, 110) True\n"));
    // A clean container is closed without a save.
    w32lite::clearDebugRecords();
    EXPECT_EQ(request(bramholdClientStub_openOleFile), 0);
    EXPECT_EQ(request(bramholdClientStub_closeOleFile), 0);
    // Nothing changed between the open and the close, so the file is left as it was.
    EXPECT_FALSE(contains(traces(), "Auto Saving file.\n"));
}

TEST_F(ContainerFile, WindowCommandsStartOpenSaveAndSaveAs) {
    insert(fakeserver::CLSID_FakeShapes, RECT{1, 2, 3, 4});
    // Command 104 saves: the title changes from untitled to the file's name, and the file appears.
    post(WM_COMMAND, 104);
    EXPECT_EQ(title(), "CONTAIN - " + name_);
    EXPECT_TRUE(std::filesystem::exists(name_));
    // Command 102 starts a new storage: no objects, and numbers from 1 again. The saved file
    // stays, and command 103 loads it back below.
    post(WM_COMMAND, 102);
    EXPECT_EQ(title(), "CONTAIN - Untitled");
    EXPECT_EQ(bramholdConObject_countAllObjects(), 0);
    EXPECT_EQ(bramholdConObject_getNextObjectNumber(), 1);
    post(WM_COMMAND, 103);
    EXPECT_EQ(objects(), std::vector<std::string>{"1:1,2,101,102:8"});
    // Save as under another design: a new root with the objects copied in,
    // which the objects then live in.
    vennadokTest_setDesignFile("/designs/other.dgn");
    char other[ZEL_MAXPATH];
    const std::string otherName = bramhold_getOleStorageFilenameFromDgnName(other);
    post(WM_COMMAND, 105);
    EXPECT_EQ(title(), "CONTAIN - " + otherName);
    // Inserted after the save under the new name, so the next save must put it into the new file
    // beside the copied object.
    insert(fakeserver::CLSID_FakeShapes, RECT{5, 5, 6, 6});
    post(WM_COMMAND, 104);
    // olefileReading reads the file in name_, so it has to follow the container to the other
    // design.
    name_ = otherName;
    const std::string reading = olefileReading();
    EXPECT_TRUE(contains(reading, "\n4264 09536708 3 " + windowText() + "\n1 (1, 2, 101, 102) True\n2 (5, 5, 105, 105) True\n")) << reading;
}

TEST_F(ContainerFile, OpeningPlacesTheShownWindowAtTheStoredRectangle) {
    // Set while no OLE thread runs.
    bramhold_terminateOleThread();
    // The option must be known when the thread starts, which is why the fixture's thread was ended
    // first.
    bramholdUtil_getConfiguration("DebugLogLevelffffffff IPCTimeout10000 ShowNativeWindow1");
    ASSERT_NE(bramhold_startOleThread(), nullptr);
    HWND window = bramhold::containerWindow();
    // Left 12, top 34, width 300 and height 200 give the right edge 312 and the bottom 234
    // expected at the end.
    SetWindowPos(window, nullptr, 12, 34, 300, 200, SWP_NOZORDER);
    insert(fakeserver::CLSID_FakeShapes, RECT{0, 0, 1, 1});
    ASSERT_EQ(request(bramholdClientStub_saveAllObjectsToFile), 0);
    // Moved away after the save, so that only the stored rectangle can bring the window back.
    SetWindowPos(window, nullptr, 0, 0, 10, 10, SWP_NOZORDER);
    EXPECT_EQ(request(bramholdClientStub_openOleFile), 0);
    EXPECT_EQ(windowText(), "(12, 34, 312, 234)");
}

TEST_F(ContainerFile, TheWorkingStorageOnTheByteArray) {
    bramhold_terminateOleThread();
    // Emptied before the restart, so that the trace looked for below comes from the new thread's
    // own storage.
    w32lite::clearDebugRecords();
    bramholdUtil_getConfiguration("DebugLogLevelffffffff IPCTimeout10000 UseILockBytes1");
    ASSERT_NE(bramhold_startOleThread(), nullptr);
    EXPECT_TRUE(contains(traces(), "con_File: new_file: Using ILockBytes\n"));
    EXPECT_EQ(insert(fakeserver::CLSID_FakeShapes, RECT{0, 0, 1, 1}), 1);
    // Saving makes the storage file itself.
    ASSERT_EQ(request(bramholdClientStub_saveAllObjectsToFile), 0);
    // One object: 24 + 2120 = 2144 bytes, and the next number is 2.
    EXPECT_TRUE(contains(olefileReading(), "\n2144 09536708 2 "));
    // Opening reads the byte array (a new working storage, without
    // "Contain"), not the file: a new storage again.
    EXPECT_EQ(request(bramholdClientStub_openOleFile), 1);
    // The status 1 is the one a missing storage file gives, though here the file exists; this
    // trace shows that the open went to the byte array.
    EXPECT_TRUE(contains(traces(), "con_File: open_file: Using ILockBytes\n"));
}

TEST_F(ContainerFile, TheAutosaveRequestSavesTheFile) {
    insert(fakeserver::CLSID_FakeShapes, RECT{0, 0, 1, 1});
    // Posted straight to the thread's queue, without a client stub, so no status block comes back.
    PostThreadMessageA(bramhold::oleThreadId(), WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE, 0, 0);
    // Waits until the OLE thread has worked through the message before its traces and the file are
    // read.
    sync();
    EXPECT_TRUE(contains(traces(), "bramholdUtil_autoSaveTimerProc: askAllObjectsToSaveAndCommit\n"));
    EXPECT_TRUE(contains(olefileReading(), "\n2144 09536708 2 " + windowText() + "\n1 (0, 0, 100, 100) True\n"));
}

}  // namespace
}  // namespace oletest
