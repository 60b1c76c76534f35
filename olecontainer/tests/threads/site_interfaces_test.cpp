// The container objects' site interfaces on the OLE thread, over the
// FakeShapes and FakeLink servers: the shared IUnknown and count, the
// client site (save, moniker, container, open flag), the advise sink (view
// changes the host's poll sees), the data object (the object's own data
// first, the container's rendering of its format table), the link
// container the edit-links dialog calls, and the dialog's request.
#include "bramhold_site.h"
#include "object_thread_support.h"

#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <cstring>

namespace oletest {
namespace {

using bramhold::ConObject;
using fakeserver::Server;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The read is bounded by the block's size, so a block without a terminating 0 gives its whole
// contents and does not run past the end. A block that cannot be locked gives an empty string. The
// text is copied out before the unlock, so the result stays good after the caller releases the
// medium.
std::string textOf(HGLOBAL block) {
    const auto* p = static_cast<const char*>(GlobalLock(block));
    std::string out = p != nullptr ? std::string(p, strnlen(p, GlobalSize(block))) : "";
    GlobalUnlock(block);
    return out;
}

CLSID classOf(IStorage* storage) {
    CLSID c{};
    EXPECT_EQ(ReadClassStg(storage, &c), S_OK);
    return c;
}

class SiteInterfaces : public ObjectThreadTest {
protected:
    // Inserts an object through the dialog: FakeShapes new (embedded) or a
    // FakeLink link to a file; the listed record.
    ConObject* insert(bool link) {
        // The answer has to be queued before the insert call, because the dialog that call brings
        // up takes its reply from the queue.
        const DWORD flags = link ? IOF_SELECTCREATEFROMFILE | IOF_CHECKLINK : IOF_SELECTCREATENEW;
        olelite::queueInsertAnswer(olelite::InsertAnswer{
            OLEUI_OK, flags, link ? fakeserver::CLSID_FakeLink : fakeserver::CLSID_FakeShapes, "c:\\shapes.src"});
        BramholdInsertBlock block{5, 5, 5, 5, 10, 20, 30, 40, nullptr};
        // These are EXPECT checks because the ASSERT macros return without a value and so do not
        // compile in a function that returns a pointer. The tests look for a null record
        // themselves before they use it.
        EXPECT_EQ(bramholdClientStub_insertObjectIntoDgn(&block), 0);
        EXPECT_EQ(block.inserted, 1);
        return record(block.objectNumber);
    }
    // A static object pasted from a picture-only clipboard.
    ConObject* pasteStatic() {
        // OleSetClipboard takes its own reference to the data object, so the one held here is
        // released straight after.
        IDataObject* data = fakeserver::newOffer(fakeserver::Offer{false, "line 0 0 10 10", "", true});
        OleSetClipboard(data);
        data->Release();
        // The number is read before the paste command goes out, and the record is then looked up
        // under it. Another insert between the two steps would make the lookup find the wrong
        // object.
        const int32_t number = bramholdConObject_getNextObjectNumber();
        post(WM_COMMAND, 206, 0);
        return record(number);
    }
    // A link handle is the record's address as an integer, which is why the tests can compare
    // handles with record pointers directly.
    static LINKHANDLE handle(ConObject* r) { return reinterpret_cast<LINKHANDLE>(r); }
};

TEST_F(SiteInterfaces, QueryInterfaceAnswersTheThreeInterfacesWithOneCount) {
    ConObject* r = insert(false);
    ASSERT_NE(r, nullptr);
    // An ASSERT that fails inside a lambda leaves only that lambda. The test body goes on after
    // run, so what follows must cope with results that were never filled in.
    run([&] {
        // Each pointer is cast to one base interface first: the record reaches IUnknown through
        // several bases, so a direct conversion would be ambiguous. The three pointers stand for
        // the three ways a caller can hold the same record.
        IUnknown* through[] = {static_cast<IOleClientSite*>(r), static_cast<IAdviseSink*>(r),
                               static_cast<IDataObject*>(r)};
        struct Answer {
            IID iid;
            void* expected;
        };
        // The expected addresses are converted to the exact interface before they become void
        // pointers. Base interfaces of one object can lie at different addresses, so comparing
        // with the plain record pointer could fail for a correct answer.
        const Answer answers[] = {{IID_IOleClientSite, static_cast<IOleClientSite*>(r)},
                                  {IID_IAdviseSink, static_cast<IAdviseSink*>(r)},
                                  {IID_IDataObject, static_cast<IDataObject*>(r)}};
        // AddRef returns the new count, so one less is the count before it; the Release puts it
        // back. All later checks are relative to this base, whatever number of references the
        // insert left behind.
        const ULONG base = r->AddRef() - 1;
        r->Release();
        for (IUnknown* u : through) {
            void* p = nullptr;
            // One identity: IUnknown is the client site whichever
            // interface is asked.
            ASSERT_EQ(u->QueryInterface(IID_IUnknown, &p), S_OK);
            EXPECT_EQ(p, static_cast<void*>(static_cast<IOleClientSite*>(r)));
            EXPECT_EQ(r->references.load(), base + 1);
            static_cast<IUnknown*>(p)->Release();
            for (const Answer& a : answers) {
                // The count goes up to base + 1 here, to base + 2 with the AddRef, then back to
                // base + 1 and base with the two releases. One goes through the returned pointer
                // and one through the asking pointer, so separate counts for each interface would
                // show up as wrong numbers.
                ASSERT_EQ(u->QueryInterface(a.iid, &p), S_OK);
                EXPECT_EQ(p, a.expected);
                // Each interface counts on the record's one count.
                EXPECT_EQ(u->AddRef(), base + 2);
                EXPECT_EQ(static_cast<IUnknown*>(p)->Release(), base + 1);
                EXPECT_EQ(u->Release(), base);
            }
            // The pointer starts out non-null so that the null check proves the refusal cleared
            // it. A refusal must also leave the count where it was.
            p = reinterpret_cast<void*>(1);
            EXPECT_EQ(u->QueryInterface(IID_IPersistStorage, &p), E_NOINTERFACE);
            EXPECT_EQ(p, nullptr);
            EXPECT_EQ(r->references.load(), base);
        }
    });
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "iUnknown_queryInterface: {0000010A-0000-0000-C000-000000000046} \n"));
    EXPECT_TRUE(contains(t, "iUnknown_queryInterface: No interface\n"));
    EXPECT_TRUE(contains(t, "iUnknown_queryInterface: IAdviseSink\n"));
}

TEST_F(SiteInterfaces, TheLastReleaseOfAListedRecordTakesItOutOfTheList) {
    run([&] {
        // One Release is enough to destroy this record, so it starts with a single reference, and
        // neither the list nor the selection adds one of its own. The pointer must not be used
        // after that Release; the checks look only at the container's state.
        ConObject* r = bramhold::newRecord(RECT{0, 0, 10, 10}, bramhold::takeNextNumber());
        ASSERT_NE(r, nullptr);
        bramhold::appendToList(r);
        bramhold::containerState().selected = r;
        ASSERT_TRUE(bramhold::inList(r));
        // A server releasing once too often: the record goes, the list and
        // the selection do not keep its address.
        r->Release();
        EXPECT_TRUE(bramhold::listedRecords().empty());
        EXPECT_EQ(bramhold::containerState().selected, nullptr);
    });
    EXPECT_EQ(bramholdConObject_countAllObjects(), 0);
}

TEST_F(SiteInterfaces, SaveObjectSavesIntoTheSubStorageAndAsksForTheWholeSave) {
    ConObject* r = insert(false);
    ASSERT_NE(r, nullptr);
    Server* s = server(r);
    s->setScript("line 1 2 3 4");
    // Saves are compared with this starting value, since inserting has already saved the object.
    const int before = s->saves();  // the insert's own save
    HRESULT hr = E_UNEXPECTED;
    bool posted = false;
    // Message queues belong to threads, so the peek has to run on the OLE thread, in the same call
    // as SaveObject and before the loop can fetch the message. PM_NOREMOVE leaves it queued, so
    // the whole save still takes place.
    run([&] {
        hr = r->SaveObject();
        MSG m{};
        posted = PeekMessageA(&m, nullptr, WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE,
                              WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE, PM_NOREMOVE) != 0;
    });
    EXPECT_EQ(hr, S_OK);
    EXPECT_TRUE(posted);
    // Its own save; the whole save the post asks for saves it once more
    // when the loop gets to it.
    EXPECT_GE(s->saves(), before + 1);
    EXPECT_EQ(classOf(r->storage), fakeserver::CLSID_FakeShapes);
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "clientSite_saveObject: posting WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE\n"));
    EXPECT_TRUE(contains(t, "clientSite_saveObject: returning hresult 0\n"));

    // A failing Save or SaveCompleted, and a server without
    // IPersistStorage.
    fakeserver::Behaviour b;
    // Save itself succeeds here and only the completion step fails. The site reports a plain
    // E_FAIL, not the server's own storage error.
    b.saveCompletedResult = STG_E_MEDIUMFULL;
    s->setBehaviour(b);
    run([&] { hr = r->SaveObject(); });
    EXPECT_EQ(hr, E_FAIL);
    // Starting again from a default behaviour removes the previous failure, so each case tests one
    // fault alone.
    b = fakeserver::Behaviour{};
    b.saveResult = STG_E_MEDIUMFULL;
    s->setBehaviour(b);
    run([&] { hr = r->SaveObject(); });
    EXPECT_EQ(hr, E_FAIL);
    b = fakeserver::Behaviour{};
    b.noPersistStorage = true;
    s->setBehaviour(b);
    // Posts from earlier saves could still be queued, so the loop removes them before SaveObject
    // is called a second time. Only then does an empty queue show that a save which cannot be done
    // asks for no whole save. The result checked below is that of the first call.
    run([&] {
        hr = r->SaveObject();
        MSG m{};
        while (PeekMessageA(&m, nullptr, WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE, WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE,
                            PM_REMOVE)) {
        }
        r->SaveObject();
        posted = PeekMessageA(&m, nullptr, WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE,
                              WMPTM_ADVISE_SAVE_ALL_OBJECTS_TO_FILE, PM_NOREMOVE) != 0;
    });
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_FALSE(posted);
    // This is a lower bound, because whole saves run by the message loop can add to the count.
    EXPECT_GE(s->saves(), before + 3);
}

TEST_F(SiteInterfaces, ClientSiteMonikerContainerAndOpenFlag) {
    ConObject* r = insert(false);
    ASSERT_NE(r, nullptr);
    run([&] {
        // Without a document moniker (the container's own is let go here).
        IMoniker*& own = bramhold::containerState().documentMoniker;
        // The variable is a reference to the container's own field, so setting it to null clears
        // the real state. The old moniker is released first, as its only pointer here is about to
        // be overwritten.
        if (own != nullptr) own->Release();
        own = nullptr;
        IMoniker* m = reinterpret_cast<IMoniker*>(1);
        EXPECT_EQ(r->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &m), E_FAIL);
        EXPECT_EQ(m, nullptr);
        // The reference from CreateFileMoniker is handed over to the container state, so the test
        // does not release it. The pointer GetMoniker returns carries a reference of its own, and
        // that one is released below.
        IMoniker* document = nullptr;
        ASSERT_EQ(CreateFileMoniker(u"c:\\plant.ole", &document), S_OK);
        bramhold::containerState().documentMoniker = document;
        ASSERT_EQ(r->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, OLEWHICHMK_CONTAINER, &m), S_OK);
        EXPECT_EQ(m, document);
        m->Release();
        // The document moniker is still set at this point, so these refusals depend on which
        // moniker is asked for and not on a missing document.
        for (DWORD which : {OLEWHICHMK_OBJREL, OLEWHICHMK_OBJFULL}) {
            EXPECT_EQ(r->GetMoniker(OLEGETMONIKER_ONLYIFTHERE, which, &m), E_FAIL);
            EXPECT_EQ(m, nullptr);
        }
        IOleContainer* c = reinterpret_cast<IOleContainer*>(1);
        EXPECT_EQ(r->GetContainer(&c), E_NOTIMPL);
        EXPECT_EQ(c, nullptr);
        EXPECT_EQ(r->ShowObject(), S_OK);
        EXPECT_EQ(r->RequestNewObjectLayout(), S_OK);
        EXPECT_EQ(r->OnShowWindow(TRUE), S_OK);
        EXPECT_EQ(r->flags & bramhold::kObjectOpen, bramhold::kObjectOpen);
        EXPECT_EQ(r->OnShowWindow(FALSE), S_OK);
        EXPECT_EQ(r->flags & bramhold::kObjectOpen, 0u);
        // The flag is set again so that OnClose has something to clear. The embedded flag is
        // checked afterwards to show that closing removes the open bit alone and leaves the
        // object's kind intact.
        r->OnShowWindow(TRUE);
        r->OnClose();
        EXPECT_EQ(r->flags & bramhold::kObjectOpen, 0u);
        EXPECT_EQ(r->flags & bramhold::kObjectEmbedded, bramhold::kObjectEmbedded);
    });
}

TEST_F(SiteInterfaces, AViewChangeOnAHiddenWindowMarksDirtyAndCountsForThePoll) {
    ConObject* r = insert(false);
    ASSERT_NE(r, nullptr);
    const RECT before = r->rect;
    run([&] {
        // The dirty mark is cleared first, so that finding it set below can only be the work of
        // the view change.
        bramhold::containerState().dirty = false;
        r->changeViewCount(false);
        fakeserver::Behaviour b;
        b.extent = SIZEL{5292, 5292};
        // The extent has to be in place before setScript, because setScript is the step that
        // notifies the sinks.
        server(r)->setBehaviour(b);
        server(r)->setScript("line 0 0 9 9");  // tells the record's sinks
        EXPECT_TRUE(bramhold::containerState().dirty);
    });
    // One count for each sink the server told (its view and OLE advises).
    const std::string t = traces();
    size_t told = 0;
    // The search resumes one character after each hit, so each trace line is counted once. The
    // record's view count must equal this number exactly, which keeps the test independent of how
    // many of its advises the server notifies.
    for (size_t at = t.find("adviseSink_handleViewChange: Object number 1.\n"); at != std::string::npos;
         at = t.find("adviseSink_handleViewChange: Object number 1.\n", at + 1))
        ++told;
    EXPECT_GE(told, 1u);
    EXPECT_EQ(r->viewCount(), int32_t(told));
    // No window shown: the rectangle stays.
    EXPECT_EQ(r->rect.right, before.right);
    EXPECT_TRUE(contains(t, "adviseSink_handleViewChange:\n"));
    EXPECT_TRUE(contains(t, "adviseSink_handleViewChange: Object number 1.\n"));
    // The poll uses up the counted view changes: it returns 0 and the record's count is back at 0
    // afterwards.
    EXPECT_EQ(bramholdIPC_processReqestsFromOle(), 0);
    EXPECT_EQ(r->viewCount(), 0);
}

TEST_F(SiteInterfaces, AViewChangeOnAShownWindowFollowsTheNewExtent) {
    // The setting is changed while no OLE thread is running, so the new thread starts with it. The
    // fixture's handle has to be replaced as well, since the old one belongs to the thread that
    // has just ended.
    bramhold_terminateOleThread();
    bramholdUtil_getConfiguration("DebugLogLevelffffffff IPCTimeout10000 ShowNativeWindow1");
    thread_ = static_cast<HANDLE>(bramhold_startOleThread());
    ASSERT_NE(thread_, nullptr);
    ConObject* r = insert(false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rect.right, 110);
    run([&] {
        fakeserver::Behaviour b;
        // Extents are in hundredths of a millimetre, 2540 to the inch. At 96 pixels per inch, 5292
        // * 96 / 2540 gives 200 and 2646 * 96 / 2540 gives 100.
        b.extent = SIZEL{5292, 2646};  // 200 by 100 pixels
        server(r)->setBehaviour(b);
        server(r)->setScript("line 0 0 9 9");
    });
    // The top left corner stays and only the size follows: 10 + 200 = 210 on the right and 20 +
    // 100 = 120 at the bottom.
    EXPECT_EQ(r->rect.left, 10);
    EXPECT_EQ(r->rect.top, 20);
    EXPECT_EQ(r->rect.right, 210);
    EXPECT_EQ(r->rect.bottom, 120);
}

TEST_F(SiteInterfaces, GetDataAsksTheObjectFirstThenRendersTheContainerFormats) {
    ConObject* shapes = insert(false);
    ConObject* link = insert(true);
    ASSERT_NE(shapes, nullptr);
    ASSERT_NE(link, nullptr);
    // Registering a name that is already known returns the same number, so the test and the
    // container agree on these formats without sharing a constant.
    const UINT embedded = RegisterClipboardFormatA("Embedded Object");
    const UINT descriptor = RegisterClipboardFormatA("Object Descriptor");
    run([&] {
        // FakeShapes gives its own object to embed.
        FORMATETC f{CLIPFORMAT(embedded), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
        STGMEDIUM m{};
        // The server's request counter shows that the object was really asked, once, before
        // anything else could answer.
        const int asked = server(shapes)->dataRequests();
        ASSERT_EQ(shapes->GetData(&f, &m), S_OK);
        EXPECT_EQ(server(shapes)->dataRequests(), asked + 1);
        EXPECT_EQ(m.tymed, TYMED_ISTORAGE);
        ReleaseStgMedium(&m);
        // FakeLink has none: a temporary copy of the sub-storage.
        w32lite::clearDebugRecords();
        ASSERT_EQ(link->GetData(&f, &m), S_OK);
        ASSERT_EQ(m.tymed, TYMED_ISTORAGE);
        // A different storage pointer with the same class is what tells a copy from the live
        // sub-storage. Handing out the live one would let the receiver change the object's own
        // data.
        EXPECT_NE(m.pstg, link->storage);
        EXPECT_EQ(classOf(m.pstg), classOf(link->storage));
        ReleaseStgMedium(&m);
        const std::string t = traces();
        EXPECT_TRUE(contains(t, "dataObject_getData: calling dataObjectSupport_getDataEtc\n"));
        EXPECT_TRUE(contains(t, "dataObjectSupport_getDataEtc: Creating temp storage\n"));

        // The object's descriptor: its class, aspect and type name.
        FORMATETC d{CLIPFORMAT(descriptor), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        ASSERT_EQ(link->GetData(&d, &m), S_OK);
        ASSERT_EQ(m.tymed, TYMED_HGLOBAL);
        const auto* bytes = static_cast<const unsigned char*>(GlobalLock(m.hGlobal));
        bramhold::OBJECTDESCRIPTOR od{};
        // The fixed part is copied out, but the name's offset counts from the start of the block,
        // so the string below is read through the block pointer and not through the copy. cbSize
        // covers the whole block, strings included.
        std::memcpy(&od, bytes, sizeof od);
        EXPECT_EQ(od.cbSize, GlobalSize(m.hGlobal));
        EXPECT_EQ(od.clsid, fakeserver::CLSID_FakeLink);
        EXPECT_EQ(od.dwDrawAspect, DVASPECT_CONTENT);
        EXPECT_EQ(od.sizel.cx, 2646);
        // The name is what the server reports as its user type, which the fake does not tie to the
        // class; hence FakeShapes text beside the FakeLink class.
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes + od.dwFullUserTypeName)),
                  u"FakeShapes Drawing");
        GlobalUnlock(m.hGlobal);
        ReleaseStgMedium(&m);

        // Nothing for a format outside the table that the server lacks.
        FORMATETC bitmap{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
        EXPECT_EQ(shapes->GetData(&bitmap, &m), DV_E_FORMATETC);
        EXPECT_EQ(m.tymed, TYMED_NULL);
        // The trace uses the older name DATA_E_FORMATETC, which is the same value as the
        // DV_E_FORMATETC returned above.
        EXPECT_TRUE(contains(traces(), "dataObject_getData: returning DATA_E_FORMATETC\n"));

        // A server that renders text itself is not rendered for.
        fakeserver::Behaviour b;
        b.offersText = true;
        b.userType = "Own Text";
        server(shapes)->setBehaviour(b);
        // The records are cleared so that the check for a missing trace line sees this request
        // alone; the earlier GetData calls did reach the container's rendering.
        w32lite::clearDebugRecords();
        FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        ASSERT_EQ(shapes->GetData(&text, &m), S_OK);
        EXPECT_EQ(textOf(m.hGlobal), "Own Text");
        ReleaseStgMedium(&m);
        EXPECT_FALSE(contains(traces(), "calling dataObjectSupport_getDataEtc"));
        EXPECT_TRUE(contains(traces(), "dataObject_getData: returning S_OK\n"));
    });
}

TEST_F(SiteInterfaces, TextIsTheTypeNameInA512ByteBlock) {
    struct Case {
        HRESULT userTypeResult;
        std::string userType;
        std::string expected;
    };
    // The three cases are a normal name, a server that fails to give one, which yields the
    // fallback text, and a name too long for the block. In the last, 600 characters are cut to
    // 511, leaving the final byte of 512 for the terminator.
    const Case cases[] = {
        {S_OK, "FakeShapes Drawing", "FakeShapes Drawing"},
        {E_FAIL, "", "Unknown OLE object"},
        {S_OK, std::string(600, 'n'), std::string(511, 'n')},
    };
    ConObject* r = insert(false);
    ASSERT_NE(r, nullptr);
    for (const Case& c : cases) {
        fakeserver::Behaviour b;
        b.userTypeResult = c.userTypeResult;
        b.userType = c.userType;
        server(r)->setBehaviour(b);
        run([&] {
            FORMATETC f{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            STGMEDIUM m{};
            ASSERT_EQ(r->GetData(&f, &m), S_OK);
            ASSERT_EQ(m.tymed, TYMED_HGLOBAL);
            EXPECT_EQ(GlobalSize(m.hGlobal), 512u);
            EXPECT_EQ(textOf(m.hGlobal), c.expected);
            ReleaseStgMedium(&m);
            // Into the caller's smaller block: cut to fit, terminated.
            STGMEDIUM here{};
            here.tymed = TYMED_HGLOBAL;
            // GetDataHere fills a block the caller allocated. With 8 bytes there is room for 7
            // characters and the terminator, so "FakeShapes Drawing" comes back as "FakeSha". The
            // block is still the caller's, and ReleaseStgMedium frees it.
            here.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 8);
            ASSERT_EQ(r->GetDataHere(&f, &here), S_OK);
            EXPECT_EQ(textOf(here.hGlobal), c.expected.substr(0, 7));
            ReleaseStgMedium(&here);
        });
    }
}

TEST_F(SiteInterfaces, QueryEnumerateAndTheRestOfTheDataObject) {
    ConObject* r = insert(true);
    ASSERT_NE(r, nullptr);
    // The order matters: the enumerator is checked against this table position by position, with
    // the media in the same order below.
    const CLIPFORMAT table[] = {CLIPFORMAT(RegisterClipboardFormatA("Embedded Object")),
                                CLIPFORMAT(RegisterClipboardFormatA("Object Descriptor")), CF_METAFILEPICT, CF_TEXT};
    const DWORD media[] = {TYMED_ISTORAGE, TYMED_HGLOBAL, TYMED_MFPICT, TYMED_HGLOBAL};
    run([&] {
        for (CLIPFORMAT c : table) {
            // All four are asked for with TYMED_HGLOBAL, although two of them are delivered on
            // other media. The answer goes by the clipboard format and does not turn on the
            // medium.
            FORMATETC f{c, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            EXPECT_EQ(r->QueryGetData(&f), S_OK) << c;
        }
        FORMATETC dib{CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        EXPECT_EQ(r->QueryGetData(&dib), DV_E_FORMATETC);

        IEnumFORMATETC* e = nullptr;
        ASSERT_EQ(r->EnumFormatEtc(DATADIR_GET, &e), S_OK);
        FORMATETC got[6]{};
        ULONG n = 0;
        // Six are asked for and four exist, so Next returns S_FALSE and the count tells how many
        // entries are filled.
        EXPECT_EQ(e->Next(6, got, &n), S_FALSE);
        ASSERT_EQ(n, 4u);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(got[k].cfFormat, table[k]) << k;
            EXPECT_EQ(got[k].tymed, media[k]) << k;
            EXPECT_EQ(got[k].dwAspect, DVASPECT_CONTENT);
            EXPECT_EQ(got[k].lindex, -1);
            EXPECT_EQ(got[k].ptd, nullptr);
        }
        e->Release();
        // The variable still holds the enumerator released above, so the null check proves that
        // the failing call clears it.
        EXPECT_EQ(r->EnumFormatEtc(DATADIR_SET, &e), E_FAIL);
        EXPECT_EQ(e, nullptr);

        FORMATETC f{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, out{};
        STGMEDIUM m{};
        EXPECT_EQ(r->GetCanonicalFormatEtc(&f, &out), DATA_S_SAMEFORMATETC);
        EXPECT_EQ(r->SetData(&f, &m, TRUE), E_FAIL);
        DWORD connection = 0;
        // The record is passed as its own advise sink merely to have a valid pointer; the
        // connection is refused.
        EXPECT_EQ(r->DAdvise(&f, 0, r, &connection), E_FAIL);
        EXPECT_EQ(r->DUnadvise(1), E_FAIL);
        void* advises = nullptr;
        EXPECT_EQ(r->EnumDAdvise(&advises), E_FAIL);
    });
}

TEST_F(SiteInterfaces, GetNextLinkWalksTheLinkedObjectsOnlyAndStartsOver) {
    ConObject* first = insert(true);
    ConObject* embedded = insert(false);
    ConObject* picture = pasteStatic();
    // The list now holds link, embedded, static, link, so the step from the first link to the
    // second has to pass over two objects of other kinds.
    ConObject* second = insert(true);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(bramholdConObject_getObjectFlags(picture), bramhold::kObjectStatic);
    IOleUILinkContainer& c = bramhold::linkContainer();
    run([&] {
        // The second round shows that reaching the end leaves nothing behind that would spoil the
        // next walk.
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(c.GetNextLink(0), handle(first));
            EXPECT_EQ(c.GetNextLink(handle(first)), handle(second));
            EXPECT_EQ(c.GetNextLink(handle(second)), 0u);
        }
        // Asked once more after the end: the walk starts over.
        EXPECT_EQ(c.GetNextLink(0), handle(first));
        // Counted, never freed; only IUnknown.
        EXPECT_EQ(c.AddRef(), c.Release() + 1);
        // The container refuses even its own interface identifier and answers IUnknown alone. The
        // Release balances the reference that the successful query added.
        void* p = nullptr;
        EXPECT_EQ(c.QueryInterface(IID_IUnknown, &p), S_OK);
        c.Release();
        EXPECT_EQ(c.QueryInterface(IID_IOleUILinkContainer, &p), E_NOINTERFACE);
    });
    EXPECT_TRUE(contains(traces(), "iOleUILinkContainer_getNextLink: No more objects.\n"));
    (void)embedded;
}

TEST_F(SiteInterfaces, LinkSourcesAreSetReadUpdatedOpenedAndCancelled) {
    fakeserver::Behaviour b;
    b.userType = "FakeLink Link";
    // This is set for the fake servers in general, before the insert, so that the link is created
    // with it. Later changes go through the one server object.
    fakeserver::setBehaviour(b);
    ConObject* r = insert(true);
    ASSERT_NE(r, nullptr);
    Server* s = server(r);
    IOleUILinkContainer& c = bramhold::linkContainer();
    // Registering the name makes it bindable; the validation cases below depend on this one being
    // known and the other not.
    olelite::registerLinkSource(u"c:\\live.dgn", fakeserver::CLSID_FakeLink);
    run([&] {
        // Without validating: file and item monikers, the source unknown.
        std::string name = "c:\\src.dgn\\part";
        ULONG eaten = 99;
        // The length of 10 covers "c:\src.dgn" and marks where the file part ends; the rest,
        // "\part", becomes the item. S_FALSE says the source was set but not verified.
        EXPECT_EQ(c.SetLinkSource(handle(r), name.data(), 10, &eaten, FALSE), S_FALSE);
        // Both this moniker and the left part taken from it come with a reference to release, and
        // the display name is task memory that the caller frees.
        IMoniker* m = s->sourceMoniker();
        ASSERT_NE(m, nullptr);
        IMoniker* file = olelite::compositeLeft(m);
        ASSERT_NE(file, nullptr);
        LPOLESTR text = nullptr;
        ASSERT_EQ(file->GetDisplayName(nullptr, nullptr, &text), S_OK);
        EXPECT_EQ(std::u16string(text), u"c:\\src.dgn");
        CoTaskMemFree(text);
        file->Release();
        m->Release();
        EXPECT_EQ(s->linkSource(), u"c:\\src.dgn\\part");

        // Read back: texts in task memory, the file part's length.
        LPSTR display = nullptr, full = nullptr, brief = nullptr;
        ULONG fileLength = 0;
        // The two flags start as the opposite of what is expected, so the checks pass only if the
        // call really writes them.
        BOOL available = FALSE, selected = TRUE;
        ASSERT_EQ(c.GetLinkSource(handle(r), &display, &fileLength, &full, &brief, &available, &selected), S_OK);
        EXPECT_STREQ(display, "c:\\src.dgn\\part");
        EXPECT_EQ(fileLength, 10u);
        EXPECT_STREQ(full, "FakeLink Link");
        EXPECT_STREQ(brief, "FakeLink");
        EXPECT_EQ(available, TRUE);
        EXPECT_EQ(selected, FALSE);
        for (LPSTR t : {display, full, brief}) CoTaskMemFree(t);

        // Validated: a bindable name is available, another fails.
        std::string live = "c:\\live.dgn";
        EXPECT_EQ(c.SetLinkSource(handle(r), live.data(), 11, &eaten, TRUE), S_OK);
        EXPECT_EQ(eaten, 11u);
        EXPECT_EQ(s->linkSource(), u"c:\\live.dgn");
        std::string dead = "c:\\nothing.dgn";
        // A name that fails validation must leave the previous source in force, which the next
        // line confirms.
        EXPECT_EQ(c.SetLinkSource(handle(r), dead.data(), 14, &eaten, TRUE), E_FAIL);
        EXPECT_EQ(s->linkSource(), u"c:\\live.dgn");
        // Names longer than the dialog's 260 characters are refused whole.
        std::string longest(260, 'a'), over(261, 'a');
        // The limit is inclusive: 260 characters are accepted and 261 are refused with the earlier
        // source kept, not cut to fit.
        EXPECT_EQ(c.SetLinkSource(handle(r), longest.data(), 260, &eaten, FALSE), S_FALSE);
        EXPECT_EQ(c.SetLinkSource(handle(r), over.data(), 261, &eaten, FALSE), E_INVALIDARG);
        EXPECT_EQ(s->linkSource(), olelite::wide(longest));

        // Update only when not up to date.
        EXPECT_EQ(c.UpdateLink(handle(r), TRUE, FALSE), S_OK);
        EXPECT_EQ(s->updates(), 0);
        // The copy keeps the type name and changes just the up-to-date state. With it stale the
        // same call updates once, where before it succeeded without touching the server.
        fakeserver::Behaviour stale = b;
        stale.upToDate = false;
        s->setBehaviour(stale);
        EXPECT_EQ(c.UpdateLink(handle(r), TRUE, FALSE), S_OK);
        EXPECT_EQ(s->updates(), 1);

        // Options pass through IOleLink.
        EXPECT_EQ(c.SetLinkUpdateOptions(handle(r), OLEUPDATE_ONCALL), S_OK);
        DWORD options = 0;
        EXPECT_EQ(c.GetLinkUpdateOptions(handle(r), &options), S_OK);
        EXPECT_EQ(options, OLEUPDATE_ONCALL);

        // Opening shows the object; cancelling ends its source.
        EXPECT_EQ(c.OpenLinkSource(handle(r)), S_OK);
        EXPECT_EQ(s->verbsDone().back(), OLEIVERB_SHOW);
        EXPECT_EQ(c.CancelLink(handle(r)), S_OK);
        EXPECT_EQ(s->linkSource(), u"");
        EXPECT_EQ(s->sourceMoniker(), nullptr);
    });
    // The host's flag 0x10 is the dialog's selection.
    bramholdConObject_replaceObjectFlags(r, bramhold::kObjectLinked | 0x10);
    run([&] {
        LPSTR display = nullptr;
        BOOL available = FALSE, selected = FALSE;
        ULONG fileLength = 0;
        // The caller may pass null for the full and short type names it does not want.
        ASSERT_EQ(c.GetLinkSource(handle(r), &display, &fileLength, nullptr, nullptr, &available, &selected), S_OK);
        EXPECT_EQ(selected, TRUE);
        CoTaskMemFree(display);
    });
    EXPECT_TRUE(contains(traces(), "iOleUILinkContainer_openLinkSource: DoVerb 0\n"));
}

TEST_F(SiteInterfaces, HandlesThatAreNoListedLinkAreRefused) {
    ConObject* embedded = insert(false);
    ConObject* picture = pasteStatic();
    ASSERT_NE(picture, nullptr);
    IOleUILinkContainer& c = bramhold::linkContainer();
    run([&] {
        // These are an embedded object, a static one, a value that is no record's address, and
        // zero. Since 0x1234 points to no record, a handle has to be matched against the list
        // before anything is read through it.
        const LINKHANDLE bad[] = {handle(embedded), handle(picture), LINKHANDLE(0x1234), 0};
        for (LINKHANDLE h : bad) {
            std::string name = "c:\\x.dgn";
            ULONG eaten = 0;
            DWORD options = 0;
            // The non-null start shows that a refused handle still clears the display name, so a
            // caller cannot free a stray pointer. The other outputs are null to show that the
            // refusal does not write to them.
            LPSTR display = reinterpret_cast<LPSTR>(1);
            EXPECT_EQ(c.SetLinkSource(h, name.data(), 8, &eaten, FALSE), E_FAIL);
            EXPECT_EQ(c.GetLinkSource(h, &display, nullptr, nullptr, nullptr, nullptr, nullptr), E_FAIL);
            EXPECT_EQ(display, nullptr);
            EXPECT_EQ(c.UpdateLink(h, FALSE, FALSE), E_FAIL);
            EXPECT_EQ(c.SetLinkUpdateOptions(h, OLEUPDATE_ALWAYS), E_FAIL);
            EXPECT_EQ(c.GetLinkUpdateOptions(h, &options), E_FAIL);
            EXPECT_EQ(c.OpenLinkSource(h), E_FAIL);
            EXPECT_EQ(c.CancelLink(h), E_FAIL);
        }
    });
    EXPECT_TRUE(contains(traces(), "iOleUILinkContainer_getLinkSource: ** bad link dwLink 0x1234\n"));
    // The embedded object was never shown through a bad handle.
    EXPECT_EQ(server(embedded)->verbsDone(), std::vector<LONG>{OLEIVERB_OPEN});
}

TEST_F(SiteInterfaces, TheLinksRequestShowsTheDialogAndKeepsTheStatus) {
    // This window handle is made up and is only passed along and compared, never used as a window.
    HWND owner = reinterpret_cast<HWND>(0x5150);
    vennadokTest_setInternalData(110, &owner, int32_t(sizeof owner));
    ConObject* r = insert(true);
    // An embedded object is added so that the single entry seen by the dialog proves that only
    // links are offered.
    insert(false);
    ASSERT_NE(r, nullptr);
    fakeserver::Behaviour stale;
    // The link has to be out of date, or the dialog's update would succeed without reaching the
    // server and the update count would stay at 0.
    stale.upToDate = false;
    server(r)->setBehaviour(stale);
    olelite::EditLinksAnswer answer;
    answer.actions.resize(1);  // update the first link
    olelite::queueEditLinksAnswer(answer);
    BramholdLinksBlock block{7, 0, nullptr};
    ASSERT_EQ(bramholdClientStubNoWait_invokeLinksDialog(&block), 0);
    // The call returns without waiting for the dialog, and the result is written from the OLE
    // thread. The block must therefore stay alive, and its result must not be read, until the
    // event is signalled.
    ASSERT_EQ(bramhold_waitForSingleObject(block.event, 10000), 0u);
    EXPECT_EQ(block.result, int32_t(OLEUI_OK));
    EXPECT_EQ(block.status, 7);
    const olelite::EditLinksSeen seen = olelite::editLinksSeen();
    EXPECT_EQ(seen.shown, 1u);
    EXPECT_EQ(seen.owner, owner);
    ASSERT_EQ(seen.links.size(), 1u);
    EXPECT_EQ(seen.links[0].link, handle(r));
    EXPECT_EQ(seen.links[0].displayName, "c:\\shapes.src");
    // The length is that of the whole name "c:\shapes.src", 13 characters, as this source has no
    // item part.
    EXPECT_EQ(seen.links[0].fileLength, 13u);
    EXPECT_EQ(seen.actionResults, std::vector<HRESULT>{S_OK});
    EXPECT_EQ(server(r)->updates(), 1);
    EXPECT_TRUE(contains(traces(), "bramholdConIntface_invokeLinksDialog:\n"));
    // Nothing queued: the dialog is cancelled.
    BramholdLinksBlock again{3, 0, nullptr};
    ASSERT_EQ(bramholdClientStubNoWait_invokeLinksDialog(&again), 0);
    ASSERT_EQ(bramhold_waitForSingleObject(again.event, 10000), 0u);
    EXPECT_EQ(again.result, int32_t(OLEUI_CANCEL));
    EXPECT_EQ(again.status, 3);
    // The owner entry is removed again because it points at a made-up window that later tests
    // should not pick up.
    vennadokTest_setInternalData(110, nullptr, 0);
}

}  // namespace
}  // namespace oletest
