// olelite's naming of link sources and the pieces the site interfaces
// use: item and composite monikers, parsing and binding display names, the
// format enumerator, OleSave, and the scripted links dialog's refusals and
// listing.
#include "fake_servers.h"
#include "olelite.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The moniker returns its name in memory from the task allocator, and the caller owns it. The text
// is copied first and then freed, so tests can compare without cleaning up.
std::u16string nameOf(IMoniker* m) {
    LPOLESTR text = nullptr;
    EXPECT_EQ(m->GetDisplayName(nullptr, nullptr, &text), S_OK);
    std::u16string out(text);
    CoTaskMemFree(text);
    return out;
}

DWORD kindOf(IMoniker* m) {
    // 99 stays in place if the call writes nothing, so a moniker that gives no kind does not match
    // an expected one.
    DWORD kind = 99;
    m->IsSystemMoniker(&kind);
    return kind;
}

// Registered link sources and queued dialog answers outlive a single test, so they are cleared on
// both sides. No server may be alive at the end, which means that each object a test binds or
// creates must be released in it.
class OleliteLinks : public ::testing::Test {
protected:
    void SetUp() override {
        fakeserver::registerServers();
        olelite::resetLinkSources();
        olelite::resetEditLinks();
    }
    void TearDown() override {
        olelite::resetLinkSources();
        olelite::resetEditLinks();
        EXPECT_EQ(fakeserver::liveServers(), 0u);
    }
};

TEST_F(OleliteLinks, CompositeOfFileAndItemMonikers) {
    IMoniker *file = nullptr, *item = nullptr, *both = nullptr;
    ASSERT_EQ(CreateFileMoniker(u"c:\\a.dgn", &file), S_OK);
    // The delimiter is part of the item's display name. The composite joins the two names without
    // adding anything: "c:\a.dgn" and "\part" give "c:\a.dgn\part".
    ASSERT_EQ(CreateItemMoniker(u"\\", u"part", &item), S_OK);
    ASSERT_EQ(CreateGenericComposite(file, item, &both), S_OK);
    EXPECT_EQ(nameOf(item), u"\\part");
    EXPECT_EQ(nameOf(both), u"c:\\a.dgn\\part");
    EXPECT_EQ(kindOf(file), MKSYS_FILEMONIKER);
    EXPECT_EQ(kindOf(item), MKSYS_ITEMMONIKER);
    EXPECT_EQ(kindOf(both), MKSYS_GENERICCOMPOSITE);
    // The left part comes with a reference for the caller, so it is released here apart from the
    // one that file holds.
    IMoniker* left = olelite::compositeLeft(both);
    EXPECT_EQ(left, file);
    left->Release();
    EXPECT_EQ(olelite::compositeLeft(file), nullptr);
    // One side null: the other, with a reference of its own.
    IMoniker* alone = nullptr;
    ASSERT_EQ(CreateGenericComposite(file, nullptr, &alone), S_OK);
    EXPECT_EQ(alone, file);
    alone->Release();
    EXPECT_EQ(CreateGenericComposite(nullptr, nullptr, &alone), E_INVALIDARG);
    EXPECT_EQ(both->IsEqual(both), S_OK);
    EXPECT_EQ(both->IsEqual(file), S_FALSE);
    // The references from compositeLeft and from the one-sided composite are already given back,
    // so one release each is left.
    for (IMoniker* m : {file, item, both}) m->Release();
}

TEST_F(OleliteLinks, ParsingFindsTheRegisteredFilePartAndBindingMakesItsObject) {
    olelite::registerLinkSource(u"c:\\live.dgn", fakeserver::CLSID_FakeLink);
    IBindCtx* context = nullptr;
    ASSERT_EQ(CreateBindCtx(0, &context), S_OK);
    struct Case {
        const char16_t* name;
        HRESULT result;
        DWORD kind;
        ULONG eaten;
    };
    // The registered name must be followed by the end of the text or by a separator with an item
    // after it. So "c:\live.dgn" is eaten whole (11 characters), "!sheet" adds six to make 17, and
    // "dgnx" or a bare "!" is a syntax error.
    const Case cases[] = {
        {u"c:\\live.dgn", S_OK, MKSYS_FILEMONIKER, 11},
        {u"c:\\live.dgn!sheet", S_OK, MKSYS_GENERICCOMPOSITE, 17},
        {u"c:\\live.dgn\\sheet", S_OK, MKSYS_GENERICCOMPOSITE, 17},
        {u"c:\\live.dgnx", MK_E_SYNTAX, 0, 0},
        {u"c:\\live.dgn!", MK_E_SYNTAX, 0, 0},
        {u"c:\\dead.dgn", MK_E_SYNTAX, 0, 0},
        {u"", MK_E_SYNTAX, 0, 0},
    };
    for (const Case& c : cases) {
        IMoniker* m = nullptr;
        // Set to a value no case expects, so a refused name must write 0 itself.
        ULONG eaten = 99;
        EXPECT_EQ(MkParseDisplayName(context, c.name, &eaten, &m), c.result) << olelite::narrow(c.name);
        EXPECT_EQ(eaten, c.eaten);
        if (c.result != S_OK) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        EXPECT_EQ(kindOf(m), c.kind);
        EXPECT_EQ(nameOf(m), c.name);
        IOleObject* object = nullptr;
        // A composite binds as well, and the object has the class registered for its file part.
        ASSERT_EQ(BindMoniker(m, 0, IID_IOleObject, reinterpret_cast<void**>(&object)), S_OK);
        CLSID clsid{};
        EXPECT_EQ(object->GetUserClassID(&clsid), S_OK);
        EXPECT_EQ(clsid, fakeserver::CLSID_FakeLink);
        object->Release();
        m->Release();
    }
    IMoniker* stranger = nullptr;
    // A file moniker can be made for any such name, registered or not. The missing source shows
    // only when it is bound.
    ASSERT_EQ(CreateFileMoniker(u"c:\\dead.dgn", &stranger), S_OK);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(BindMoniker(stranger, 0, IID_IOleObject, &object), MK_E_NOOBJECT);
    EXPECT_EQ(object, nullptr);
    stranger->Release();
    context->Release();
}

TEST_F(OleliteLinks, FormatEnumeratorStepsSkipsResetsAndClones) {
    const FORMATETC formats[] = {{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL},
                                 {CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT},
                                 {CF_DIB, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}};
    IEnumFORMATETC* e = olelite::newFormatEnumerator(formats, 3);
    ASSERT_NE(e, nullptr);
    FORMATETC got[3]{};
    ULONG n = 0;
    EXPECT_EQ(e->Next(1, got, &n), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_TEXT);
    EXPECT_EQ(e->Skip(1), S_OK);
    // The copy takes over the position, which is 2 after one Next and one Skip. From there the two
    // move on their own, so both still deliver CF_DIB.
    IEnumFORMATETC* copy = nullptr;
    ASSERT_EQ(e->Clone(&copy), S_OK);
    // Three are asked for and one is left: the call delivers what there is, sets n to 1 and
    // answers S_FALSE.
    EXPECT_EQ(e->Next(3, got, &n), S_FALSE);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(got[0].cfFormat, CF_DIB);
    EXPECT_EQ(copy->Next(1, got, &n), S_OK);
    EXPECT_EQ(got[0].cfFormat, CF_DIB);
    // The enumerator already stands at its end, so a skip past it gives S_FALSE. Reset then makes
    // all three formats available again.
    EXPECT_EQ(e->Skip(5), S_FALSE);
    EXPECT_EQ(e->Reset(), S_OK);
    EXPECT_EQ(e->Next(3, got, &n), S_OK);
    EXPECT_EQ(got[1].tymed, TYMED_MFPICT);
    copy->Release();
    e->Release();
}

TEST_F(OleliteLinks, OleSaveWritesTheClassThenSaves) {
    IStorage* storage = nullptr;
    ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                               &storage),
              S_OK);
    IOleObject* object = nullptr;
    ASSERT_EQ(OleCreate(fakeserver::CLSID_FakeShapes, IID_IOleObject, OLERENDER_DRAW, nullptr, nullptr, storage,
                        reinterpret_cast<void**>(&object)),
              S_OK);
    IPersistStorage* persist = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist)), S_OK);
    IStorage* target = nullptr;
    ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE, 0,
                               &target),
              S_OK);
    // FALSE says that the target is not the storage the object was loaded from. OleSave must write
    // the class into it before the object saves its own data, and the object is asked to save
    // once.
    EXPECT_EQ(OleSave(persist, target, FALSE), S_OK);
    CLSID clsid{};
    EXPECT_EQ(ReadClassStg(target, &clsid), S_OK);
    EXPECT_EQ(clsid, fakeserver::CLSID_FakeShapes);
    EXPECT_EQ(fakeserver::serverOf(object)->saves(), 1);
    EXPECT_EQ(OleSave(nullptr, target, FALSE), E_INVALIDARG);
    EXPECT_EQ(OleSave(persist, nullptr, FALSE), E_INVALIDARG);
    persist->Release();
    object->Release();
    target->Release();
    storage->Release();
}

// A link container over a fixed list of handles, recording its calls.
class ListContainer final : public IOleUILinkContainer {
public:
    explicit ListContainer(std::vector<LINKHANDLE> links) : links_(std::move(links)) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The container lives on the test's stack, so the count deletes nothing. It is there to show
    // that the dialog gives back what it took.
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    // Zero starts the walk again and also marks its end. Any other handle just moves on to the
    // next entry without being looked at, so only one walk can run at a time.
    LINKHANDLE GetNextLink(LINKHANDLE link) override {
        if (link == 0) next_ = 0;
        return next_ < links_.size() ? links_[next_++] : 0;
    }
    HRESULT SetLinkUpdateOptions(LINKHANDLE, DWORD options) override {
        calls.push_back("options " + std::to_string(options));
        return S_OK;
    }
    HRESULT GetLinkUpdateOptions(LINKHANDLE, DWORD* options) override {
        *options = OLEUPDATE_ONCALL;
        return S_OK;
    }
    HRESULT SetLinkSource(LINKHANDLE link, LPSTR name, ULONG length, ULONG*, BOOL validate) override {
        calls.push_back("source " + std::to_string(link) + " " + name + " " + std::to_string(length) + " " +
                        std::to_string(validate));
        // S_FALSE differs from what the other calls return, so the test can see that the
        // container's own result is passed on.
        return S_FALSE;
    }
    HRESULT GetLinkSource(LINKHANDLE link, LPSTR* name, ULONG* length, LPSTR* full, LPSTR* brief, BOOL* available,
                          BOOL* selected) override {
        if (link == 2) return E_FAIL;  // a link the container refuses: not listed
        // The dialog frees these strings, so they must come from the task allocator. The size
        // includes the closing null.
        auto text = [](const std::string& t) {
            auto* p = static_cast<char*>(CoTaskMemAlloc(t.size() + 1));
            std::copy(t.c_str(), t.c_str() + t.size() + 1, p);
            return p;
        };
        *name = text("c:\\n" + std::to_string(link));
        *full = text("Full");
        *brief = text("Short");
        *length = 4;
        *available = TRUE;
        *selected = link == 3;
        return S_OK;
    }
    HRESULT OpenLinkSource(LINKHANDLE link) override {
        calls.push_back("open " + std::to_string(link));
        return S_OK;
    }
    HRESULT UpdateLink(LINKHANDLE link, BOOL, BOOL) override {
        calls.push_back("update " + std::to_string(link));
        return S_OK;
    }
    HRESULT CancelLink(LINKHANDLE link) override {
        calls.push_back("cancel " + std::to_string(link));
        return S_OK;
    }
    ULONG refs = 1;
    std::vector<std::string> calls;

private:
    std::vector<LINKHANDLE> links_;
    size_t next_ = 0;
};

TEST_F(OleliteLinks, EditLinksListsThenPlaysTheAnswer) {
    ListContainer container({1, 2, 3});
    OLEUIEDITLINKSA d{};
    // Each call gets one step further: a null structure, then a wrong size, then a missing
    // container. The size is checked before the container is looked at.
    EXPECT_EQ(OleUIEditLinks(nullptr), OLEUI_ERR_STRUCTURENULL);
    EXPECT_EQ(OleUIEditLinks(&d), OLEUI_ERR_CBSTRUCTINCORRECT);
    d.cbStruct = sizeof d;
    EXPECT_EQ(OleUIEditLinks(&d), OLEUI_ERR_STRUCTUREINVALID);
    d.lpOleUILinkContainer = &container;
    using A = olelite::LinkAction;
    // The index counts the links that were listed, not the container's handles.
    auto step = [](A::Kind kind, size_t index) {
        A a;
        a.kind = kind;
        a.index = index;
        return a;
    };
    A change = step(A::changeSource, 0);
    change.source = "c:\\m.dgn";
    // 8 is the length of "c:\m.dgn", so the whole source is file name with no item behind it.
    change.fileLength = 8;
    change.validate = true;
    A options = step(A::options, 1);
    options.updateOptions = OLEUPDATE_ONCALL;
    // Link 2 is refused and not listed, so index 0 is link 1 and index 1 is link 3. Index 5 is
    // past the two listed links: it gives E_INVALIDARG and never reaches the container, which is
    // why six steps leave five calls. The steps after a result that is not S_OK still run.
    olelite::queueEditLinksAnswer(olelite::EditLinksAnswer{
        OLEUI_OK, {step(A::update, 1), step(A::open, 0), step(A::cancel, 1), change, options, step(A::update, 5)}});
    EXPECT_EQ(OleUIEditLinks(&d), OLEUI_OK);
    const olelite::EditLinksSeen seen = olelite::editLinksSeen();
    ASSERT_EQ(seen.links.size(), 2u);
    EXPECT_EQ(seen.links[0].displayName, "c:\\n1");
    EXPECT_EQ(seen.links[1].link, 3u);
    EXPECT_EQ(seen.links[1].selected, TRUE);
    EXPECT_EQ(seen.links[1].updateOptions, OLEUPDATE_ONCALL);
    EXPECT_EQ(container.calls, (std::vector<std::string>{"update 3", "open 1", "cancel 3", "source 1 c:\\m.dgn 8 1",
                                                         "options 3"}));
    EXPECT_EQ(seen.actionResults, (std::vector<HRESULT>{S_OK, S_OK, S_OK, S_FALSE, S_OK, E_INVALIDARG}));
    EXPECT_EQ(container.refs, 1u);
    // No answer queued: cancelled after listing.
    EXPECT_EQ(OleUIEditLinks(&d), OLEUI_CANCEL);
    // The three calls refused at the start are not counted as shown.
    EXPECT_EQ(olelite::editLinksSeen().shown, 2u);
}

}  // namespace
