// The working storage's byte array (UseILockBytes): its ILockBytes methods,
// the flush to "C:\ole.ole", a docfile on it read back (and by
// python3-olefile from the flushed file), and the commit that is tried once
// more when the medium is full.
#include "bramhold.h"
#include "bramhold_settings.h"
#include "bramhold_storage_contain.h"
#include "bramhold_storage_lockbytes.h"
#include "host_fixture.h"
#include "ole_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace oletest {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test starts with an empty trace buffer and must have released its roots, streams and
// storages by the end. The scratch directory is a member, so the c-directory it sets lasts until
// after TearDown.
class LockBytes : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        w32lite::recordDebugOutput(true);
        bramholdUtil_getConfiguration("DebugLogLevelffffffff");
        // Emptied after the configuration is read, so that traces() holds only what the test body
        // causes.
        w32lite::clearDebugRecords();
    }
    void TearDown() override {
        EXPECT_EQ(olelite::liveStorageObjects(), 0u);
        // The settings are shared by the whole process; without this the trace level set in SetUp
        // would carry over into the next test.
        bramhold::settings() = bramhold::BramholdSettings{};
        HostFixture::TearDown();
    }
    std::string traces() { return w32lite::debugOutputText(); }
    ScratchDir dir_;
};

TEST_F(LockBytes, ReadWriteSizeAndTheRestOfItsMethods) {
    // The argument is the largest size the array may take: 8 is accepted below, 65 is refused.
    bramhold::ByteArray a(64);
    // The odd start value shows that a read of nothing still writes its count.
    ULONG n = 99;
    char buffer[16] = {};
    EXPECT_EQ(a.ReadAt(0, buffer, 4, &n), S_OK);  // starts empty
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(a.SetSize(8), S_OK);
    // Writes and reads copy only what lies inside the size.
    EXPECT_EQ(a.WriteAt(6, "abcd", 4, &n), S_OK);
    // Only offsets 6 and 7 lie inside the 8 bytes, so "ab" is stored and "cd" dropped. The short
    // write still returns S_OK and does not grow the array.
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(a.ReadAt(5, buffer, 10, &n), S_OK);
    EXPECT_EQ(n, 3u);
    // Offsets 5 to 7 are a zero byte, then the "ab" written above. The explicit length keeps the
    // string from ending at the leading zero.
    EXPECT_EQ(std::string(buffer, 3), std::string("\0ab", 3));
    // An offset past the end is no error: S_OK with a count of 0.
    EXPECT_EQ(a.ReadAt(100, buffer, 10, &n), S_OK);
    EXPECT_EQ(n, 0u);
    w32lite::clearDebugRecords();
    EXPECT_EQ(a.SetSize(8), S_OK);
    EXPECT_TRUE(contains(traces(), "iLockBytes_setSize: sizes are the same...optimized to nothing\n")) << traces();
    // A resize that fails keeps the buffer.
    EXPECT_EQ(a.SetSize(65), STG_E_MEDIUMFULL);
    EXPECT_EQ(a.bytes().size(), 8u);
    EXPECT_EQ(a.bytes()[6], 'a');
    STATSTG stat{};
    // A value that is not null, to show that Stat clears the name itself. With STATFLAG_DEFAULT a
    // caller would otherwise take the pointer for a string it has to free.
    stat.pwcsName = reinterpret_cast<LPOLESTR>(1);
    ASSERT_EQ(a.Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.pwcsName, nullptr);
    EXPECT_EQ(stat.type, STGTY_LOCKBYTES);
    EXPECT_EQ(stat.cbSize, 8u);
    EXPECT_EQ(stat.grfMode, 0u);
    EXPECT_EQ(a.LockRegion(0, 1, 0), E_NOTIMPL);
    EXPECT_EQ(a.UnlockRegion(0, 1, 0), E_NOTIMPL);
    void* p = nullptr;
    EXPECT_EQ(a.QueryInterface(IID_ILockBytes, &p), S_OK);
    EXPECT_EQ(p, static_cast<ILockBytes*>(&a));
    EXPECT_EQ(a.QueryInterface(IID_IStorage, &p), E_NOINTERFACE);
    // The array lives on the stack, so a Release that deleted it at zero would be fatal. The
    // second call shows that the count also stays at 0 instead of wrapping round.
    EXPECT_EQ(a.Release(), 0u);
    EXPECT_EQ(a.Release(), 0u);  // counts, frees nothing
    EXPECT_EQ(a.bytes().size(), 8u);
    // Every method traces with its own class.
    EXPECT_TRUE(contains(traces(), "iLockBytes_stat:\n"));
}

TEST_F(LockBytes, ADocfileOnItIsFlushedToOleOleAndReadBack) {
    bramhold::ByteArray a;
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(&a, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root), S_OK);
    // Next number 7 and one record, number 3, with the rectangle 1, 2, 3, 4; both are looked for
    // again after the reopening.
    ASSERT_EQ(bramhold::writeContainStream(root, bramhold::ContainHeader{bramhold::kContainMarker, 7, {}},
                                           {{3, {1, 2, 3, 4}}}),
              S_OK);
    ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    root->Release();
    // The docfile held the array by reference and gave it up with the root's last release.
    EXPECT_EQ(a.references(), 0u);
    ASSERT_EQ(a.Flush(), S_OK);
    const std::string flushed = readFile(dir_.file("ole.ole"));
    // Built from iterators, since a compound file is full of zero bytes.
    EXPECT_EQ(flushed, std::string(a.bytes().begin(), a.bytes().end()));
    const ProgramResult r = runProgram({"/usr/bin/python3", "-c",
                                        "import olefile,sys\n"
                                        "d=olefile.OleFileIO(sys.argv[1]).openstream('Contain').read()\n"
                                        "print(len(d), d[:8].hex())\n",
                                        dir_.file("ole.ole")},
                                       {}, dir_.path());
    // 2144 is the 24-byte header plus one record of 2120 bytes. The first eight bytes are the
    // marker and then the next number 7, low byte first.
    EXPECT_EQ(r.out, "2144 0953670807000000\n") << r.err;
    // Opened from the byte array's contents.
    ASSERT_EQ(StgOpenStorageOnILockBytes(&a, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &root), S_OK);
    const bramhold::ContainContents c = bramhold::readContainStream(root);
    root->Release();
    EXPECT_EQ(c.header.nextNumber, 7u);
    ASSERT_EQ(c.records.size(), 1u);
    EXPECT_EQ(c.records[0].rect.bottom, 4);
    // Not a compound file.
    bramhold::ByteArray other;
    // 600 bytes is more than a compound file's 512-byte header, but no docfile was ever written
    // into them.
    other.SetSize(600);
    EXPECT_EQ(StgOpenStorageOnILockBytes(&other, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &root),
              STG_E_FILEALREADYEXISTS);
    // A c-directory that cannot be used: the file cannot be made.
    ::setenv("BRAMHOLD_C_DIR", dir_.file("no/such/dir").c_str(), 1);
    EXPECT_EQ(a.Flush(), static_cast<HRESULT>(0x80030006));
    ::setenv("BRAMHOLD_C_DIR", dir_.path().c_str(), 1);
    EXPECT_TRUE(contains(traces(), "iLockBytes_flush: Can't open file.\n"));
}

TEST_F(LockBytes, ACommitOnAFullMediumIsTriedOnceMoreWithOverwrite) {
    IStorage* root = nullptr;
    ASSERT_EQ(StgCreateDocfile(olelite::wide(dir_.file("c.ole")).c_str(),
                               STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root),
              S_OK);
    // Only the next commit fails, so the second attempt goes through: the result is S_OK and no
    // box appears.
    olelite::failNextDocfileCommit(STG_E_MEDIUMFULL);
    EXPECT_EQ(bramhold::commitWorkingStorage(root), S_OK);
    EXPECT_TRUE(contains(traces(), "commit: medium full, trying again with STGC_OVERWRITE\n")) << traces();
    EXPECT_TRUE(w32lite::messageBoxes().empty());
    root->Release();
    // A byte array that cannot grow: both fail, and the box says so.
    bramhold::ByteArray small(0);
    // With a limit of 0 not even an empty docfile fits, so the creation itself fails and there is
    // no root to release.
    ASSERT_EQ(StgCreateDocfileOnILockBytes(&small, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root),
              STG_E_MEDIUMFULL);
    // 4096 bytes hold the empty docfile but not the 10000-byte stream added below.
    bramhold::ByteArray a(4096);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(&a, STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &root), S_OK);
    IStream* s = nullptr;
    ASSERT_EQ(root->CreateStream(olelite::wide("big").c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0,
                                 0, &s),
              S_OK);
    const std::string big(10000, 'b');
    s->Write(big.data(), ULONG(big.size()), nullptr);
    s->Release();
    // A copy, so that it can be compared with the array after both commit attempts.
    const std::vector<uint8_t> before = a.bytes();
    EXPECT_EQ(bramhold::commitWorkingStorage(root), STG_E_MEDIUMFULL);
    // Neither the first attempt nor the one with overwrite may leave a half-written docfile
    // behind.
    EXPECT_EQ(a.bytes(), before);
    ASSERT_EQ(w32lite::messageBoxes().size(), 1u);
    EXPECT_EQ(w32lite::messageBoxes()[0].second, "Could not save the changes to the storage.");
    root->DestroyElement(olelite::wide("big").c_str());
    root->Release();  // fits again: written at the last release
}

}  // namespace
}  // namespace oletest
