// Container objects on the OLE thread, through the host's requests and the
// window's commands, over the FakeShapes and FakeLink servers: insert
// (accepted, cancelled, linked, as icon), activation and verbs, drawing
// into metafiles and painting, adding from the clipboard, cut, copy, paste
// and paste special, freeing (through the record's references), and the
// host's accessors.
#include "object_thread_support.h"

#include "vennadok_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace oletest {
namespace {

using bramhold::ConObject;
using fakeserver::Server;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Most tests follow one pattern: arm the fake dialog, clipboard or server, send a host request
// through a bramholdClientStub function or a window command through post, then inspect the
// records, the fake server and the recorded traces and message boxes. What is armed has to be in
// place before the request or command that uses it.
class ContainerObjects : public ObjectThreadTest {
protected:
    // Inserts through the dialog answered with flags (and class, file).
    BramholdInsertBlock insert(DWORD flags, CLSID clsid = fakeserver::CLSID_FakeShapes, UINT result = OLEUI_OK,
                               RECT r = RECT{10, 20, 30, 40}) {
        // The answer is queued first because the request below runs the dialog and has its result
        // by the time it returns.
        olelite::queueInsertAnswer(olelite::InsertAnswer{result, flags, clsid, "c:\\shapes.src"});
        // The first four members start at 5, which differs from the 0, 1 and -1 that the tests
        // look for, so a member the request fails to write shows up as a wrong value.
        BramholdInsertBlock block{5, 5, 5, 5, r.left, r.top, r.right, r.bottom, nullptr};
        EXPECT_EQ(bramholdClientStub_insertObjectIntoDgn(&block), 0);
        return block;
    }
    // A failed insertion does not stop here, since EXPECT only records it; callers therefore check
    // the returned pointer for null before using it. They do not release it.
    ConObject* inserted(DWORD flags = IOF_SELECTCREATENEW) {
        const BramholdInsertBlock b = insert(flags);
        EXPECT_EQ(b.inserted, 1);
        return record(b.objectNumber);
    }
    // Walks the list from a null cursor, which each call moves on; a return of 1 means that n was
    // written. The result is in list order, so the tests also use it to check reordering.
    static std::vector<int32_t> numbers() {
        std::vector<int32_t> out;
        BramholdObjectCursor cursor{nullptr};
        int32_t n = 0;
        while (bramholdConObject_enumGetNextObjectNumber(&cursor, &n) == 1) out.push_back(n);
        return out;
    }
    // The test owns the reference from newOffer and gives it up after OleSetClipboard, which takes
    // one of its own. From then on the clipboard alone keeps the offer alive.
    static void offer(const fakeserver::Offer& o) {
        IDataObject* data = fakeserver::newOffer(o);
        OleSetClipboard(data);
        data->Release();
    }
    // Selects the record under (x, y) and runs a window command.
    void command(UINT id, POINT at = POINT{-1, -1}) {
        // The default point of (-1, -1) skips the click and leaves the selection as it was, which
        // suits commands such as paste that need no selected object.
        if (at.x >= 0) {
            // Mouse messages carry x in the low word and y in the high word: (15, 25) becomes 15 +
            // 25 * 65536 = 1638415.
            post(WM_LBUTTONDOWN, 0, LPARAM(uint32_t(at.x) | uint32_t(at.y) << 16));
            post(WM_LBUTTONUP, 0, LPARAM(uint32_t(at.x) | uint32_t(at.y) << 16));
        }
        post(WM_COMMAND, id, 0);
    }
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const auto& b : w32lite::messageBoxes()) out.push_back(b.second);
        return out;
    }
};

TEST(ContainerObjectNames, SubStoragesAreEightLowerCaseHexDigits) {
    EXPECT_EQ(bramhold::subStorageName(1), u"00000001");
    // Ten is the smallest number that tells hexadecimal from decimal and also shows the letter
    // case. The disk metafile test relies on the same name for its tenth object.
    EXPECT_EQ(bramhold::subStorageName(10), u"0000000a");
    EXPECT_EQ(bramhold::subStorageName(0x7fffffff), u"7fffffff");
}

TEST_F(ContainerObjects, InsertAcceptedGivesNumberFlagsRectangleAndAdvises) {
    // Forgets the calls made during set-up, so the search for zelWin32_getInternalData further
    // down sees only those made from here on.
    vennadokTest_clearCalls();
    const BramholdInsertBlock b = insert(IOF_SELECTCREATENEW);
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.result, 0);
    EXPECT_EQ(b.inserted, 1);
    EXPECT_EQ(b.objectNumber, 1);
    ConObject* r = record(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->aspect, int32_t(DVASPECT_CONTENT));
    EXPECT_EQ(bramholdConObject_getObjectFlags(r), bramhold::kObjectEmbedded);
    EXPECT_EQ(bramholdConObject_getLinkType(r), bramhold::kObjectEmbedded);
    // 2646 HIMETRIC is 100 pixels from the caller's corner.
    EXPECT_EQ(r->rect.left, 10);
    EXPECT_EQ(r->rect.top, 20);
    // 2646 HIMETRIC is 26.46 mm, or 100 pixels at 96 per inch (2646 * 96 / 2540). The width is
    // added to the left edge, 10 + 100 = 110, and the caller's right edge of 30 is not kept; the
    // bottom edge follows the same way from 20.
    EXPECT_EQ(r->rect.right, 110);
    EXPECT_EQ(r->rect.bottom, 120);
    Server* s = server(r);
    ASSERT_NE(s, nullptr);
    // The verb -2 is OLEIVERB_OPEN: an object created new is opened at once for the user to fill
    // in, whereas one made from a file is not activated.
    EXPECT_EQ(s->verbsDone(), std::vector<LONG>{-2});
    EXPECT_EQ(s->advises(), 1);
    // No document name is set in this test, so there is nothing to build a moniker from;
    // AStorageFileNameGivesTheDocumentNameAndMoniker covers the other case.
    EXPECT_FALSE(s->hasMoniker());
    // The creation counted once, the activation once.
    EXPECT_EQ(r->viewCount(), 2);
    EXPECT_EQ(bramholdConObject_getNextObjectNumber(), 2);
    // The sub-storage "00000001" in the working storage.
    IEnumSTATSTG* e = nullptr;
    ASSERT_EQ(bramhold::containerState().storage->EnumElements(0, nullptr, 0, &e), S_OK);
    STATSTG st{};
    ULONG got = 0;
    ASSERT_EQ(e->Next(1, &st, &got), S_OK);
    EXPECT_EQ(std::u16string(st.pwcsName), u"00000001");
    EXPECT_EQ(st.type, STGTY_STORAGE);
    // The enumerator allocates the element's name with the task allocator and leaves it to the
    // caller to free.
    CoTaskMemFree(st.pwcsName);
    e->Release();
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "bramholdConObject_insertObjectIntoDgn: ObjectId 1.\n"));
    EXPECT_TRUE(contains(t, "bramholdConObject_insertObjectIntoDgn: Forcing initial update, ObjectId 1.\n"));
    // The dialog's owner came from the host's window data.
    bool asked = false;
    // One matching call anywhere in the record is enough, so the test does not depend on how many
    // other host calls the insertion makes or in which order.
    for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
        const VennadokTestCall* c = vennadokTest_call(i);
        if (std::strcmp(c->function, "zelWin32_getInternalData") == 0 && c->words[1] == 110) asked = true;
    }
    EXPECT_TRUE(asked);
    const olelite::DialogSeen seen = olelite::insertDialogSeen();
    // The mask limits the comparison to these four flags, all of which must be set; the dialog may
    // be given others without failing the test.
    EXPECT_EQ(seen.flags & (IOF_SELECTCREATENEW | IOF_DISABLEDISPLAYASICON | IOF_HIDECHANGEICON | IOF_CREATELINKOBJECT),
              IOF_SELECTCREATENEW | IOF_DISABLEDISPLAYASICON | IOF_HIDECHANGEICON | IOF_CREATELINKOBJECT);
}

TEST_F(ContainerObjects, InsertChoicesGiveFlagsAspectAndActivation) {
    struct Case {
        DWORD flags;
        CLSID clsid;
        uint32_t objectFlags;
        int32_t aspect;
        size_t verbs;  // -2 done when created new
        // Creation counts 1 and activation adds 1, so the objects made from a file stay at 1 and
        // the one created new reaches 2.
        int32_t counter;
    };
    const Case cases[] = {
        {IOF_SELECTCREATEFROMFILE, fakeserver::CLSID_FakeShapes, bramhold::kObjectEmbedded, DVASPECT_CONTENT, 0, 1},
        {IOF_SELECTCREATEFROMFILE | IOF_CHECKLINK, fakeserver::CLSID_FakeLink, bramhold::kObjectLinked,
         DVASPECT_CONTENT, 0, 1},
        {IOF_SELECTCREATENEW | IOF_CHECKDISPLAYASICON, fakeserver::CLSID_FakeShapes, bramhold::kObjectEmbedded,
         DVASPECT_ICON, 1, 2},
    };
    // The objects of earlier cases stay in the list, so the expected number runs on through the
    // table: 1, 2, 3.
    int32_t number = 0;
    for (const Case& c : cases) {
        const BramholdInsertBlock b = insert(c.flags, c.clsid);
        ASSERT_EQ(b.inserted, 1) << c.flags;
        EXPECT_EQ(b.objectNumber, ++number);
        ConObject* r = record(b.objectNumber);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(bramholdConObject_getObjectFlags(r), c.objectFlags) << c.flags;
        EXPECT_EQ(r->aspect, c.aspect) << c.flags;
        EXPECT_EQ(r->viewCount(), c.counter) << c.flags;
        Server* s = server(r);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->verbsDone().size(), c.verbs);
        // Without activation the server knows only the names given at set-up. Activation replaces
        // them with the host's, as ActivationNamesTheHostAndCountsAChange shows.
        if (c.verbs == 0) {
            // Set up only: the container's names, "Untitled" without a file.
            EXPECT_EQ(s->hostApp(), u"CONTAIN");
            EXPECT_EQ(s->hostObject(), u"Untitled");
        }
    }
}

TEST_F(ContainerObjects, AStorageFileNameGivesTheDocumentNameAndMoniker) {
    // Set before the insertion, because the name and the moniker reach the server while the object
    // is being set up.
    bramhold::containerState().documentName = "c:\\plant.ole";
    ConObject* r = inserted(IOF_SELECTCREATEFROMFILE);
    // Cleared before the first ASSERT, which leaves the test on failure and would otherwise let
    // the name leak into later tests.
    bramhold::containerState().documentName.clear();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(server(r)->hostObject(), u"c:\\plant.ole");
    EXPECT_TRUE(server(r)->hasMoniker());
    EXPECT_NE(bramhold::containerState().documentMoniker, nullptr);
}

TEST_F(ContainerObjects, CancelledOrFailedInsertGivesTheNumberBack) {
    for (UINT answer : {UINT(OLEUI_CANCEL), UINT(OLEUI_ERR_STANDARDMIN)}) {
        const BramholdInsertBlock b = insert(IOF_SELECTCREATENEW, fakeserver::CLSID_FakeShapes, answer);
        EXPECT_EQ(b.status, 0);
        // Cancel and a dialog error look the same to the caller: status 0 for a request that was
        // carried out, result 1 and no object.
        EXPECT_EQ(b.result, 1);
        EXPECT_EQ(b.inserted, 0);
        EXPECT_EQ(b.objectNumber, -1);
        // Expecting 1 on both passes shows that the number taken for the first attempt was given
        // back and not skipped.
        EXPECT_EQ(bramholdConObject_getNextObjectNumber(), 1);
    }
    // A class nobody serves: the dialog's creation fails.
    const BramholdInsertBlock b = insert(IOF_SELECTCREATENEW, CLSID{1, 2, 3, {4}});
    EXPECT_EQ(b.objectNumber, -1);
    EXPECT_TRUE(contains(traces(), "bramholdConObject_insertObjectIntoDgn:  INVALID!  maybe from cancel?.\n"));
    EXPECT_EQ(bramholdConObject_countAllObjects(), 0);
    // After three failed attempts the first success still gets number 1.
    EXPECT_EQ(insert(IOF_SELECTCREATENEW).objectNumber, 1);
}

TEST_F(ContainerObjects, ActivationNamesTheHostAndCountsAChange) {
    vennadokTest_setDesignFile("/designs/plant.dgn");
    // Made from a file so that no verb has been done yet; the server's verb list then holds just
    // what the requests below cause.
    ConObject* r = inserted(IOF_SELECTCREATEFROMFILE);
    ASSERT_NE(r, nullptr);
    BramholdActivateBlock a{7, 1, 1};
    EXPECT_EQ(bramholdClientStub_activateObjectVerb(&a), 0);
    // The request leaves the status member alone: the 7 put in comes back, unlike in the insert
    // and draw requests, which overwrite theirs.
    EXPECT_EQ(a.status, 7);
    Server* s = server(r);
    EXPECT_EQ(s->verbsDone(), std::vector<LONG>{1});
    EXPECT_EQ(s->hostApp(), u"Tavromesquin");
    EXPECT_EQ(s->hostObject(), u"/designs/plant.dgn");
    EXPECT_EQ(olelite::isContained(reinterpret_cast<IUnknown*>(r->ole)), 1);
    // One for the creation and one for this activation. The request for the unknown number below
    // must leave it at 2.
    EXPECT_EQ(r->viewCount(), 2);
    // An unknown number does nothing.
    BramholdActivateBlock unknown{7, 99, 1};
    EXPECT_EQ(bramholdClientStub_activateObjectVerb(&unknown), 0);
    EXPECT_EQ(s->verbsDone().size(), 1u);
    // A failing verb is reported (code 8), not fatal.
    fakeserver::Behaviour failing;
    failing.doVerbResult = E_FAIL;
    // Changes the server that already exists; fakeserver::setBehaviour, used in other tests before
    // inserting, sets up servers still to be created.
    s->setBehaviour(failing);
    EXPECT_EQ(bramholdClientStub_activateObjectVerb(&a), 0);
    ASSERT_FALSE(boxes().empty());
    EXPECT_TRUE(contains(boxes().back(), "Error activating object")) << boxes().back();
    // The count goes from 2 to 3 although the verb failed, so a failed activation is still treated
    // as a possible change of the picture.
    EXPECT_EQ(r->viewCount(), 3);
}

TEST_F(ContainerObjects, StaticObjectsAreNotActivatedAndHaveNoVerbs) {
    offer(fakeserver::Offer{false, "line 0 0 10 10", "", true});
    command(206);
    ConObject* r = record(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(bramholdConObject_getObjectFlags(r), bramhold::kObjectStatic);
    // Taken before the request, to show that the refusal comes without counting a change.
    const int32_t before = r->viewCount();
    BramholdActivateBlock a{0, 1, 0};
    EXPECT_EQ(bramholdClientStub_activateObjectVerb(&a), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Can't activate static object"});
    EXPECT_EQ(r->viewCount(), before);
    auto verbs = std::make_unique<BramholdVerbsBlock>();
    verbs->objectNumber = 1;
    // Preset to 9 so that the 0 below must have been written by the request. Status 0 with no
    // verbs means a known object that has none; an unknown number gives status 1.
    verbs->verbCount = 9;
    EXPECT_EQ(bramholdClientStub_getVerbsFromObject(verbs.get()), 0);
    EXPECT_EQ(verbs->status, 0);
    EXPECT_EQ(verbs->verbCount, 0);
}

TEST_F(ContainerObjects, VerbsBlockListsContainerMenuVerbsCutToItsLimits) {
    fakeserver::Behaviour many;
    many.verbs.clear();
    // Sixty visible verbs exceed the fifty that the block holds, so the list has to be cut.
    for (int k = 0; k < 60; ++k) many.verbs.push_back({k, "Verb" + std::to_string(k), 0, OLEVERBATTRIB_ONCONTAINERMENU});
    // Placed second, so that without filtering it would turn up as entry 1 with verb 100.
    many.verbs.insert(many.verbs.begin() + 1, {100, "Hidden", 0, OLEVERBATTRIB_NEVERDIRTY});
    many.verbs[0].name = std::string(70, 'n');
    many.verbs[0].menuFlags = 8;
    many.userType = std::string(80, 't');
    fakeserver::setBehaviour(many);
    ASSERT_NE(inserted(IOF_SELECTCREATEFROMFILE), nullptr);
    auto block = std::make_unique<BramholdVerbsBlock>();
    // Fills the block with non-zero bytes so that a missing terminator or an unwritten member
    // cannot pass by luck. The object number is set afterwards because the fill overwrites it.
    std::memset(block.get(), 0x55, sizeof *block);
    block->objectNumber = 1;
    EXPECT_EQ(bramholdClientStub_getVerbsFromObject(block.get()), 0);
    EXPECT_EQ(block->status, 0);
    ASSERT_EQ(block->verbCount, 50);
    // The name of 70 characters is cut to 49, which leaves room for the terminator; the user type
    // of 80 is cut alike.
    EXPECT_EQ(std::string(block->verbs[0].name), std::string(49, 'n'));
    EXPECT_EQ(block->verbs[0].menuFlags, 8);
    EXPECT_EQ(block->verbs[0].attributes, int32_t(OLEVERBATTRIB_ONCONTAINERMENU));
    EXPECT_EQ(block->verbs[1].verb, 1);  // the hidden verb is left out
    // Verb0 to Verb49 fill the fifty entries, so the hidden verb did not use one up.
    EXPECT_EQ(std::string(block->verbs[49].name), "Verb49");
    EXPECT_EQ(std::string(block->userType), std::string(49, 't'));
    // Strings that OLE hands out come from the task allocator and belong to the caller. A count of
    // 0 shows that none was left behind, even with names shortened, hidden or past the limit.
    EXPECT_EQ(olelite::taskAllocatorBlocks(), 0u);
    // No object with that number.
    block->objectNumber = 2;
    EXPECT_EQ(bramholdClientStub_getVerbsFromObject(block.get()), 0);
    EXPECT_EQ(block->status, 1);
    // The block still held 50 from the request before, so the count has to be reset for an unknown
    // object too.
    EXPECT_EQ(block->verbCount, 0);
}

TEST_F(ContainerObjects, DrawGivesTheServersPictureInAMetafile) {
    const std::string script = "pen 0 1 0xff;line 0 0 50 50;brush 0x00ff00;rect 5 5 20 20;text 3 4 hello";
    fakeserver::Behaviour b;
    b.script = script;
    fakeserver::setBehaviour(b);
    ConObject* r = inserted(IOF_SELECTCREATEFROMFILE);
    ASSERT_NE(r, nullptr);
    BramholdDrawBlock draw{1, r, nullptr};
    EXPECT_EQ(bramholdClientStub_askObjectToDrawMetafile(&draw), 0);
    EXPECT_EQ(draw.status, 0);
    ASSERT_NE(draw.metafile, nullptr);
    // The record keeps the very handle that the host receives, not a copy of the metafile.
    EXPECT_EQ(r->metafile, draw.metafile);
    // The request's draw (the window's paints use 64000).
    bool asked = false;
    // The window's paints may have drawn the same server before or in between, so the test looks
    // for one matching call instead of checking the last one.
    for (const RECTL& bounds : server(r)->drawBounds())
        asked = asked || (bounds.left == 0 && bounds.top == 0 && bounds.right == 32000 && bounds.bottom == 32000);
    EXPECT_TRUE(asked);
    // The same records as the primitives drawn straight into a metafile.
    HDC dc = CreateMetaFileA(nullptr);
    fakeserver::drawScript(dc, script);
    HMETAFILE straight = CloseMetaFile(dc);
    // With a null buffer the function returns the size needed, which is used here and for the
    // second metafile to size the vectors.
    const UINT size = GetMetaFileBitsEx(static_cast<HMETAFILE>(draw.metafile), 0, nullptr);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> got(size), want(GetMetaFileBitsEx(straight, 0, nullptr));
    GetMetaFileBitsEx(static_cast<HMETAFILE>(draw.metafile), size, got.data());
    GetMetaFileBitsEx(straight, UINT(want.size()), want.data());
    // Compares whole metafiles byte by byte, so even one added record, such as a mapping mode
    // around the server's drawing, would fail here.
    EXPECT_EQ(got, want);
    DeleteMetaFile(straight);
    DeleteMetaFile(static_cast<HMETAFILE>(draw.metafile));
    EXPECT_TRUE(contains(traces(), "bramholdConObject_askObjectToDrawMetafile: image size is 2646 2646\n"));
    // An object that is not in the list is not asked.
    ConObject* stranger = bramhold::newRecord(RECT{0, 0, 1, 1}, 9);
    BramholdDrawBlock none{1, stranger, nullptr};
    EXPECT_EQ(bramholdClientStub_askObjectToDrawMetafile(&none), 0);
    EXPECT_EQ(none.metafile, nullptr);
    // This record was made by the test and never entered in the list, so the test drops its
    // reference itself.
    stranger->Release();
    // A failing draw is reported (code 5) and still gives a metafile.
    fakeserver::Behaviour failing = b;
    // VIEW_E_DRAW is 0x80040140, the value looked for in the message box text below.
    failing.drawResult = VIEW_E_DRAW;
    server(r)->setBehaviour(failing);
    BramholdDrawBlock again{1, r, nullptr};
    EXPECT_EQ(bramholdClientStub_askObjectToDrawMetafile(&again), 0);
    ASSERT_NE(again.metafile, nullptr);
    DeleteMetaFile(static_cast<HMETAFILE>(again.metafile));
    ASSERT_FALSE(boxes().empty());
    EXPECT_TRUE(contains(boxes().back(), "hresult=80040140")) << boxes().back();
}

TEST_F(ContainerObjects, DiskMetafilesAreWrittenWhenAsked) {
    bramholdUtil_getConfiguration("CreateWmfDiskFiles1");
    fakeserver::Behaviour b;
    b.script = "line 1 2 3 4;rect 0 0 100 100";
    fakeserver::setBehaviour(b);
    // Ten insertions are needed to reach number 10, whose sub-storage name ends in "0a"; lower
    // numbers would give the same file name in decimal and hexadecimal.
    for (int k = 0; k < 10; ++k) ASSERT_NE(inserted(IOF_SELECTCREATEFROMFILE), nullptr);
    BramholdDrawBlock draw{1, record(10), nullptr};
    EXPECT_EQ(bramholdClientStub_askObjectToDrawMetafile(&draw), 0);
    ASSERT_NE(draw.metafile, nullptr);
    DeleteMetaFile(static_cast<HMETAFILE>(draw.metafile));
    // "c:\~0a.wmf": the last two characters of "0000000a".
    EXPECT_GT(readFile(dir_.file("~0a.wmf")).size(), 18u);
    // The paint also writes the enhanced one, "c:\~0a.emf", described by
    // the application, which the translator reads (the line).
    InvalidateRect(bramhold::containerWindow(), nullptr, TRUE);
    // The paint happens on the other thread at a time the test cannot fix, so it polls for the
    // trace line for up to 500 * 10 ms, about five seconds, before going on.
    for (int k = 0; k < 500 && !contains(traces(), "update: Created metafile for 10\n"); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sync();
    }
    const std::string emf = readFile(dir_.file("~0a.emf"));
    // An enhanced metafile header takes 108 bytes, so a larger file holds records as well. Its
    // signature lies at offset 40, after the type, the size and two rectangles (4 + 4 + 16 + 16).
    ASSERT_GT(emf.size(), 108u);
    EXPECT_EQ(emf.substr(40, 4), " EMF");
    // The description is stored as UTF-16: twelve letters and a terminator make 13 * 2 = 26 bytes.
    // The length is passed because the string would otherwise end at its first zero byte.
    EXPECT_NE(emf.find(std::string("T\0a\0v\0r\0o\0m\0e\0s\0q\0u\0i\0n\0\0\0", 26)), std::string::npos);
    HENHMETAFILE picture =
        SetEnhMetaFileBits(UINT(emf.size()), reinterpret_cast<const BYTE*>(emf.data()));
    ZelElmdscr* chain = nullptr;
    EXPECT_EQ(wmfxlate_translateEnhanced(&chain, picture), 0);
    EXPECT_NE(chain, nullptr);
    // The translated chain belongs to the caller and is separate from the picture handle, which is
    // deleted on its own.
    zelElmdscr_freeAll(&chain);
    DeleteEnhMetaFile(picture);
}

TEST_F(ContainerObjects, ObjectMenuHoldsTheSelectedObjectsMenuVerbs) {
    HMENU menu = GetMenu(bramhold::containerWindow());
    ASSERT_NE(menu, nullptr);
    // The verb entries and the greying are worked out on this message, so it is posted again after
    // the selection and the clipboard change.
    post(WM_INITMENU, reinterpret_cast<WPARAM>(menu));
    // GetMenuState returns -1 for an entry that does not exist, which is different from one that
    // is present but greyed.
    EXPECT_EQ(GetMenuState(menu, 900, MF_BYCOMMAND), UINT(-1));  // no selection: no entries
    EXPECT_EQ(GetMenuState(menu, 206, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    ASSERT_NE(inserted(IOF_SELECTCREATEFROMFILE), nullptr);
    // The point (15, 25) lies inside the object, whose rectangle starts at (10, 20).
    post(WM_LBUTTONDOWN, 0, LPARAM(15 | 25 << 16));
    post(WM_LBUTTONUP, 0, LPARAM(15 | 25 << 16));
    offer(fakeserver::Offer{});
    post(WM_INITMENU, reinterpret_cast<WPARAM>(menu));
    EXPECT_NE(GetMenuState(menu, 900, MF_BYCOMMAND), UINT(-1));
    EXPECT_NE(GetMenuState(menu, 901, MF_BYCOMMAND), UINT(-1));
    EXPECT_EQ(GetMenuState(menu, 902, MF_BYCOMMAND), UINT(-1));  // not for the container's menu
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 2)), 2);
    EXPECT_EQ(GetMenuState(menu, 206, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The verb command activates the selected object.
    post(WM_COMMAND, 901);
    // Entry 901 stands for verb 901 - 900 = 1. The object came from a file, so no earlier verb is
    // in the list.
    EXPECT_EQ(server(record(1))->verbsDone(), std::vector<LONG>{1});
}

TEST_F(ContainerObjects, PaintWithTheWindowHiddenStillDrawsIntoAMetafile) {
    ASSERT_NE(inserted(IOF_SELECTCREATEFROMFILE), nullptr);
    ASSERT_NE(inserted(IOF_SELECTCREATEFROMFILE), nullptr);
    // Drops the traces of paints made during the insertions, so the lines found below belong to
    // the repaint asked for next.
    w32lite::clearDebugRecords();
    InvalidateRect(bramhold::containerWindow(), nullptr, TRUE);
    // The paint comes when the thread's queue runs empty.
    std::string t;
    // Waits for the line of object 2 only; the check for object 1 then also requires that it was
    // drawn by that time.
    for (int k = 0; k < 500 && !contains(t, "update: Created metafile for 2\n"); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sync();
        t = traces();
    }
    EXPECT_TRUE(contains(t, "update: Created metafile for 1\n")) << t;
    EXPECT_TRUE(contains(t, "update: Created metafile for 2\n")) << t;
}

TEST_F(ContainerObjects, AddFromTheClipboard) {
    struct Case {
        fakeserver::Offer offer;
        int32_t link;
        int32_t status;
        uint32_t flags;  // 0: no object made
    };
    const Case cases[] = {
        {fakeserver::Offer{}, 0, 0, bramhold::kObjectEmbedded},
        {fakeserver::Offer{false, "rect 0 0 5 5", "c:\\source.txt", true}, 1, 0, bramhold::kObjectLinked},
        // Only a picture: a static object.
        {fakeserver::Offer{false, "rect 0 0 5 5", "", true}, 0, 0, bramhold::kObjectStatic},
        // Nothing: the creation fails (reported, record freed).
        {fakeserver::Offer{false, "", "", false}, 0, 0, 0},
    };
    // In this request the caller chooses the number, so the cases use 21 to 24 and not the
    // container's own sequence.
    int32_t number = 20;
    for (const Case& c : cases) {
        offer(c.offer);
        w32lite::clearDebugRecords();
        BramholdAddBlock add{9, ++number, c.link};
        EXPECT_EQ(bramholdClientStub_addNewObjectToStorage(&add), 0);
        // The status is 0 even when no object could be made; that failure shows only in the
        // message box and the missing record. Status 1 is left for a clipboard that cannot be
        // read.
        EXPECT_EQ(add.status, c.status);
        ConObject* r = record(number);
        if (c.flags == 0) {
            EXPECT_EQ(r, nullptr);
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_TRUE(contains(boxes()[0], "Can't create object")) << boxes()[0];
            continue;
        }
        ASSERT_NE(r, nullptr) << number;
        EXPECT_EQ(bramholdConObject_getObjectFlags(r), c.flags);
        EXPECT_EQ(r->rect.right, 100);  // from the extent
        EXPECT_TRUE(boxes().empty());
    }
    // Number 24 is absent because its creation failed and the record did not stay in the list.
    EXPECT_EQ(numbers(), (std::vector<int32_t>{21, 22, 23}));
    EXPECT_TRUE(contains(traces(), "bramholdConObject_addNewObjectToStorage: NEXT Object number"));
    // An unreadable clipboard.
    olelite::setClipboardResult(CLIPBRD_E_CANT_OPEN);
    BramholdAddBlock add{9, 30, 0};
    EXPECT_EQ(bramholdClientStub_addNewObjectToStorage(&add), 0);
    EXPECT_EQ(add.status, 1);
    // The forced result is shared state of the fake clipboard, so it is put back before other
    // tests use it.
    olelite::setClipboardResult(S_OK);
}

TEST_F(ContainerObjects, CutKeepsTheObjectAliveThroughTheClipboardAndPasteMakesItAgain) {
    fakeserver::Behaviour b;
    b.script = "line 1 2 3 4";
    fakeserver::setBehaviour(b);
    ASSERT_NE(inserted(IOF_SELECTCREATEFROMFILE), nullptr);
    command(204, POINT{15, 25});
    EXPECT_EQ(bramholdConObject_countAllObjects(), 0);
    EXPECT_EQ(fakeserver::liveServers(), 1u);  // the clipboard holds the record
    command(206);
    // The pasted object gets a new number, 2, although the cut has emptied the list.
    ASSERT_EQ(numbers(), std::vector<int32_t>{2});
    ConObject* pasted = record(2);
    EXPECT_EQ(bramholdConObject_getObjectFlags(pasted), bramhold::kObjectEmbedded);
    EXPECT_EQ(server(pasted)->script(), "line 1 2 3 4");
    // The clipboard lets go: the cut record and its object go.
    olelite::resetClipboard();
    // The one server left is that of the pasted object, which does not depend on the clipboard any
    // more.
    EXPECT_EQ(fakeserver::liveServers(), 1u);
}

TEST_F(ContainerObjects, CopyIsARecordOutsideTheListOverACopyOfTheSubStorage) {
    ConObject* r = inserted(IOF_SELECTCREATEFROMFILE);
    ASSERT_NE(r, nullptr);
    // Only the difference matters, since the clipboard may have been set before this command.
    const size_t sets = olelite::clipboardSetCount();
    command(205, POINT{15, 25});
    EXPECT_EQ(olelite::clipboardSetCount(), sets + 1);
    EXPECT_EQ(numbers(), std::vector<int32_t>{1});
    // Freed while the copy holds the same object: the object stays.
    BramholdDeleteBlock del{5, r, r};
    EXPECT_EQ(bramholdClientStub_deleteObjectFromStorage(&del), 0);
    EXPECT_EQ(del.status, 0);
    // The successor member went in as r, so null must have been written: the only object in the
    // list has none after it.
    EXPECT_EQ(del.successor, nullptr);
    EXPECT_EQ(bramholdConObject_countAllObjects(), 0);
    // The copied record on the clipboard refers to the same object, so freeing the listed record
    // does not end its server.
    EXPECT_EQ(fakeserver::liveServers(), 1u);
    command(206);
    EXPECT_EQ(numbers(), std::vector<int32_t>{2});
    olelite::resetClipboard();
    EXPECT_EQ(fakeserver::liveServers(), 1u);
}

TEST_F(ContainerObjects, PasteOfAPictureMakesAStaticObject) {
    offer(fakeserver::Offer{false, "rect 0 0 5 5", "", true});
    EXPECT_TRUE(bramhold::clipboardCanCreate());
    command(206);
    ASSERT_NE(record(1), nullptr);
    EXPECT_EQ(bramholdConObject_getObjectFlags(record(1)), bramhold::kObjectStatic);
    // Nothing to paste: no object, no number taken.
    offer(fakeserver::Offer{false, "", "", false});
    EXPECT_FALSE(bramhold::clipboardCanCreate());
    command(206);
    EXPECT_EQ(bramholdConObject_countAllObjects(), 1);
    // The first paste took number 1 and the refused one took none, so 2 is still the next.
    EXPECT_EQ(bramholdConObject_getNextObjectNumber(), 2);
}

TEST_F(ContainerObjects, PasteSpecialEntriesMakeEmbeddedLinkedOrStaticObjects) {
    struct Case {
        // The members are the dialog's result, the chosen entry, whether to link, and whether to
        // show an icon. Entry 0 gives an embedded or linked object depending on the link member;
        // entry 1 gives a static one.
        olelite::PasteAnswer answer;
        uint32_t flags;
        int32_t aspect;
    };
    const Case cases[] = {
        {{OLEUI_OK, 0, false, false}, bramhold::kObjectEmbedded, DVASPECT_CONTENT},
        {{OLEUI_OK, 0, true, false}, bramhold::kObjectLinked, DVASPECT_CONTENT},
        {{OLEUI_OK, 1, false, false}, bramhold::kObjectStatic, DVASPECT_CONTENT},
        {{OLEUI_OK, 0, false, true}, bramhold::kObjectEmbedded, DVASPECT_ICON},
    };
    // One offer serves all the cases, as pasting does not use up the clipboard; only the dialog's
    // answer decides what is made.
    offer(fakeserver::Offer{true, "rect 0 0 5 5", "c:\\linked.txt", true});
    int32_t number = 0;
    for (const Case& c : cases) {
        olelite::queuePasteAnswer(c.answer);
        command(207);
        ConObject* r = record(++number);
        ASSERT_NE(r, nullptr) << number;
        EXPECT_EQ(bramholdConObject_getObjectFlags(r), c.flags) << number;
        EXPECT_EQ(r->aspect, c.aspect) << number;
    }
    const olelite::DialogSeen seen = olelite::pasteDialogSeen();
    EXPECT_EQ(seen.entries, 4);
    // The dialog is told to disable the icon choice, yet an answer that reports it is honoured, as
    // the last case shows.
    EXPECT_NE(seen.flags & PSF_DISABLEDISPLAYASICON, 0u);
    // Cancelled: nothing.
    olelite::queuePasteAnswer({OLEUI_CANCEL, 0, false, false});
    command(207);
    EXPECT_EQ(bramholdConObject_countAllObjects(), 4);
}

TEST_F(ContainerObjects, AccessorsWalkTheListAndRefuseUnknownObjects) {
    for (int k = 0; k < 3; ++k) ASSERT_NE(inserted(IOF_SELECTCREATEFROMFILE), nullptr);
    EXPECT_EQ(bramholdConObject_countAllObjects(), 3);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(bramholdConObject_enumGetNextObjectNumber(nullptr, nullptr), 0);
    // The address of a plain int stands in for an unknown record. The accessors have to compare it
    // with the list before reading or writing through it, which is why the int must still be 0
    // afterwards.
    int stranger = 0;
    BramholdObjectCursor unknown{&stranger};
    int32_t n = -5;
    EXPECT_EQ(bramholdConObject_enumGetNextObjectNumber(&unknown, &n), 0);
    // The number keeps its -5 when the walk fails, so callers must test the return value and not
    // the number.
    EXPECT_EQ(n, -5);
    EXPECT_EQ(bramholdConObject_getObjectFlags(&stranger), 0u);
    EXPECT_EQ(bramholdConObject_replaceObjectFlags(&stranger, 3), nullptr);
    EXPECT_EQ(stranger, 0);
    ConObject* second = record(2);
    // Success is reported by returning the record itself, and the new value replaces all the flags
    // instead of being added to them.
    EXPECT_EQ(bramholdConObject_replaceObjectFlags(second, 0x9), second);
    EXPECT_EQ(bramholdConObject_getObjectFlags(second), 0x9u);
    // Deleting walks the list by successors; an unknown record does nothing.
    BramholdDeleteBlock del{5, &stranger, nullptr};
    EXPECT_EQ(bramholdClientStub_deleteObjectFromStorage(&del), 0);
    EXPECT_EQ(del.successor, nullptr);
    EXPECT_EQ(bramholdConObject_countAllObjects(), 3);
    del.object = record(1);
    EXPECT_EQ(bramholdClientStub_deleteObjectFromStorage(&del), 0);
    // The successor lets the host go on with its walk after the record it stood on has been
    // deleted.
    EXPECT_EQ(del.successor, second);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 3}));
    // Send to front and back reorder the walk.
    command(203, POINT{15, 25});
    // All the objects were inserted at the same corner, so (15, 25) hits both that remain. Command
    // 203 turns 2, 3 into 3, 2, and command 200 at the same point then removes 3.
    EXPECT_EQ(numbers(), (std::vector<int32_t>{3, 2}));
    command(200, POINT{15, 25});
    EXPECT_EQ(numbers(), std::vector<int32_t>{2});
}

TEST_F(ContainerObjects, PollingTranslatesAChangedPictureWhileTheHostWalksTheList) {
    ConObject* r = inserted(IOF_SELECTCREATEFROMFILE);
    ASSERT_NE(r, nullptr);
    // The insertion has already counted a change, so the count is put back first; otherwise a
    // value above 0 would not prove that the new script was noticed.
    r->changeViewCount(false);
    server(r)->setScript("line 0 0 9 9");  // tells the record's sinks
    EXPECT_GT(r->viewCount(), 0);
    // No graphic group yet: the counter is reset, nothing drawn.
    EXPECT_EQ(bramholdIPC_processReqestsFromOle(), 0);
    // The change is taken as handled even though it could not be drawn, and the poll still
    // returned 0; only the trace tells that the group was missing.
    EXPECT_EQ(r->viewCount(), 0);
    EXPECT_TRUE(contains(traces(), "can't find GG for object 1."));
}

}  // namespace
}  // namespace oletest
