// OLE objects over the class registry: creating new, from data, linked and
// static objects, what data would make, the clipboard, monikers, and the
// scripted insert-object and paste-special dialogs.
#include "fake_servers.h"
#include "olelite.h"

#include <gtest/gtest.h>

namespace {

using fakeserver::CLSID_FakeLink;
using fakeserver::CLSID_FakeShapes;

class OleObjects : public ::testing::Test {
protected:
    void SetUp() override {
        fakeserver::registerServers();
        fakeserver::setBehaviour({});
        olelite::resetClipboard();
        olelite::resetDialogs();
        // The counts are taken before the storages below are made. TearDown compares against them,
        // so objects that were alive earlier do not count as leaks of this test.
        servers_ = fakeserver::liveServers();
        storages_ = olelite::liveStorageObjects();
        ASSERT_EQ(StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | STGM_CREATE | STGM_SHARE_EXCLUSIVE |
                                                STGM_READWRITE, 0, &root_),
                  S_OK);
        ASSERT_EQ(root_->CreateStorage(u"00000001", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &sub_),
                  S_OK);
    }
    void TearDown() override {
        // The clipboard may still hold a reference to an object, so it is emptied before anything
        // is counted. The sub-storage goes before the root it belongs to.
        olelite::resetClipboard();
        olelite::resetDialogs();
        sub_->Release();
        root_->Release();
        EXPECT_EQ(fakeserver::liveServers(), servers_) << "objects leaked";
        EXPECT_EQ(olelite::liveStorageObjects(), storages_) << "storages leaked";
    }
    IStorage* root_ = nullptr;
    IStorage* sub_ = nullptr;
    size_t servers_ = 0, storages_ = 0;
};

// A storage whose class cannot be read gives the zero class, which no test expects.
CLSID classOf(IStorage* s) {
    CLSID c{};
    ReadClassStg(s, &c);
    return c;
}

TEST_F(OleObjects, OleCreateMakesARegisteredClass) {
    IOleObject* o = nullptr;
    ASSERT_EQ(OleCreate(CLSID_FakeShapes, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, sub_,
                        reinterpret_cast<void**>(&o)),
              S_OK);
    // Creating the object also marks its storage with the class.
    EXPECT_EQ(classOf(sub_), CLSID_FakeShapes);
    SIZEL size{};
    EXPECT_EQ(o->GetExtent(DVASPECT_CONTENT, &size), S_OK);
    EXPECT_EQ(size.cx, 2646);
    IViewObject2* view = nullptr;
    EXPECT_EQ(o->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view)), S_OK);
    view->Release();
    IOleLink* link = nullptr;
    // An embedded object has no link interface. The tests below use this to tell a link from an
    // embedded object.
    EXPECT_EQ(o->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link)), E_NOINTERFACE);
    o->Release();

    // The pointer is not null at first, so the check below proves that a failed creation clears
    // it.
    void* none = reinterpret_cast<void*>(1);
    const CLSID unknown = oleGuid(0x12345678);
    EXPECT_EQ(OleCreate(unknown, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, sub_, &none),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(OleCreate(CLSID_FakeShapes, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, nullptr, &none),
              E_INVALIDARG);
}

TEST_F(OleObjects, WhatDataWouldMake) {
    struct Case {
        fakeserver::Offer offer;
        HRESULT create, link;
    };
    // An object on offer gives S_OK, a picture alone OLE_S_STATIC, and nothing at all S_FALSE. A
    // link is possible only when a source name is given. These are all success codes, so they are
    // compared exactly instead of with SUCCEEDED.
    const Case cases[] = {
        {{true, "rect 0 0 1 1", "", true}, S_OK, S_FALSE},
        {{false, "rect 0 0 1 1", "", true}, OLE_S_STATIC, S_FALSE},
        {{false, "", "", false}, S_FALSE, S_FALSE},
        {{true, "", "c:\\doc.shp", true}, S_OK, S_OK},
    };
    for (const Case& c : cases) {
        IDataObject* d = fakeserver::newOffer(c.offer);
        EXPECT_EQ(OleQueryCreateFromData(d), c.create);
        EXPECT_EQ(OleQueryLinkFromData(d), c.link);
        d->Release();
    }
    EXPECT_EQ(OleQueryCreateFromData(nullptr), E_INVALIDARG);
}

TEST_F(OleObjects, EmbeddedLinkedAndStaticFromData) {
    IDataObject* d = fakeserver::newOffer({true, "ellipse 0 0 5 5", "c:\\doc.shp", true});
    IOleObject* o = nullptr;
    ASSERT_EQ(OleCreateFromData(d, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, sub_,
                                reinterpret_cast<void**>(&o)),
              S_OK);
    // The script travels from the data into the new object, so the embedded copy no longer needs
    // the source.
    EXPECT_EQ(fakeserver::serverOf(o)->script(), "ellipse 0 0 5 5");
    EXPECT_EQ(classOf(sub_), CLSID_FakeShapes);
    o->Release();

    // The link gets a storage of its own, because the first one holds the embedded object. Both
    // are made from the same data, which offers an object and a source name.
    IStorage* second = nullptr;
    root_->CreateStorage(u"00000002", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &second);
    ASSERT_EQ(OleCreateLinkFromData(d, IID_IOleObject, OLERENDER_FORMAT, nullptr, nullptr, second,
                                    reinterpret_cast<void**>(&o)),
              S_OK);
    IOleLink* link = nullptr;
    ASSERT_EQ(o->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link)), S_OK);
    LPOLESTR name = nullptr;
    EXPECT_EQ(link->GetSourceDisplayName(&name), S_OK);
    EXPECT_EQ(std::u16string(name), u"c:\\doc.shp");
    CoTaskMemFree(name);
    link->Release();
    o->Release();
    second->Release();
    d->Release();

    // A picture alone makes a static object: no verbs, drawn as the picture.
    d = fakeserver::newOffer({false, "pen 0 1 ff;line 0 0 4 4", "", true});
    // This offer has no source name, so there is nothing to link to. The same storage is then used
    // for the static object, whose class replaces the one left there.
    EXPECT_EQ(OleCreateLinkFromData(d, IID_IOleObject, OLERENDER_FORMAT, nullptr, nullptr, sub_,
                                    reinterpret_cast<void**>(&o)),
              DV_E_FORMATETC);
    ASSERT_EQ(OleCreateStaticFromData(d, IID_IOleObject, OLERENDER_FORMAT, nullptr, nullptr, sub_,
                                      reinterpret_cast<void**>(&o)),
              S_OK);
    EXPECT_EQ(classOf(sub_), CLSID_StaticMetafile);
    EXPECT_EQ(o->DoVerb(0, nullptr, nullptr, 0, nullptr, nullptr), OLE_E_STATIC);
    IEnumOLEVERB* verbs = nullptr;
    EXPECT_EQ(o->EnumVerbs(&verbs), OLEOBJ_E_NOVERBS);
    IViewObject2* view = nullptr;
    ASSERT_EQ(o->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view)), S_OK);
    // A null name keeps the metafile in memory, so no file has to be removed afterwards.
    HDC dc = CreateMetaFileA(nullptr);
    const RECTL bounds{0, 0, 32000, 32000};
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, dc, &bounds, &bounds, nullptr, 0), S_OK);
    HMETAFILE mf = CloseMetaFile(dc);
    // An empty metafile is an 18-byte header and a 6-byte end record, 24 bytes in all. Anything
    // more was drawn.
    EXPECT_GT(GetMetaFileBitsEx(mf, 0, nullptr), 18u + 6u);  // the line came through
    DeleteMetaFile(mf);
    view->Release();
    o->Release();
    FORMATETC dib{CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // Without a format the picture is found by itself. Here a bitmap is asked for by name, which
    // this data does not have, and no other format is taken in its place.
    EXPECT_EQ(OleCreateStaticFromData(d, IID_IOleObject, OLERENDER_FORMAT, &dib, nullptr, sub_,
                                      reinterpret_cast<void**>(&o)),
              DV_E_FORMATETC);
    d->Release();
}

TEST_F(OleObjects, TheClipboardHoldsOneReference) {
    IDataObject* d = fakeserver::newOffer({});
    EXPECT_EQ(OleSetClipboard(d), S_OK);
    EXPECT_EQ(d->AddRef(), 3u);  // ours, the clipboard's, this one
    // Gives back the reference that was added only to read the count.
    d->Release();
    IDataObject* got = nullptr;
    ASSERT_EQ(OleGetClipboard(&got), S_OK);
    EXPECT_EQ(got, d);
    got->Release();
    // The result set here stays until it is set again, so it must go back to S_OK before the
    // clipboard is used further.
    olelite::setClipboardResult(CLIPBRD_E_CANT_OPEN);
    EXPECT_EQ(OleGetClipboard(&got), CLIPBRD_E_CANT_OPEN);
    EXPECT_EQ(got, nullptr);
    olelite::setClipboardResult(S_OK);
    EXPECT_EQ(OleSetClipboard(nullptr), S_OK);
    // Setting null made the clipboard let go of the object, so the test's own reference is the
    // last one.
    EXPECT_EQ(d->Release(), 0u);
    ASSERT_EQ(OleGetClipboard(&got), S_OK);  // empty: offers nothing
    // An empty clipboard still answers with a data object, so callers find out that it is empty by
    // asking what could be made from it.
    EXPECT_EQ(OleQueryCreateFromData(got), S_FALSE);
    got->Release();
    // Emptying the clipboard counts as a set. Reading it does not.
    EXPECT_EQ(olelite::clipboardSetCount(), 2u);
}

TEST_F(OleObjects, MonikersAndContainedObjects) {
    IMoniker* m = nullptr;
    ASSERT_EQ(CreateFileMoniker(u"c:\\plan.dsn", &m), S_OK);
    LPOLESTR name = nullptr;
    EXPECT_EQ(m->GetDisplayName(nullptr, nullptr, &name), S_OK);
    EXPECT_EQ(std::u16string(name), u"c:\\plan.dsn");
    CoTaskMemFree(name);
    IMoniker* same = nullptr;
    CreateFileMoniker(u"c:\\plan.dsn", &same);
    // Two separate monikers are equal when they name the same file.
    EXPECT_EQ(m->IsEqual(same), S_OK);
    same->Release();
    m->Release();
    EXPECT_EQ(CreateFileMoniker(u"", &m), E_INVALIDARG);

    IOleObject* o = nullptr;
    OleCreate(CLSID_FakeShapes, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, sub_, reinterpret_cast<void**>(&o));
    // The state has three values: -1 until OleSetContainedObject is called for the object, then
    // the value it was given.
    EXPECT_EQ(olelite::isContained(o), -1);
    EXPECT_EQ(OleSetContainedObject(o, TRUE), S_OK);
    EXPECT_EQ(olelite::isContained(o), 1);
    o->Release();
    EXPECT_EQ(OleSetContainedObject(nullptr, TRUE), E_INVALIDARG);
}

// The structure only points to the caller's storage, slot and file buffer, so these must outlive
// it. The buffer must have at least the eight characters given in cchFile.
OLEUIINSERTOBJECTA insertDialog(IStorage* storage, void** slot, char* file) {
    OLEUIINSERTOBJECTA d{};
    d.cbStruct = sizeof d;
    d.dwFlags = IOF_SELECTCREATENEW | IOF_CREATENEWOBJECT | IOF_CREATEFILEOBJECT | IOF_CREATELINKOBJECT |
                IOF_DISABLEDISPLAYASICON | IOF_HIDECHANGEICON;
    d.lpszFile = file;
    d.cchFile = 8;
    d.iid = IID_IOleObject;
    d.oleRender = OLERENDER_DRAW;
    d.lpIStorage = storage;
    d.ppvObj = slot;
    return d;
}

TEST_F(OleObjects, TheInsertDialogAnswersFromItsScript) {
    void* made = nullptr;
    char file[8] = {};
    OLEUIINSERTOBJECTA d = insertDialog(sub_, &made, file);
    // With no answer queued the dialog counts as cancelled, and nothing is created.
    EXPECT_EQ(OleUIInsertObject(&d), OLEUI_CANCEL);  // nothing queued
    EXPECT_EQ(made, nullptr);

    // Answers are used up in the order they are queued, one for each call below: a new object
    // shown as an icon, a link to a file, a dialog error, and a class nobody registered.
    olelite::queueInsertAnswer({OLEUI_OK, IOF_SELECTCREATENEW | IOF_CHECKDISPLAYASICON, CLSID_FakeShapes, ""});
    olelite::queueInsertAnswer({OLEUI_OK, IOF_SELECTCREATEFROMFILE | IOF_CHECKLINK, CLSID_FakeLink,
                                "c:\\a-long-name.shp"});
    olelite::queueInsertAnswer({OLEUI_ERR_STANDARDMIN + 16, 0, {}, ""});
    olelite::queueInsertAnswer({OLEUI_OK, IOF_SELECTCREATENEW, oleGuid(0x777), ""});

    ASSERT_EQ(OleUIInsertObject(&d), OLEUI_OK);
    EXPECT_EQ(d.sc, S_OK);
    // The answer replaces the choices the user can make, while the options the caller passed in
    // are kept.
    EXPECT_EQ(d.dwFlags & (IOF_SELECTCREATENEW | IOF_CHECKDISPLAYASICON | IOF_CHECKLINK),
              IOF_SELECTCREATENEW | IOF_CHECKDISPLAYASICON);
    EXPECT_EQ(d.dwFlags & IOF_HIDECHANGEICON, IOF_HIDECHANGEICON);  // options stay
    ASSERT_NE(made, nullptr);
    ASSERT_NE(d.hMetaPict, nullptr);
    // The icon picture belongs to the caller. Releasing it as a storage medium frees the metafile
    // together with the handle around it.
    STGMEDIUM icon{};
    icon.tymed = TYMED_MFPICT;
    icon.hMetaFilePict = d.hMetaPict;
    ReleaseStgMedium(&icon);
    static_cast<IOleObject*>(made)->Release();

    made = nullptr;
    // The last call left its flags, result and icon handle in the structure, so it is filled in
    // afresh.
    d = insertDialog(sub_, &made, file);
    ASSERT_EQ(OleUIInsertObject(&d), OLEUI_OK);
    EXPECT_EQ(d.sc, S_OK);
    // Eight characters of buffer hold seven of the name and the closing null. The object is still
    // made as a link.
    EXPECT_STREQ(file, "c:\\a-lo");  // cut to the buffer
    IOleLink* link = nullptr;
    ASSERT_EQ(static_cast<IOleObject*>(made)->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link)), S_OK);
    link->Release();
    static_cast<IOleObject*>(made)->Release();

    made = nullptr;
    // The dialog's own error code is passed on as it is.
    EXPECT_EQ(OleUIInsertObject(&d), OLEUI_ERR_STANDARDMIN + 16);
    d = insertDialog(sub_, &made, file);
    EXPECT_EQ(OleUIInsertObject(&d), OLEUI_OK);
    // OLEUI_OK only means that the dialog was confirmed. Whether the object could be made is in
    // sc, so a caller has to look at both.
    EXPECT_EQ(d.sc, REGDB_E_CLASSNOTREG);
    EXPECT_EQ(made, nullptr);
    // One cancelled call and four answered ones.
    EXPECT_EQ(olelite::insertDialogSeen().shown, 5u);

    d.cbStruct = 4;
    EXPECT_EQ(OleUIInsertObject(&d), OLEUI_ERR_CBSTRUCTINCORRECT);
    EXPECT_EQ(OleUIInsertObject(nullptr), OLEUI_ERR_STRUCTURENULL);
}

TEST_F(OleObjects, ThePasteSpecialDialogAnswersFromItsScript) {
    IDataObject* source = fakeserver::newOffer({});
    OLEUIPASTEENTRYA entries[2] = {};
    // The embedded object's format is registered at run time, so its number comes from a function
    // and has to be cast to the structure's narrower type.
    entries[0].fmtetc = {CLIPFORMAT(olelite::embeddedObjectFormat()), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
    entries[1].fmtetc = {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
    OLEUIPASTESPECIALA d{};
    d.cbStruct = sizeof d;
    d.dwFlags = PSF_DISABLEDISPLAYASICON;
    d.lpSrcDataObj = source;
    d.arrPasteEntries = entries;
    d.cPasteEntries = 2;
    EXPECT_EQ(OleUIPasteSpecial(&d), OLEUI_CANCEL);
    // The fields are the dialog's result, the chosen entry, whether to link, and whether to show
    // an icon.
    olelite::queuePasteAnswer({OLEUI_OK, 1, false, true});
    olelite::queuePasteAnswer({OLEUI_OK, 0, true, false});
    olelite::queuePasteAnswer({OLEUI_OK, 2, false, false});
    ASSERT_EQ(OleUIPasteSpecial(&d), OLEUI_OK);
    EXPECT_EQ(d.nSelectedIndex, 1);
    EXPECT_EQ(d.fLink, FALSE);
    EXPECT_EQ(d.dwFlags & PSF_CHECKDISPLAYASICON, PSF_CHECKDISPLAYASICON);
    // The icon is the caller's to free here as well, and this is done before the structure is used
    // again for the next answer.
    STGMEDIUM icon{};
    icon.tymed = TYMED_MFPICT;
    icon.hMetaFilePict = d.hMetaPict;
    ReleaseStgMedium(&icon);
    ASSERT_EQ(OleUIPasteSpecial(&d), OLEUI_OK);
    EXPECT_EQ(d.fLink, TRUE);
    EXPECT_EQ(d.dwFlags & PSF_SELECTPASTELINK, PSF_SELECTPASTELINK);
    // Valid entries run from 0 to cPasteEntries - 1. An answer outside them is refused.
    EXPECT_EQ(OleUIPasteSpecial(&d), OLEUI_ERR_STRUCTUREINVALID);  // index 2 of 2 entries
    EXPECT_EQ(olelite::pasteDialogSeen().entries, 2);
    d.lpSrcDataObj = nullptr;
    EXPECT_EQ(OleUIPasteSpecial(&d), OLEUI_ERR_STRUCTUREINVALID);
    source->Release();
}

TEST_F(OleObjects, ChangingAPictureTellsTheViewSink) {
    struct Sink final : IAdviseSink {
        HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG AddRef() override { return ++refs; }
        // The sink lives on the stack, so its count deletes nothing and can be read after the view
        // is gone.
        ULONG Release() override { return --refs; }
        void OnDataChange(FORMATETC*, STGMEDIUM*) override {}
        void OnViewChange(DWORD, LONG) override { ++changes; }
        void OnRename(IMoniker*) override {}
        void OnSave() override {}
        void OnClose() override {}
        ULONG refs = 1;
        int changes = 0;
    } sink;
    IViewObject2* view = nullptr;
    // The view interface is asked for directly, so this one pointer holds the object.
    ASSERT_EQ(OleCreate(CLSID_FakeShapes, IID_IViewObject2, OLERENDER_DRAW, nullptr, nullptr, sub_,
                        reinterpret_cast<void**>(&view)),
              S_OK);
    view->SetAdvise(DVASPECT_CONTENT, 0, &sink);
    fakeserver::serverOf(view)->setScript("ellipse 0 0 3 3");
    // One change gives one notice, and registering the sink gives none.
    EXPECT_EQ(sink.changes, 1);
    view->Release();
    // The object held a reference to the sink and gave it back when it was destroyed.
    EXPECT_EQ(sink.refs, 1u);
    // The new script is in the object's storage.
    IStream* s = nullptr;
    // No save was asked for, so setting the script must have written it to the stream. The object
    // is already released, so the text can only come from the storage.
    ASSERT_EQ(sub_->OpenStream(u"Shapes", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
    char text[32] = {};
    // One byte less than the buffer is read, which leaves a null at the end of the zeroed text.
    s->Read(text, sizeof text - 1, nullptr);
    s->Release();
    EXPECT_STREQ(text, "ellipse 0 0 3 3");
}

}  // namespace
