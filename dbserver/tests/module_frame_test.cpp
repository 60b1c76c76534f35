// The three module builds loaded the host's way: the profile, the debug
// traces, the error answer and DS_GetErrorInformation, DS_OpenDatabase's
// answers, requests before a database is open, cursor numbers, inline texts
// without their NUL, and a module without its message file.
#include "db_module_fixture.h"

#include <filesystem>

namespace dbtest {
namespace {

using namespace dbreq;

// Each test sends a service number and a length in a record, then checks the status, the reply
// length and the fields that come back in that same record. The module keeps its open database,
// debug level and last error from one request to the next, so the order of the sends within a test
// matters. Errors take two forms: -100 with a number and a text, or 0x8000 with an empty reply.
class DbFrame : public DbModuleTest {};

// Gives two lower-case digits for each byte with single spaces between, so a failed comparison
// prints the bytes. The bytes fb 71 become "fb 71", and n = 0 gives an empty string.
std::string hex(const uint8_t* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
        if (i + 1 < n) s += ' ';
    }
    return s;
}

TEST_P(DbFrame, ProfileNamesTheBuild) {
    DbRecord rec;
    // The fill is not zero, so the empty texts and zero bytes expected below must really have been
    // written by the module.
    std::memset(rec.bytes.data() + kProfile, 0xEE, kProfileSize);
    send(rec, DS_DatabaseProfile, 7);
    EXPECT_EQ(rec.status(), 0);
    EXPECT_EQ(rec.replyLength(), 752u);
    EXPECT_EQ(rec.text(24), "Xbase");
    EXPECT_EQ(rec.text(24 + 32), GetParam().loader);
    EXPECT_EQ(rec.text(24 + 64), "");
    // These 12 bytes end the reply: 764 + 12 = 776 = 24 + 752.
    EXPECT_EQ(hex(rec.bytes.data() + 764, 12), "fb 71 81 0f 01 00 00 00 0a 00 00 00");
    EXPECT_EQ(hex(rec.bytes.data() + 24 + 100, 16), "01 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00");
    const char* names[16] = {"CHARACTER", "", "REAL", "DOUBLE", "INTEGER", "SMALLINT", "", "DECIMAL",
                             "DATE", "", "TIMESTAMP", "", "", "", "", ""};
    for (int i = 0; i < 16; ++i) {
        // Each of the 16 entries is a 4-byte flag and a name, 36 bytes in all. The table ends at
        // 116 + 16 * 36 = 692, where the zero bytes checked next begin.
        const size_t at = 24 + 116 + 36 * size_t(i);
        EXPECT_EQ(rec.i32(at), names[i][0] != '\0' ? 1 : 0) << i;
        EXPECT_EQ(rec.text(at + 4), names[i]) << i;
    }
    EXPECT_EQ(hex(rec.bytes.data() + 24 + 692, 28), hex(std::array<uint8_t, 28>{}.data(), 28));
    EXPECT_EQ(rec.i32(24 + 720), 1);
    EXPECT_EQ(rec.i32(24 + 724), 1);
    EXPECT_EQ(rec.text(24 + 728), ".fmt");
}

TEST_P(DbFrame, RequestTracesNameEveryServiceButTerminate) {
    DbRecord rec;
    rec.r.setI32(kNumber, 4);
    send(rec, DS_DebugMode);
    ASSERT_EQ(rec.status(), 0);
    // Drops the calls recorded so far, so that call 0 below is the trace of the first request
    // after this.
    vennadokTest_clearCalls();
    DbRecord a, b, c;
    send(a, DS_GetErrorInformation, 1234);
    send(b, 99, 5);
    EXPECT_EQ(b.status(), 0);
    // Tracing is still on here. The list below has two texts for three requests, which shows that
    // this service sends none.
    send(c, DS_Terminate, 9);
    EXPECT_EQ(callBackTexts(kCbMessage),
              (std::vector<std::string>{"External Server Processing Request: DS_GetErrorInformation, Length :1234\n",
                                        "External Server Processing Request: unknown database service, Length :5\n"}));
    const VennadokTestCall* first = vennadokTest_call(0);
    EXPECT_EQ(first->words[0], 11);
    EXPECT_EQ(first->words[1], 22);
    EXPECT_EQ(getI32(first->before + kCbLength), 516);
    EXPECT_EQ(getI32(first->before + kCbLevel), 4);
}

TEST_P(DbFrame, OpenDatabaseTraceWithBit2DropsOnlyASeparator) {
    DbRecord rec;
    // With 2 in place of 4, an opened database is traced but the requests are not, hence exactly
    // two messages below.
    rec.r.setI32(kNumber, 2);
    send(rec, DS_DebugMode);
    const std::string xbase = catalogAt("xbase"), plain = catalogAt("plain");
    // One name ends in a separator and the other does not. Cutting the last character without
    // looking at it would turn "plain" into "plai".
    openDatabase(xbase + "/");
    openDatabase(plain);
    const std::vector<std::string> traces = callBackTexts(kCbMessage);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0], "EXTSERVER: Opened Database: " + xbase + "\n");
    EXPECT_EQ(traces[1], "EXTSERVER: Opened Database: " + plain + "\n");
    // The name went to the host with code 3 and length 128.
    EXPECT_EQ(callBackTexts(kCbDatabase), (std::vector<std::string>{"db", "db"}));
}

TEST_P(DbFrame, OpenDatabaseFailsWithoutAHostAnswer) {
    struct Case {
        int32_t hostStatus;
        std::string answer;
    };
    // Either fault alone must fail the open: a bad host status with a usable path, or a good
    // status with an empty path.
    for (const Case& c : {Case{1, "/data/"}, Case{0, ""}}) {
        DbRecord rec;
        rec.setText(kName, "db");
        vennadokTest_scriptAnswer("dlmSystem_callZelFunction", c.hostStatus, kCbDbName, c.answer.c_str(),
                                  c.answer.size() + 1);
        send(rec, DS_OpenDatabase);
        EXPECT_EQ(rec.status(), 0x8000) << c.answer;
        EXPECT_EQ(rec.replyLength(), 0u);
        // A second request proves that the failed open left no half-open database behind.
        DbRecord next;
        send(next, DS_DescribeDatabase);
        EXPECT_EQ(next.status(), -100) << "no database is open";
    }
}

TEST_P(DbFrame, ErrorsFreeTheOwnedBlockOfTheirServicesAndClearTheReply) {
    openDatabase(catalogAt("data") + "/");
    struct Case {
        int32_t service;
        int32_t status;
        int32_t number;
    };
    const Case cases[] = {
        {DS_DescribeTable, -100, -2001}, {DS_ProcessStatement, -100, -2001}, {DS_OpenCursor, -100, -2001},
        {DS_FetchRow, -100, -2007},      {DS_AdditionalRequest, 0x8000, 0},
    };
    for (const Case& c : cases) {
        // Counted before the block is allocated, so an equal count afterwards means that the
        // module itself freed the block.
        const size_t live = vennadokTest_liveBlocks();
        DbRecord rec;
        // The fill has to come before the fields are set, since it covers the table name and the
        // block pointer. What remains of it shows which bytes the error reply cleared.
        std::memset(rec.bytes.data() + 24, 'x', kRecordSize - 24);
        rec.setText(kTableName, "parts");
        rec.r.setI32(kCursor, 0);
        auto* block = static_cast<char*>(dlmSystem_zelCalloc(1, 64));
        std::strcpy(block, "select a from parts");
        rec.r.setBlock(block);
        rec.r.setI32(kOwned, 1);
        rec.r.setI32(kCapacity, 64);
        send(rec, c.service, 19);
        EXPECT_EQ(rec.status(), c.status) << c.service;
        EXPECT_EQ(rec.i32(kNumber), c.number) << c.service;
        EXPECT_EQ(rec.replyLength(), c.status == -100 ? 516u : 0u) << c.service;
        EXPECT_EQ(rec.i32(kOwned), 0);
        EXPECT_EQ(rec.i32(kCapacity), 0);
        EXPECT_EQ(vennadokTest_liveBlocks(), live) << c.service << ": the owned block is freed";
        // The reply area runs from 24 to 24 + 516 = 540. With a 20-character error text, bytes 48
        // to 539 must be zero; with status 0x8000 there is no text and the check starts at 28.
        const size_t textEnd = c.status == -100 ? 28 + rec.text(28).size() : 28;
        for (size_t i = textEnd; i < 540; ++i) ASSERT_EQ(rec.bytes[i], 0) << c.service << " byte " << i;
        EXPECT_EQ(rec.bytes[540], 'x') << "no more than 516 bytes are cleared";
    }
}

TEST_P(DbFrame, ErrorInformationAnswersTheLastReportedError) {
    DbRecord info;
    send(info, DS_GetErrorInformation);
    EXPECT_EQ(info.status(), 0);
    EXPECT_EQ(info.i32(kNumber), 0);
    // Four bytes of number and the NUL of an empty text.
    EXPECT_EQ(info.replyLength(), 5u);

    DbRecord before;
    before.setText(kTableName, "parts");
    send(before, DS_DescribeTable);
    ASSERT_EQ(before.status(), -100);
    EXPECT_EQ(before.i32(kNumber), -2011);
    EXPECT_EQ(before.text(28), "The database catalog cannot be opened");

    openDatabase(catalogAt("data") + "/");
    // The open and this profile request both succeed between the failure and the second query, and
    // neither may reset the stored error.
    DbRecord ok;
    send(ok, DS_DatabaseProfile);
    DbRecord again;
    send(again, DS_GetErrorInformation);
    EXPECT_EQ(again.i32(kNumber), -2011) << "the last error stays across successful requests";
    EXPECT_EQ(again.text(28), "The database catalog cannot be opened");
    EXPECT_EQ(again.replyLength(), std::strlen("The database catalog cannot be opened") + 5);

    // A failure that sets no number of its own reports 2007, not the last one.
    DbRecord fetch;
    fetch.r.setI32(kCursor, 12);
    send(fetch, DS_FetchRow);
    EXPECT_EQ(fetch.status(), -100);
    EXPECT_EQ(fetch.i32(kNumber), -2007);
    EXPECT_EQ(fetch.text(28), "The request cannot be carried out");
}

TEST_P(DbFrame, RequestsBeforeOpenDatabase) {
    struct Case {
        int32_t service;
        int32_t status;
    };
    // One module takes the whole list in order, with DS_Terminate last. Rolling back without a
    // database succeeds, while committing fails.
    const Case cases[] = {
        {DS_DatabaseProfile, 0},    {DS_DebugMode, 0},      {DS_GetErrorInformation, 0}, {DS_CloseDatabase, 0},
        {DS_DescribeDatabase, -100}, {DS_DescribeTable, -100}, {DS_DescribeColumn, -100},
        {DS_CommitTransaction, -100}, {DS_OpenCursor, -100}, {DS_FetchRow, -100}, {DS_CloseCursor, -100},
        {DS_AdditionalRequest, -100}, {DS_CopyTable, -100}, {DS_LockTable, -100}, {DS_RollbackTransaction, 0},
        {DS_SetKvforms, 0},          {DS_Terminate, 0},
    };
    for (const Case& c : cases) {
        DbRecord rec;
        send(rec, c.service);
        EXPECT_EQ(rec.status(), c.status) << c.service;
        // For a status other than -100 both sides are the same value, so the number is checked for
        // failures only.
        EXPECT_EQ(rec.i32(kNumber), c.status == -100 ? -2011 : rec.i32(kNumber)) << c.service;
    }
}

TEST_P(DbFrame, CursorNumbersOutsideTheSlotsAreErrors) {
    openDatabase(catalogAt("data") + "/");
    struct Case {
        int32_t service;
        size_t at;
        int32_t number;
    };
    // Fetch takes its cursor number from kCursor and close takes it from kNumber. No cursor is
    // opened in this test, so 0 and 9 must fail just as -1, 10 and 12 do.
    const Case cases[] = {{DS_FetchRow, kCursor, 12}, {DS_FetchRow, kCursor, -1}, {DS_FetchRow, kCursor, 10},
                          {DS_FetchRow, kCursor, 0},  {DS_CloseCursor, kNumber, 10}, {DS_CloseCursor, kNumber, -5},
                          {DS_CloseCursor, kNumber, 9}};
    for (const Case& c : cases) {
        DbRecord rec;
        rec.r.setI32(c.at, c.number);
        send(rec, c.service);
        EXPECT_EQ(rec.status(), -100) << c.service << " " << c.number;
        EXPECT_EQ(rec.i32(kNumber), -2007);
        EXPECT_EQ(rec.i32(kOwned), 0) << "no row block is left";
    }
}

TEST_P(DbFrame, InlineTextsWithoutTheirNulAreRefused) {
    {
        DbRecord rec;
        // Fills the name up to the end of the record, so no NUL can be found. The request must be
        // refused before the name is passed to the host.
        std::memset(rec.bytes.data() + kName, 'd', kRecordSize - kName);
        send(rec, DS_OpenDatabase);
        EXPECT_EQ(rec.status(), -100);
        EXPECT_EQ(rec.i32(kNumber), -2007);
        EXPECT_TRUE(callBackTexts(kCbDatabase).empty()) << "nothing was sent to the host";
    }
    openDatabase(catalogAt("data") + "/");
    struct Case {
        int32_t service;
        size_t from, to;
    };
    // Each range covers one whole text field, from its first byte up to the start of what follows
    // it. For DS_LockTable it runs to the end of the record.
    const Case cases[] = {{DS_DescribeTable, 36, 68}, {DS_DescribeColumn, 24, 60}, {DS_DescribeColumn, 60, 92},
                          {DS_CopyTable, 24, 60},     {DS_CopyTable, 60, 92},      {DS_LockTable, 24, kRecordSize}};
    for (const Case& c : cases) {
        DbRecord rec;
        // Both fields get valid texts first, so only the one filled afterwards is at fault. With
        // 24 to 60 filled, a read running past the field would meet the "c" at 60 and its NUL, and
        // take a 37-character name as valid.
        rec.setText(24, "t");
        rec.setText(60, "c");
        std::memset(rec.bytes.data() + c.from, 'n', c.to - c.from);
        send(rec, c.service);
        EXPECT_EQ(rec.status(), -100) << c.service << " " << c.from;
        EXPECT_EQ(rec.i32(kNumber), -2007) << c.service << " " << c.from;
    }
}

TEST_P(DbFrame, ServicesOfAnEmptyCatalog) {
    openDatabase(catalogAt("data") + "/");
    DbRecord tables;
    send(tables, DS_DescribeDatabase);
    ASSERT_EQ(tables.status(), 0);
    // An empty list is still a block: its length is 1 and its single byte is 0.
    EXPECT_EQ(tables.i32(kNumber), 1);
    EXPECT_EQ(tables.i32(kOwned), 1);
    auto* block = static_cast<uint8_t*>(tables.r.block());
    ASSERT_EQ(vennadokTest_isLiveBlock(block), 1);
    EXPECT_EQ(block[0], 0);
    // The reply passed ownership to the host, so the test must free the block.
    EXPECT_EQ(vennadokTest_freeHostBlock(block), 0);
    DbRecord commit;
    send(commit, DS_CommitTransaction);
    EXPECT_EQ(commit.status(), 0);
    DbRecord lock;
    lock.setText(kName, "parts");
    send(lock, DS_LockTable);
    // With a database open, a missing table gives -2001, not the -2011 of a catalog that is not
    // open.
    EXPECT_EQ(lock.i32(kNumber), -2001);
    DbRecord close;
    send(close, DS_CloseDatabase);
    EXPECT_EQ(close.status(), 0);
}

// The TEST_P bodies run only through this line, once for each entry of kBuilds, with buildName
// supplying the name of each instance.
INSTANTIATE_TEST_SUITE_P(Builds, DbFrame, ::testing::ValuesIn(kBuilds), buildName);

// Has no build parameter, because its test loads a module copy by itself.
class DbFrameNoMessages : public vennadok::HostFixture {};

TEST_F(DbFrameNoMessages, InitializeSucceedsWithoutTheMessageFile) {
    DbTempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // The module is copied alone into a fresh directory, so no message file lies beside it.
    const std::string copy = dir.file("nelvatum.so");
    std::filesystem::copy_file(NELVATUM_PATH, copy);
    vennadok::LoadedModule* m = loadModule(copy);
    ASSERT_NE(m, nullptr) << "initialize answered 0";
    auto* process = m->function<int(void*)>("extmain_processRequest");
    DbRecord rec;
    // The entry is called directly here, so the service number has to be set by hand.
    rec.r.setI32(kService, DS_DescribeDatabase);
    process(rec.bytes.data());
    EXPECT_EQ(rec.status(), -100);
    // The error number does not depend on the message file; only the text is lost.
    EXPECT_EQ(rec.i32(kNumber), -2011);
    EXPECT_EQ(rec.text(28), "") << "the host has no text for a file that is not open";
}

}  // namespace
}  // namespace dbtest
