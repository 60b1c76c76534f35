// Objects kept in storages: OleSave writes the object's class and what the
// object saves, OleLoad makes the object of the storage's class again;
// GetMiscStatus tells links and static pictures.
#include "fake_servers.h"
#include "olelite.h"
#include "w32lite.h"

#include <gtest/gtest.h>

namespace {

// The first two tests make objects in made_, save them into saved_ and load them back from there,
// so what a loaded object knows can be checked against what was stored. The fixture holds both
// child storages open under one root for the whole test. The save helper uses up the reference it
// is given, while a loaded object belongs to the test, which must release it before TearDown
// counts the live servers. The last test skips the saving and prepares saved_ by hand to drive
// OleLoad into its failures.
constexpr DWORD kMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

class OlePersist : public ::testing::Test {
protected:
    void SetUp() override {
        fakeserver::registerServers();
        // The behaviour outlives a single test, so it is set to the default here and again in
        // TearDown; a load fault left over from one test would otherwise break the next.
        fakeserver::setBehaviour({});
        ASSERT_EQ(StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | kMode, 0, &root_), S_OK);
        ASSERT_EQ(root_->CreateStorage(u"a", kMode, 0, 0, &made_), S_OK);
        ASSERT_EQ(root_->CreateStorage(u"b", kMode, 0, 0, &saved_), S_OK);
    }
    void TearDown() override {
        made_->Release();
        saved_->Release();
        root_->Release();
        fakeserver::setBehaviour({});
        // Counted after the storages are gone, so a reference leaked by a test or by a failed load
        // shows up here.
        EXPECT_EQ(fakeserver::liveServers(), 0u);
    }
    // Saves the object into saved_ (and releases it); S_OK or the failure.
    HRESULT save(IOleObject* object) {
        // SaveCompleted must follow a successful OleSave: it ends the save and gives the object
        // saved_ as its storage. The caller's reference is released even when QueryInterface or
        // the save fails, so the pointer must not be used after this call.
        IPersistStorage* persist = nullptr;
        HRESULT hr = object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist));
        if (SUCCEEDED(hr)) {
            hr = OleSave(persist, saved_, TRUE);
            if (SUCCEEDED(hr)) hr = persist->SaveCompleted(saved_);
            persist->Release();
        }
        object->Release();
        return hr;
    }
    IOleObject* load() {
        IOleObject* object = nullptr;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. A failed load therefore comes back as null and the callers test for it.
        EXPECT_EQ(OleLoad(saved_, IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)), S_OK);
        return object;
    }
    static DWORD misc(IOleObject* object) {
        // Starts at a value that no test expects, so an expected status of 0 proves that
        // GetMiscStatus wrote it.
        DWORD status = 0xFFFF;
        EXPECT_EQ(object->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
        return status;
    }
    IStorage* root_ = nullptr;
    IStorage* made_ = nullptr;
    IStorage* saved_ = nullptr;
};

TEST_F(OlePersist, EmbeddedObjectsComeBackWithScriptAndExtent) {
    IOleObject* object = nullptr;
    ASSERT_EQ(OleCreate(fakeserver::CLSID_FakeShapes, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, made_,
                        reinterpret_cast<void**>(&object)),
              S_OK);
    fakeserver::serverOf(object)->setScript("line 1 2 3 4");
    // Width and height differ so that swapping them would be noticed.
    SIZEL extent{500, 700};
    object->SetExtent(DVASPECT_CONTENT, &extent);
    EXPECT_EQ(misc(object), 0u);
    ASSERT_EQ(save(object), S_OK);
    CLSID clsid{};
    // Reads the class straight from the storage, since OleLoad depends on it to choose the server.
    ASSERT_EQ(ReadClassStg(saved_, &clsid), S_OK);
    EXPECT_EQ(clsid, fakeserver::CLSID_FakeShapes);
    // save has already released the first object, so the script and extent checked below come from
    // the storage.
    IOleObject* loaded = load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(fakeserver::serverOf(loaded)->script(), "line 1 2 3 4");
    SIZEL back{};
    loaded->GetExtent(DVASPECT_CONTENT, &back);
    EXPECT_EQ(back.cx, 500);
    EXPECT_EQ(back.cy, 700);
    loaded->Release();
}

TEST_F(OlePersist, LinksAndStaticPicturesSayWhatTheyAre) {
    WriteClassStg(made_, fakeserver::CLSID_FakeLink);
    IOleObject* link = nullptr;
    ASSERT_EQ(OleCreateLinkToFile(u"c:\\src.txt", IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, made_,
                                  reinterpret_cast<void**>(&link)),
              S_OK);
    EXPECT_EQ(misc(link), OLEMISC_ISLINKOBJECT);
    ASSERT_EQ(save(link), S_OK);
    IOleObject* loaded = load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(misc(loaded), OLEMISC_ISLINKOBJECT);
    EXPECT_EQ(fakeserver::serverOf(loaded)->linkSource(), u"c:\\src.txt");
    loaded->Release();

    IDataObject* offer = fakeserver::newOffer(fakeserver::Offer{false, "line 0 0 10 10", "", true});
    IOleObject* picture = nullptr;
    ASSERT_EQ(OleCreateStaticFromData(offer, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, made_,
                                      reinterpret_cast<void**>(&picture)),
              S_OK);
    // The offer is let go before the picture is used, so the picture has to stand on what it took
    // from it.
    offer->Release();
    EXPECT_EQ(misc(picture), OLEMISC_STATIC);
    // saved_ still holds the link from the first half; the picture must replace its class and
    // content, or the load below would make a link again.
    ASSERT_EQ(save(picture), S_OK);
    loaded = load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(misc(loaded), OLEMISC_STATIC);
    SIZEL extent{};
    loaded->GetExtent(DVASPECT_CONTENT, &extent);
    EXPECT_EQ(extent.cx, 2646);
    loaded->Release();
}

TEST_F(OlePersist, LoadFailuresAndFaults) {
    // No class, an unknown class: nothing to make.
    IOleObject* object = nullptr;
    EXPECT_EQ(OleLoad(saved_, IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(OleLoad(nullptr, IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)), E_INVALIDARG);
    EXPECT_EQ(OleSave(nullptr, saved_, TRUE), E_INVALIDARG);
    // Only the class is written, with no saved content. That is enough for OleLoad to reach the
    // server, whose configured result then decides the outcome.
    WriteClassStg(saved_, fakeserver::CLSID_FakeShapes);
    fakeserver::Behaviour b;
    b.loadResult = STG_E_READFAULT;
    fakeserver::setBehaviour(b);
    EXPECT_EQ(OleLoad(saved_, IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)), STG_E_READFAULT);
    // loadResult stays set in b, so this also shows that the fault comes through instead of the
    // error code.
    b.loadFault = true;
    fakeserver::setBehaviour(b);
    // guardedCall hands back the exception code. The HRESULT is dropped because OleLoad does not
    // return normally here.
    const DWORD fault =
        w32lite::guardedCall([&] { OleLoad(saved_, IID_IOleObject, nullptr, reinterpret_cast<void**>(&object)); });
    EXPECT_EQ(fault, EXCEPTION_ACCESS_VIOLATION);
    EXPECT_EQ(object, nullptr);
}

}  // namespace
