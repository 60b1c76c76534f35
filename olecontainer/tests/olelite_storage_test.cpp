// Storages in memory: trees of storages and streams, their listing,
// copying, destroying open elements, and the STG_E_* answers of bad calls.
#include "olelite.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Works on storages through the IStorage and IStream interfaces, with small helpers that make a
// root, write or read a whole stream and list a storage. The helpers release the streams and
// enumerators they open, because elements are opened exclusively and a forgotten handle would
// block a later open. kCreate replaces an element of the same name, while kOpen has no STGM_CREATE
// and is used for elements that should already be there. The roots are unnamed and belong to the
// test that asked for them.
constexpr DWORD kCreate = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kOpen = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

IStorage* newRoot() {
    IStorage* root = nullptr;
    EXPECT_EQ(StgCreateDocfile(nullptr, STGM_DELETEONRELEASE | kCreate, 0, &root), S_OK);
    return root;
}

// An existing stream of that name is replaced, so a shorter text leaves no tail of the older one.
// A failing ASSERT leaves only this helper, and the calling test goes on.
void writeStream(IStorage* s, const char16_t* name, const std::string& bytes) {
    IStream* stream = nullptr;
    ASSERT_EQ(s->CreateStream(name, kCreate, 0, 0, &stream), S_OK);
    ULONG n = 0;
    EXPECT_EQ(stream->Write(bytes.data(), ULONG(bytes.size()), &n), S_OK);
    EXPECT_EQ(n, bytes.size());
    stream->Release();
}

std::string readStream(IStorage* s, const char16_t* name) {
    IStream* stream = nullptr;
    if (s->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream) != S_OK) return "<none>";
    std::string out(64, 0);
    ULONG n = 0;
    stream->Read(out.data(), ULONG(out.size()), &n);
    out.resize(n);
    stream->Release();
    return out;
}

// name -> (type, size) of a storage's elements, names freed as they come.
std::map<std::u16string, std::pair<DWORD, uint64_t>> listing(IStorage* s) {
    std::map<std::u16string, std::pair<DWORD, uint64_t>> out;
    IEnumSTATSTG* e = nullptr;
    EXPECT_EQ(s->EnumElements(0, nullptr, 0, &e), S_OK);
    STATSTG stat;
    ULONG got = 0;
    // Next stops answering S_OK when the elements run out, which ends the loop.
    while (e->Next(1, &stat, &got) == S_OK && got == 1) {
        out[stat.pwcsName] = {stat.type, stat.cbSize};
        // The name was allocated for the caller. The map key has copied it by now, so it can be
        // freed.
        CoTaskMemFree(stat.pwcsName);
    }
    e->Release();
    return out;
}

TEST(MemoryStorage, TreesOfStoragesAndStreams) {
    // The counts are compared with these starting values and not with zero, so objects held
    // elsewhere in the process do not disturb the check.
    const size_t objects = olelite::liveStorageObjects(), blocks = olelite::taskAllocatorBlocks();
    IStorage* root = newRoot();
    IStorage* sub = nullptr;
    ASSERT_EQ(root->CreateStorage(u"0000000a", kCreate, 0, 0, &sub), S_OK);
    writeStream(sub, u"Shapes", "rect 0 0 1 1");
    // The octal escape ends at the P, so the name is the character 3 followed by PICT, five
    // characters in all.
    writeStream(root, u"\3PICT", "pict");
    sub->SetClass(IID_IOleObject);
    // The only handle is released before the storage is opened again below, so its stream and
    // class must be kept by the tree and not by the handle.
    sub->Release();

    const auto top = listing(root);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top.at(u"0000000a").first, STGTY_STORAGE);
    EXPECT_EQ(top.at(u"\3PICT"), std::make_pair(STGTY_STREAM, uint64_t(4)));

    ASSERT_EQ(root->OpenStorage(u"0000000a", nullptr, kOpen, nullptr, 0, &sub), S_OK);
    EXPECT_EQ(readStream(sub, u"Shapes"), "rect 0 0 1 1");
    CLSID c{};
    EXPECT_EQ(ReadClassStg(sub, &c), S_OK);
    EXPECT_EQ(c, IID_IOleObject);

    // Seeking and overwriting inside a stream.
    IStream* stream = nullptr;
    ASSERT_EQ(sub->OpenStream(u"Shapes", nullptr, kOpen, 0, &stream), S_OK);
    uint64_t at = 0;
    // The stream holds 12 bytes, so one back from the end is 11. Writing one byte there moves the
    // position to 12, and going back 20 from 12 would give -8, which is refused. SetSize(4) then
    // leaves "rect", cutting off the 9 just written.
    EXPECT_EQ(stream->Seek(-1, STREAM_SEEK_END, &at), S_OK);
    EXPECT_EQ(at, 11u);
    EXPECT_EQ(stream->Write("9", 1, nullptr), S_OK);
    EXPECT_EQ(stream->Seek(-20, STREAM_SEEK_CUR, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->SetSize(4), S_OK);
    stream->Release();
    EXPECT_EQ(readStream(sub, u"Shapes"), "rect");
    sub->Release();
    root->Release();
    EXPECT_EQ(olelite::liveStorageObjects(), objects);
    EXPECT_EQ(olelite::taskAllocatorBlocks(), blocks);
}

TEST(MemoryStorage, BadCallsGetTheirCodes) {
    IStorage* root = newRoot();
    IStorage* a = nullptr;
    IStorage* out = nullptr;
    IStream* s = nullptr;
    ASSERT_EQ(root->CreateStorage(u"a", kCreate, 0, 0, &a), S_OK);
    writeStream(root, u"s", "x");
    struct Case {
        const char* what;
        HRESULT got, want;
    };
    // The calls run in the listed order while the array is being filled, before any result is
    // compared. Storage a is still open through its first handle, which is what makes "replace
    // open" and "open twice" fail. The 32-character name is 26 letters and 6 digits, one more than
    // the 31 that a name may have.
    const Case cases[] = {
        {"create existing", root->CreateStorage(u"a", STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &out),
         STG_E_FILEALREADYEXISTS},
        {"replace open", root->CreateStorage(u"a", kCreate, 0, 0, &out), STG_E_ACCESSDENIED},
        {"open twice", root->OpenStorage(u"a", nullptr, kOpen, nullptr, 0, &out), STG_E_ACCESSDENIED},
        {"open missing", root->OpenStorage(u"b", nullptr, kOpen, nullptr, 0, &out), STG_E_FILENOTFOUND},
        {"stream as storage", root->OpenStorage(u"s", nullptr, kOpen, nullptr, 0, &out), STG_E_FILENOTFOUND},
        {"not exclusive", root->CreateStorage(u"c", STGM_CREATE | STGM_READWRITE, 0, 0, &out), STG_E_INVALIDFLAG},
        {"32 characters", root->CreateStream(u"abcdefghijklmnopqrstuvwxyz012345", kCreate, 0, 0, &s),
         STG_E_INVALIDNAME},
        {"backslash", root->CreateStream(u"a\\b", kCreate, 0, 0, &s), STG_E_INVALIDNAME},
        {"empty name", root->CreateStream(u"", kCreate, 0, 0, &s), STG_E_INVALIDNAME},
        {"null name", root->CreateStream(nullptr, kCreate, 0, 0, &s), STG_E_INVALIDPOINTER},
        {"destroy missing", root->DestroyElement(u"zz"), STG_E_FILENOTFOUND},
        {"rename onto", root->RenameElement(u"s", u"a"), STG_E_FILEALREADYEXISTS},
        {"transacted named docfile", StgCreateDocfile(u"plan.ole", kCreate | STGM_TRANSACTED, 0, &out),
         STG_E_INVALIDFUNCTION},
        {"read-only docfile", StgCreateDocfile(nullptr, STGM_READ, 0, &out), STG_E_INVALIDFLAG},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // All the failing calls share out and s, so one that left a pointer behind would be seen here.
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(s, nullptr);

    // A read-only stream refuses writes; a read-only storage refuses
    // writable children.
    ASSERT_EQ(root->OpenStream(u"s", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s), S_OK);
    // The right to write belongs to the handle's mode: the same stream was written earlier through
    // a writable one.
    EXPECT_EQ(s->Write("y", 1, nullptr), STG_E_ACCESSDENIED);
    s->Release();
    // a has to be closed first, since a second exclusive open is denied.
    a->Release();
    ASSERT_EQ(root->OpenStorage(u"a", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &a), S_OK);
    EXPECT_EQ(a->CreateStream(u"t", kCreate, 0, 0, &s), STG_E_ACCESSDENIED);
    a->Release();
    root->Release();
}

TEST(MemoryStorage, DestroyingAnOpenElementRevertsIt) {
    IStorage* root = newRoot();
    IStorage* sub = nullptr;
    ASSERT_EQ(root->CreateStorage(u"00000001", kCreate, 0, 0, &sub), S_OK);
    writeStream(sub, u"Shapes", "x");
    // Destroying succeeds although sub is still open. The handle stays a valid object that must be
    // released, but its calls answer STG_E_REVERTED from now on.
    EXPECT_EQ(root->DestroyElement(u"00000001"), S_OK);
    IStream* s = nullptr;
    EXPECT_EQ(sub->OpenStream(u"Shapes", nullptr, kOpen, 0, &s), STG_E_REVERTED);
    STATSTG stat;
    // STATFLAG_NONAME asks for no name, so there would be nothing to free.
    EXPECT_EQ(sub->Stat(&stat, STATFLAG_NONAME), STG_E_REVERTED);
    sub->Release();
    EXPECT_TRUE(listing(root).empty());
    IStorage* again = nullptr;
    // Without STGM_CREATE an element left under this name would give STG_E_FILEALREADYEXISTS, so
    // S_OK proves that the name is free.
    EXPECT_EQ(root->CreateStorage(u"00000001", STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &again), S_OK);
    again->Release();
    root->Release();
}

TEST(MemoryStorage, CopyToIsDeepAndStandsAlone) {
    IStorage* root = newRoot();
    IStorage* sub = nullptr;
    ASSERT_EQ(root->CreateStorage(u"00000002", kCreate, 0, 0, &sub), S_OK);
    writeStream(sub, u"Shapes", "original");
    IStorage* inner = nullptr;
    ASSERT_EQ(sub->CreateStorage(u"inner", kCreate, 0, 0, &inner), S_OK);
    writeStream(inner, u"deep", "d");
    inner->Release();
    sub->SetClass(IID_IDataObject);

    IStorage* copy = newRoot();
    EXPECT_EQ(sub->CopyTo(0, nullptr, nullptr, copy), S_OK);
    // Changing the source after the copy shows whether the two share stream data; the copy must
    // still read "original".
    writeStream(sub, u"Shapes", "changed");
    EXPECT_EQ(readStream(copy, u"Shapes"), "original");
    ASSERT_EQ(copy->OpenStorage(u"inner", nullptr, kOpen, nullptr, 0, &inner), S_OK);
    EXPECT_EQ(readStream(inner, u"deep"), "d");
    inner->Release();
    CLSID c{};
    ReadClassStg(copy, &c);
    EXPECT_EQ(c, IID_IDataObject);

    // Into its own child: the copy is of the tree as it was, and ends.
    ASSERT_EQ(sub->OpenStorage(u"inner", nullptr, kOpen, nullptr, 0, &inner), S_OK);
    // The target already holds deep and receives Shapes and inner from sub, which makes three:
    // copying adds to what is there. If the walk followed the live tree, it would meet the
    // elements it had just added and go on without end.
    EXPECT_EQ(sub->CopyTo(0, nullptr, nullptr, inner), S_OK);
    EXPECT_EQ(listing(inner).size(), 3u);  // deep, Shapes, inner
    inner->Release();
    EXPECT_EQ(sub->CopyTo(0, nullptr, nullptr, nullptr), STG_E_INVALIDPOINTER);
    copy->Release();
    sub->Release();
    root->Release();
}

}  // namespace
