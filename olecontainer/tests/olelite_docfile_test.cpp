// olelite's storage files: what it writes is read by python3-olefile (an
// independent reader of compound files), what libgsf's gsf tool makes it
// opens, a damaged "Contain" in such a file is repaired, and the sharing
// lock, the file checks and a failing commit.
#include "bramhold.h"
#include "bramhold_settings.h"
#include "bramhold_container_object.h"
#include "bramhold_storage_contain.h"
#include "host_fixture.h"
#include "ole_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace oletest {
namespace {

// STGM_CREATE replaces an element that already exists under the name, so putStream can write the
// same stream twice and leave just the later bytes.
constexpr DWORD kMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;

class Docfile : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        w32lite::recordDebugOutput(true);
        // The settings are shared by the whole process. TearDown puts the defaults back so that
        // this log level does not reach other tests.
        bramholdUtil_getConfiguration("DebugLogLevelffffffff");
        w32lite::clearDebugRecords();
    }
    void TearDown() override {
        // Each storage and stream a test opens must be released before it ends, also the ones
        // opened only to look at the result.
        EXPECT_EQ(olelite::liveStorageObjects(), 0u);
        bramhold::settings() = bramhold::BramholdSettings{};
        HostFixture::TearDown();
    }
    std::u16string path(const std::string& name) { return olelite::wide(dir_.file(name)); }
    // An ASSERT in this helper leaves the helper only. The test records the failure and goes on
    // with its next line.
    static void putStream(IStorage* s, const char* name, const std::string& bytes) {
        IStream* stream = nullptr;
        ASSERT_EQ(s->CreateStream(olelite::wide(name).c_str(), kMode, 0, 0, &stream), S_OK);
        ULONG written = 0;
        ASSERT_EQ(stream->Write(bytes.data(), ULONG(bytes.size()), &written), S_OK);
        stream->Release();
    }
    static std::string getStream(IStorage* s, const char* name) {
        IStream* stream = nullptr;
        if (FAILED(s->OpenStream(olelite::wide(name).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &stream))) {
            return "<none>";
        }
        std::string out(1 << 20, '\0');
        ULONG read = 0;
        stream->Read(out.data(), ULONG(out.size()), &read);
        stream->Release();
        out.resize(read);
        return out;
    }
    // Every stream of the file by python3-olefile: "path size first-bytes".
    std::string olefileListing(const std::string& file) {
        // Storages follow the streams as "storage path class". Just the first eight bytes are
        // printed, in hex, so a stream is checked by its length and its beginning.
        const ProgramResult r = runProgram(
            {"/usr/bin/python3", "-c",
             "import olefile,sys\n"
             "o=olefile.OleFileIO(sys.argv[1])\n"
             "print('root', o.root.clsid)\n"
             "for e in o.listdir(streams=True, storages=False):\n"
             "  d=o.openstream(e).read()\n"
             "  print('/'.join(e), len(d), d[:8].hex())\n"
             "for e in o.listdir(streams=False, storages=True):\n"
             "  print('storage', '/'.join(e), o.getclsid(e))\n",
             file},
            {}, dir_.path());
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // The command runs in the scratch directory. Quoting is left to the caller, since the text
    // goes to the shell as it stands.
    ProgramResult shell(const std::string& command) { return runProgram({"/bin/sh", "-c", command}, {}, dir_.path()); }

    ScratchDir dir_;
};

// In the listing this appears in its usual text form, 00020906-0000-0000-C000-000000000046.
const CLSID kClass{0x00020906, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

TEST_F(Docfile, WhatItWritesOlefileReads) {
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(path("a.ole").c_str(), kMode, 0, &root), S_OK);
    EXPECT_EQ(StgIsStorageFile(path("a.ole").c_str()), S_OK);  // written at once
    for (int n = 1; n <= 3; ++n) {
        IStorage* sub = nullptr;
        ASSERT_EQ(root->CreateStorage(bramhold::subStorageName(n).c_str(), kMode, 0, 0, &sub), S_OK);
        // Length and letter both depend on n, so swapped or mixed streams show up: n = 1 gives
        // 5000 times 'b' (hex 62), n = 2 gives 10000 times 'c'. All of them are above the 4096
        // bytes below which a compound file keeps a stream in its mini stream.
        putStream(sub, "data", std::string(size_t(5000 * n), char('a' + n)));
        // One sub-storage alone gets a class, so the listing also shows that the class stays with
        // the right one.
        if (n == 2) sub->SetClass(kClass);
        sub->Release();
    }
    const std::vector<bramhold::ContainRecord> records{{1, {0, 0, 10, 10}}, {2, {}}, {3, {}}};
    ASSERT_EQ(bramhold::writeContainStream(root, bramhold::ContainHeader{bramhold::kContainMarker, 4, {}}, records), S_OK);
    EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
    const std::string listing = olefileListing(dir_.file("a.ole"));
    // "Contain" takes 24 bytes of header and 2120 for each record: 24 + 3 * 2120 = 6384. Its first
    // eight bytes are the marker and then the next number, 4, with the low byte first.
    for (const char* line : {"00000001/data 5000 6262626262626262\n", "00000002/data 10000 6363636363636363\n",
                             "00000003/data 15000 6464646464646464\n", "Contain 6384 0953670804000000\n",
                             "storage 00000002 00020906-0000-0000-C000-000000000046\n"}) {
        EXPECT_NE(listing.find(line), std::string::npos) << line << listing;
    }
    // Opened again: the same tree.
    ASSERT_EQ(StgOpenStorage(path("a.ole").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &root),
              S_OK);
    IStorage* sub = nullptr;
    ASSERT_EQ(root->OpenStorage(bramhold::subStorageName(2).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0,
                                &sub),
              S_OK);
    EXPECT_EQ(getStream(sub, "data"), std::string(10000, 'c'));
    CLSID c{};
    EXPECT_EQ(ReadClassStg(sub, &c), S_OK);
    EXPECT_TRUE(IsEqualGUID(c, kClass));
    sub->Release();
    // The reader finds "Contain" in the root storage, beside the numbered sub-storages, and hands
    // the records back in the order they were written.
    const bramhold::ContainContents contents = bramhold::readContainStream(root);
    EXPECT_EQ(contents.result, 0);
    EXPECT_EQ(contents.records.size(), 3u);
    EXPECT_EQ(contents.records[0].rect.right, 10);
    root->Release();
}

TEST_F(Docfile, OpensWhatGsfMakesAndRepairsADamagedContain) {
    // Sub-storages 00000001, 00000002, 00000005 and a "Contain" with a wrong
    // marker, put together by libgsf's gsf tool.
    const std::string tree = dir_.file("tree");
    for (const char* n : {"00000001", "00000002", "00000005"}) {
        std::filesystem::create_directories(tree + "/" + n);
        writeFile(tree + "/" + n + "/s", n);
    }
    // The size is wrong as well as the marker: a header, four records and seven bytes over make 24
    // + 8480 + 7 = 8511, while the file has three sub-storages.
    writeFile(tree + "/Contain", std::string(24 + 2120 * 4 + 7, '\x11'));
    const ProgramResult made =
        shell("cd '" + tree + "' && /usr/bin/gsf createole ../g.ole 00000001 00000002 00000005 Contain");
    ASSERT_EQ(made.status, 0) << made.err;
    IStorage* root = nullptr;
    ASSERT_EQ(StgOpenStorage(path("g.ole").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &root),
              S_OK);
    IStorage* sub = nullptr;
    ASSERT_EQ(root->OpenStorage(bramhold::subStorageName(5).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0,
                                &sub),
              S_OK);
    EXPECT_EQ(getStream(sub, "s"), "00000005");
    sub->Release();
    bramhold::ContainContents c = bramhold::readContainStream(root);
    // The records are rebuilt from the sub-storages present, not from the damaged bytes. The gap
    // after 2 is kept, the next number is one past the highest (5 + 1 = 6), and a rebuilt record
    // gets a rectangle whose right edge is 100.
    EXPECT_TRUE(c.repaired);
    EXPECT_EQ(c.header.nextNumber, 6u);
    ASSERT_EQ(c.records.size(), 3u);
    EXPECT_EQ(c.records[2].number, 5);
    EXPECT_EQ(c.records[2].rect.right, 100);
    // Saved, the file holds a valid "Contain" of three records.
    ASSERT_EQ(bramhold::writeContainStream(root, c.header, c.records), S_OK);
    // There is no Commit before this, so the listing below also shows that releasing the root
    // brings the changes into the file.
    root->Release();
    EXPECT_NE(olefileListing(dir_.file("g.ole")).find("Contain 6384 0953670806000000\n"), std::string::npos);
}

TEST_F(Docfile, FilesThatAreNoStorageFiles) {
    writeFile(dir_.file("text.txt"), "plain text, not a compound file\n");
    // The signature and then nothing that holds together.
    writeFile(dir_.file("cut.ole"), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\xFF'));
    struct Case {
        const char* name;
        HRESULT isStorage;
        HRESULT open;
    };
    // StgIsStorageFile judges by the signature, so "cut.ole" passes it and fails only when opened.
    // For a text file the check answers S_FALSE, which is a success code, so the results are
    // compared exactly.
    const Case cases[] = {
        {"missing.ole", STG_E_FILENOTFOUND, STG_E_FILENOTFOUND},
        {"text.txt", S_FALSE, STG_E_FILEALREADYEXISTS},
        {"cut.ole", S_OK, STG_E_READFAULT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StgIsStorageFile(path(c.name).c_str()), c.isStorage) << c.name;
        // The pointer starts as a value that is not null, so the check after the call proves that
        // a failed open clears it.
        IStorage* root = reinterpret_cast<IStorage*>(1);
        EXPECT_EQ(StgOpenStorage(path(c.name).c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &root),
                  c.open)
            << c.name;
        EXPECT_EQ(root, nullptr) << c.name;
    }
    // A half of a real file.
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(path("whole.ole").c_str(), kMode, 0, &root), S_OK);
    putStream(root, "big", std::string(100000, 'q'));
    root->Release();
    const std::string whole = readFile(dir_.file("whole.ole"));
    writeFile(dir_.file("half.ole"), whole.substr(0, whole.size() / 2));
    const HRESULT hr =
        StgOpenStorage(path("half.ole").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &root);
    // Which error comes depends on what the cut took away, so any failure is accepted.
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    // Without STGM_CREATE an existing file is kept.
    EXPECT_EQ(StgCreateDocfile(path("whole.ole").c_str(), STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root),
              STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(readFile(dir_.file("whole.ole")), whole);
}

TEST_F(Docfile, AnExclusiveHolderKeepsOthersOutAlsoAfterACommit) {
    IStorage* first = nullptr;
    ASSERT_EQ(StgCreateDocfile(path("x.ole").c_str(), kMode, 0, &first), S_OK);
    IStorage* second = nullptr;
    const DWORD open = STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
    EXPECT_EQ(StgOpenStorage(path("x.ole").c_str(), nullptr, open, nullptr, 0, &second), STG_E_SHAREVIOLATION);
    putStream(first, "s", "1");
    ASSERT_EQ(first->Commit(STGC_DEFAULT), S_OK);  // a new file under the name
    // The commit puts a new file in the old one's place, so a lock held on the old file alone
    // would no longer keep anyone out. The holder must have the new file locked as well.
    EXPECT_EQ(StgOpenStorage(path("x.ole").c_str(), nullptr, open, nullptr, 0, &second), STG_E_SHAREVIOLATION);
    first->Release();
    ASSERT_EQ(StgOpenStorage(path("x.ole").c_str(), nullptr, open, nullptr, 0, &second), S_OK);
    EXPECT_EQ(getStream(second, "s"), "1");
    second->Release();
    // No temporary file is left beside it.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) files += e.path().extension() == ".ole" ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

TEST_F(Docfile, AFailedCommitLeavesTheFileAsItWas) {
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(path("c.ole").c_str(), kMode, 0, &root), S_OK);
    putStream(root, "s", "old");
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    const std::string before = readFile(dir_.file("c.ole"));
    // This changes the open tree. The file still holds "old" until a commit succeeds.
    putStream(root, "s", "new");
    // The failure is set for one commit. The next one goes through.
    olelite::failNextDocfileCommit(STG_E_MEDIUMFULL);
    EXPECT_EQ(root->Commit(STGC_DEFAULT), STG_E_MEDIUMFULL);
    EXPECT_EQ(readFile(dir_.file("c.ole")), before);
    // The failed commit has not thrown the change away: the stream is not written again before the
    // retry, and "new" is what the reopened file holds.
    EXPECT_EQ(root->Commit(STGC_OVERWRITE), S_OK);  // the retry
    root->Release();
    ASSERT_EQ(StgOpenStorage(path("c.ole").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, nullptr, 0, &root), S_OK);
    EXPECT_EQ(getStream(root, "s"), "new");
    root->Release();
}

}  // namespace
}  // namespace oletest
