// The stream "Contain" of a storage file: the fixed little-endian layout of
// header and records, writing and reading it in a root storage, records
// that are left out, and the repair of a damaged stream from the
// sub-storage names.
#include "bramhold.h"
#include "bramhold_storage_contain.h"
#include "ole_test_support.h"
#include "bramhold_settings.h"
#include "host_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace oletest {
namespace {

// Checks the "Contain" stream at the level of bytes, in a root storage that lives only for the
// test. The fixture builds streams by hand with made and puts them in the root, or lets the
// library write them and fetches the raw bytes with contain. Results are judged by the returned
// contents, by the recorded debug output and by the message boxes shown. Both records gather until
// they are cleared, so tests that read more than once clear them in between.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Holds an empty root storage for each test, with helpers to fill it and to look at what the
// library left in it.
class ContainStream : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        w32lite::recordDebugOutput(true);
        bramholdUtil_getConfiguration("DebugLogLevelffffffff");
        // Drops what the setup itself has recorded, so a test sees its own traces only.
        w32lite::clearDebugRecords();
        ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_DELETEONRELEASE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                   0, &root_),
                  S_OK);
    }
    void TearDown() override {
        // The root has to go before the count below, which expects no storage object to be left
        // alive.
        if (root_ != nullptr) root_->Release();
        EXPECT_EQ(olelite::liveStorageObjects(), 0u);
        // The settings are global; the defaults are put back so that this test's configuration
        // does not reach the next one.
        bramhold::settings() = bramhold::BramholdSettings{};
        HostFixture::TearDown();
    }
    // Makes an empty sub-storage and closes it at once: the repair tests need only its name in the
    // root.
    void addStorage(const char* name) {
        IStorage* s = nullptr;
        ASSERT_EQ(root_->CreateStorage(olelite::wide(name).c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                       0, 0, &s),
                  S_OK);
        s->Release();
    }
    // STGM_CREATE replaces a stream already there, so a test can put one stream after another in
    // the same root.
    void putContain(const std::vector<uint8_t>& bytes) {
        IStream* s = nullptr;
        ASSERT_EQ(root_->CreateStream(olelite::wide("Contain").c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE,
                                      0, 0, &s),
                  S_OK);
        ULONG written = 0;
        ASSERT_EQ(s->Write(bytes.data(), ULONG(bytes.size()), &written), S_OK);
        s->Release();
    }
    // Returns the raw bytes, or an empty vector if the stream cannot be opened. The buffer of
    // 65536 bytes is far above the largest stream made here, 24 + 5 * 2120 = 10624 bytes; the
    // result is cut to what was read.
    std::vector<uint8_t> contain() {
        IStream* s = nullptr;
        if (FAILED(root_->OpenStream(olelite::wide("Contain").c_str(), nullptr, STGM_SHARE_EXCLUSIVE | STGM_READ, 0, &s))) {
            return {};
        }
        std::vector<uint8_t> out(1 << 16);
        ULONG read = 0;
        s->Read(out.data(), ULONG(out.size()), &read);
        s->Release();
        out.resize(read);
        return out;
    }
    // Writes a value low byte first, growing the vector if it is too short: 0x08675309 becomes 09
    // 53 67 08.
    static void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
        if (b.size() < at + 4) b.resize(at + 4);
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    // A "Contain" stream made here byte by byte: the header (window 10, 20,
    // 30, 40), then records of (number, rectangle), every other byte the
    // filler.
    static std::vector<uint8_t> made(uint32_t marker, uint32_t next, const std::vector<std::pair<uint32_t, RECT>>& records,
                                     uint8_t filler = 0) {
        // The header takes 24 bytes and each record 2120, so record 2 (counting from 0) starts at
        // 24 + 2 * 2120 = 4264.
        std::vector<uint8_t> b(24 + 2120 * records.size(), filler);
        put32(b, 0, marker);
        put32(b, 4, next);
        for (int i = 0; i < 4; ++i) put32(b, 8 + 4 * size_t(i), uint32_t(10 * (i + 1)));
        for (size_t r = 0; r < records.size(); ++r) {
            const size_t at = 24 + 2120 * r;
            put32(b, at, records[r].first);
            const RECT& x = records[r].second;
            // The rectangle starts 12 bytes into the record, after the number and eight bytes left
            // as filler. Negative coordinates go through uint32_t as two's complement: -5 is
            // stored as FB FF FF FF.
            put32(b, at + 12, uint32_t(x.left));
            put32(b, at + 16, uint32_t(x.top));
            put32(b, at + 20, uint32_t(x.right));
            put32(b, at + 24, uint32_t(x.bottom));
        }
        return b;
    }
    static std::vector<int32_t> numbers(const bramhold::ContainContents& c) {
        std::vector<int32_t> out;
        for (const auto& r : c.records) out.push_back(r.number);
        return out;
    }
    std::string traces() { return w32lite::debugOutputText(); }
    // Counts the boxes by their quoted text, so boxes with another message do not add to the
    // result.
    size_t boxesOfCode3() {
        size_t n = 0;
        for (const auto& b : w32lite::messageBoxes()) n += contains(b.second, "\"Invalid or corrupt file\"") ? 1 : 0;
        return n;
    }

    ScratchDir dir_;
    // Owned by the fixture: opened in SetUp, released in TearDown, and only lent to the functions
    // under test.
    IStorage* root_ = nullptr;
};

TEST_F(ContainStream, ThreeObjectsAreWrittenInTheFixedLayout) {
    const bramhold::ContainHeader header{bramhold::kContainMarker, 4, RECT{10, 20, 30, 40}};
    const std::vector<bramhold::ContainRecord> records{
        {1, RECT{0, 0, 100, 100}}, {2, RECT{-5, 6, 70, 80}}, {3, RECT{1, 2, 3, 4}}};
    ASSERT_EQ(bramhold::writeContainStream(root_, header, records), S_OK);
    const std::vector<uint8_t> bytes = contain();
    // The whole stream is compared, with a filler of 0, so the writer must also zero each byte
    // that is not one of the known fields.
    EXPECT_EQ(bytes, made(0x08675309, 4, {{1, RECT{0, 0, 100, 100}}, {2, RECT{-5, 6, 70, 80}}, {3, RECT{1, 2, 3, 4}}}));
    ASSERT_EQ(bytes.size(), 24u + 3 * 2120u);
    // The marker and the next number are spelled out as bytes, so the check does not lean on
    // put32.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0x09, 0x53, 0x67, 0x08, 4, 0, 0, 0}));
    // Read back: numbers, rectangles and the header.
    const bramhold::ContainContents c = bramhold::readContainStream(root_);
    EXPECT_EQ(c.result, 0);
    EXPECT_FALSE(c.repaired);
    EXPECT_EQ(c.header.nextNumber, 4u);
    EXPECT_EQ(c.header.window.right, 30);
    ASSERT_EQ(c.records.size(), 3u);
    // The second record is the one with a negative coordinate, which must come back with its sign.
    EXPECT_EQ(c.records[1].number, 2);
    EXPECT_EQ(std::vector<LONG>({c.records[1].rect.left, c.records[1].rect.top, c.records[1].rect.right,
                                 c.records[1].rect.bottom}),
              (std::vector<LONG>{-5, 6, 70, 80}));
    // A repaired container's marker is never written.
    ASSERT_EQ(bramhold::writeContainStream(root_, bramhold::ContainHeader{bramhold::kRepairedMarker, 2, {}}, {}), S_OK);
    const std::vector<uint8_t> again = contain();
    // Only the header is left: writing no records over a stream of 6384 bytes must also shorten it
    // to 24.
    ASSERT_EQ(again.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(again.begin(), again.begin() + 8),
              (std::vector<uint8_t>{0x09, 0x53, 0x67, 0x08, 2, 0, 0, 0}));
    EXPECT_EQ(boxesOfCode3(), 0u);
}

TEST_F(ContainStream, RecordsThatCannotLoadAreLeftOut) {
    // One damaged or odd stream, with the numbers that must load from it, the next number and a
    // piece of the expected trace.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int32_t> loaded;
        uint32_t next;
        const char* trace;
    };
    std::vector<uint8_t> trailing = made(0x08675309, 9, {{1, {}}, {2, {}}});
    // The 17 bytes come after two whole records, so they are too few for a third and must not
    // disturb the two before them.
    trailing.resize(trailing.size() + 17, 0xEE);
    // In these cases the marker is right, so a bad record costs only itself and must not start a
    // repair. The number 0x80000001 does not fit a positive int32_t, which is why it is refused,
    // and the filler 0xAB shows that the unused bytes have no say in the result.
    const Case cases[] = {
        {"stored next number 0", made(0x08675309, 0, {{1, {}}}), {1}, 1, ""},
        {"bytes after the last whole record", trailing, {1, 2}, 9, "17 bytes after the last whole object record ignored"},
        {"duplicate numbers keep the first", made(0x08675309, 9, {{3, {1, 1, 1, 1}}, {4, {}}, {3, {2, 2, 2, 2}}}), {3, 4},
         9, "Skipping object 3. Duplicate number."},
        {"a number over 0x7FFFFFFF", made(0x08675309, 9, {{0x80000001u, {}}, {5, {}}}), {5}, 9,
         "Skipping object 0x80000001. Bad number."},
        {"fields not read back are ignored", made(0x08675309, 9, {{7, {1, 2, 3, 4}}}, 0xAB), {7}, 9, ""},
    };
    for (const Case& c : cases) {
        // Without this a trace from an earlier case could satisfy the check of a later one.
        w32lite::clearDebugRecords();
        putContain(c.bytes);
        const bramhold::ContainContents got = bramhold::readContainStream(root_);
        EXPECT_EQ(got.result, 0) << c.what;
        EXPECT_FALSE(got.repaired) << c.what;
        EXPECT_EQ(numbers(got), c.loaded) << c.what;
        EXPECT_EQ(got.header.nextNumber, c.next) << c.what;
        EXPECT_TRUE(contains(traces(), c.trace)) << c.what << "\n" << traces();
    }
    // The kept duplicate is the first, with its rectangle.
    putContain(made(0x08675309, 9, {{3, {1, 1, 1, 1}}, {3, {2, 2, 2, 2}}}));
    // at throws if no record came back, so an empty result fails the test instead of reading past
    // the end.
    EXPECT_EQ(bramhold::readContainStream(root_).records.at(0).rect.left, 1);
    // The same filter over bytes.
    const std::vector<uint8_t> b = made(0x08675309, 9, {{3, {}}, {3, {}}, {0xFFFFFFFFu, {}}, {6, {}}});
    // The decoder takes the records without the header, hence the 24. Taking off 5 more bytes
    // leaves the fourth record with 2115 of its 2120 bytes, so number 6 is lost. The second 3 is a
    // duplicate and 0xFFFFFFFF is out of range, which leaves one record.
    const auto records = bramhold::decodeContainRecords(b.data() + 24, b.size() - 24 - 5);
    ASSERT_EQ(records.size(), 1u);  // the last record is cut
    EXPECT_EQ(records[0].number, 3);
    EXPECT_EQ(boxesOfCode3(), 0u);
}

TEST_F(ContainStream, AMissingStreamIsReported) {
    // The root is still empty here. A missing stream gives result 1 and a box, while the damaged
    // streams in the tests below give result 0 after a repair.
    const bramhold::ContainContents c = bramhold::readContainStream(root_);
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(boxesOfCode3(), 1u);
}

TEST_F(ContainStream, AWrongMarkerIsRepairedFromTheSubStorageNames) {
    // The gap between 2 and 5 shows that the repair takes the numbers from the names and does not
    // count them up.
    for (const char* name : {"00000001", "00000002", "00000005"}) addStorage(name);
    // Five old records, more than the repair writes: none of them survives.
    putContain(made(0x12345678, 3, {{11, {}}, {12, {}}, {13, {}}, {14, {}}, {15, {}}}));
    bramhold::ContainContents c = bramhold::readContainStream(root_);
    EXPECT_EQ(c.result, 0);
    EXPECT_TRUE(c.repaired);
    EXPECT_EQ(boxesOfCode3(), 1u);
    EXPECT_EQ(c.header.marker, bramhold::kRepairedMarker);
    // One above the highest number found, 5.
    EXPECT_EQ(c.header.nextNumber, 6u);
    EXPECT_EQ(numbers(c), (std::vector<int32_t>{1, 2, 5}));
    for (const auto& r : c.records) {
        // Names carry no rectangles, so each repaired record gets the same default one.
        EXPECT_EQ(std::vector<LONG>({r.rect.left, r.rect.top, r.rect.right, r.rect.bottom}),
                  (std::vector<LONG>{0, 0, 100, 100}));
    }
    // The stream ends after the rewritten records.
    EXPECT_EQ(contain().size(), 24u + 3 * 2120u);
    const std::string t = traces();
    // The name that is not 8 characters long is "Contain" itself, as the three sub-storages all
    // have eight.
    for (const char* line : {"bramholdConFile_attemptFileRepair: current structure:\n",
                             "bramholdConFile_attemptFileRepair: Rewriting object ID 0x5\n",
                             "bramholdConFile_attemptFileRepair: Name is not 8 characters, skipping.\n",
                             "bramholdConFile_attemptFileRepair: using object ID 0x6\n"}) {
        EXPECT_TRUE(contains(t, line)) << line << t;
    }
    // Integral size: no "not integral" trace with the header's 24 bytes.
    EXPECT_FALSE(contains(t, "not integral")) << t;

    // Saved again, the file opens without a repair.
    ASSERT_EQ(bramhold::writeContainStream(root_, c.header, c.records), S_OK);
    // Clears the box of the first read as well, so the count of 0 below speaks for the second read
    // alone.
    w32lite::clearDebugRecords();
    c = bramhold::readContainStream(root_);
    EXPECT_FALSE(c.repaired);
    EXPECT_EQ(boxesOfCode3(), 0u);
    EXPECT_EQ(numbers(c), (std::vector<int32_t>{1, 2, 5}));
}

TEST_F(ContainStream, RepairCountsTheElementsAndSkipsNamesThatAreNoNumbers) {
    // Each name but the first fails in its own way: no hexadecimal digits, a number above
    // 0x7FFFFFFF, and a wrong length. With "Contain" the root has five elements.
    for (const char* name : {"00000001", "zzzzzzzz", "ffffffff", "abc"}) addStorage(name);
    // Three bytes cannot hold the 24-byte header, so the repair has to work without any stored
    // field.
    putContain({1, 2, 3});  // a short header
    const bramhold::ContainContents c = bramhold::readContainStream(root_);
    EXPECT_EQ(c.result, 0);
    EXPECT_TRUE(c.repaired);
    EXPECT_EQ(numbers(c), std::vector<int32_t>{1});
    // Five elements, the highest number 1: the count.
    EXPECT_EQ(c.header.nextNumber, 5u);
    const std::string t = traces();
    EXPECT_TRUE(contains(t, "bramholdConFile_attemptFileRepair: DocInfo is too small.\n")) << t;
    EXPECT_TRUE(contains(t, "bramholdConFile_attemptFileRepair: Name 'zzzzzzzz' is not an object number, skipping.\n"))
        << t;
    EXPECT_TRUE(contains(t, "bramholdConFile_attemptFileRepair: Name 'ffffffff' is not an object number, skipping.\n"))
        << t;
    EXPECT_TRUE(contains(t, "bramholdConFile_attemptFileRepair: using counter 0x5\n")) << t;
}

TEST_F(ContainStream, ANonIntegralSizeIsTracedByTheRepair) {
    addStorage("00000003");
    // The marker 1 is wrong, which starts the repair; the record itself is well formed.
    std::vector<uint8_t> b = made(0x1, 1, {{3, {}}});
    // The size becomes 24 + 2120 + 100 = 2244, the last figure in the trace expected below.
    b.resize(b.size() + 100);
    putContain(b);
    const bramhold::ContainContents c = bramhold::readContainStream(root_);
    EXPECT_TRUE(c.repaired);
    EXPECT_EQ(numbers(c), std::vector<int32_t>{3});
    EXPECT_TRUE(contains(traces(), "bramholdConFile_attemptFileRepair: DocInfo is not integral DocInfo. 24 2120 (0 2244)\n"))
        << traces();
    // The 100 loose bytes are gone, so the repaired stream is a header and one whole record.
    EXPECT_EQ(contain().size(), 24u + 2120u);
}

}  // namespace
}  // namespace oletest
