// The error answer in-process: the pending error, the kit's last error and
// the 2007 fallback, the reset at the start of every request, trace
// lengths, DS_OpenDatabase's settings in the kit, and the cursor slots.
#include "db_module_fixture.h"

#include "ds_services.h"
#include "host_callback.h"
#include "message_file.h"
#include "request_error.h"
#include "sql_debug.h"

namespace dbtest {
namespace {

using namespace dbreq;
using namespace dbserver;

// Calls the request and error functions directly on one dBase III module object, so tests can set
// its error state, kit and cursor slots and read them back after a request. Requests go through
// run(); the module's questions to the host are answered from a queue of scripted answers, and the
// host's log shows what was asked. SetUp opens the message file itself, because error numbers
// become texts through it, and TearDown closes it while the host fixture is still up.
class DbFrameState : public vennadok::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        dbModule_initialize(m, dbBuild_dBase3(), nullptr);
        ASSERT_EQ(zelResource_openFile(&m.messageFile, XBSQL_RSC_PATH, 0), 0);
    }
    void TearDown() override {
        messageFile_close(m);
        HostFixture::TearDown();
    }
    // Sets nothing but the service, so other fields keep what the test put there.
    void run(DbRecord& rec, int32_t service) {
        rec.r.setI32(kService, service);
        dsRequest_process(m, rec.bytes.data());
    }
    // Scripted answers are used in order and carry no setting name: the list must follow the order
    // in which the module asks, KV_XBDDPATH, KV_DBMODE, KV_XBBUF, after the database name. An
    // empty value is answered with result 1, which stands for an unset variable.
    void open(const std::vector<std::pair<std::string, std::string>>& settings) {
        DbRecord rec;
        rec.setText(kName, "db");
        vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, kCbDbName, "/d/", 4);
        for (const auto& [name, value] : settings) {
            vennadokTest_scriptAnswer("dlmSystem_callZelFunction", value.empty() ? 1 : 0, kCbVarValue,
                                      value.c_str(), value.size() + 1);
        }
        run(rec, DS_OpenDatabase);
        ASSERT_EQ(rec.status(), 0);
    }
    DbModule m;
};

// For kFailed a pending error wins over the kit's, the kit's error comes next with its own text,
// and -2007 is what remains. A specific result such as kErrUnknownColumn brings its own number. A
// positive pending number is reported as negative: 2005 becomes -2005.
TEST_F(DbFrameState, NumberAndTextComeFromPendingErrorKitOrElse2007) {
    struct Case {
        int32_t pending;
        int kitCode;
        const char* kitText;
        int32_t result;
        int32_t number;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "", kErrUnknownColumn, -2002, "The column does not exist"},
        {-2012, -82, "index broken", kFailed, -2012, "The date is not valid"},
        {0, -82, "index broken", kFailed, -82, "index broken"},
        {0, 0, "", kFailed, -2007, "The request cannot be carried out"},
        {2005, 0, "", kFailed, -2005, "The value does not fit the column"},
    };
    for (const Case& c : cases) {
        // Starts from a number that no case expects, so a report that failed to store lastError
        // would show.
        m.lastError = -2001;
        m.pendingError = 0;
        requestError_setPending(m, c.pending);
        m.kit.clearError();
        // A code of 0 means no kit error, so fail() is left out for it.
        if (c.kitCode != 0) m.kit.fail(c.kitCode, c.kitText);
        DbRecord rec;
        requestError_report(m, rec.r, DS_ProcessStatement, c.result);
        EXPECT_EQ(rec.status(), -100) << c.number;
        EXPECT_EQ(rec.i32(kNumber), c.number);
        EXPECT_EQ(rec.text(kErrorText), c.text);
        EXPECT_EQ(rec.replyLength(), 516u);
        EXPECT_EQ(m.lastError, c.number);
    }
}

// These results are answers rather than errors: they pass through as the status, with no error
// number recorded. 0x8000 is the 32768 dbprobe prints when it opens a missing directory.
TEST_F(DbFrameState, OtherResultsBecomeTheStatusWithoutText) {
    for (int32_t result : {1, 4000, 4064, 4081, 0x8000}) {
        DbRecord rec;
        // Leftover length and text prove that the report clears both fields.
        rec.r.setU32(kLength, 99);
        rec.setText(kErrorText, "old");
        requestError_report(m, rec.r, DS_OpenCursor, result);
        EXPECT_EQ(rec.status(), result);
        EXPECT_EQ(rec.replyLength(), 0u);
        EXPECT_EQ(rec.text(kErrorText), "");
    }
    EXPECT_EQ(m.lastError, 0) << "no error was reported";
}

TEST_F(DbFrameState, EveryRequestStartsWithoutAnError) {
    // Without an open database the fetch would answer -2011 and never show the fallback.
    open({});
    m.kit.fail(-82, "left over from the last request");
    requestError_setPending(m, -2009);
    DbRecord rec;
    rec.r.setI32(kCursor, 3);
    run(rec, DS_FetchRow);
    // Cursor 3 is not open, so the fetch fails without an error of its own; -82 or -2009 here
    // would mean that an old error had survived.
    EXPECT_EQ(rec.i32(kNumber), -2007);
    EXPECT_EQ(m.kit.errorCode(), 0);
}

// The formatted text is 701 characters long; the cut keeps 511 of the letters and drops the "!".
TEST_F(DbFrameState, TracesAreCutTo511Characters) {
    const std::string text(700, 'a');
    hostTrace(m, "%s!", text.c_str());
    const std::vector<std::string> traces = callBackTexts(kCbMessage);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0], std::string(511, 'a'));
}

TEST_F(DbFrameState, OpenDatabaseSettings) {
    open({{"KV_XBDDPATH", "/x"}, {"KV_DBMODE", "nonShared"}, {"KV_XBBUF", "1F4"}});
    EXPECT_TRUE(m.pathMode);
    EXPECT_TRUE(m.kit.exclusive());
    // The value is read as hexadecimal: 1F4 is 256 + 240 + 4 = 500.
    EXPECT_EQ(m.kit.memorySize(), 500u);
    // The host answered "/d/"; the trailing slash is dropped.
    EXPECT_EQ(m.databaseDirectory, "/d");
    // Compared before the next open, since the log keeps growing from one open to the next.
    EXPECT_EQ(callBackTexts(kCbConfig), (std::vector<std::string>{"KV_XBDDPATH", "KV_DBMODE", "KV_XBBUF"}));

    // Values are cut to 31 characters; unset, empty and 0 change nothing.
    open({{"KV_XBDDPATH", ""}, {"KV_DBMODE", "SHARED"}, {"KV_XBBUF", std::string(29, '0') + "1F4"}});
    EXPECT_FALSE(m.pathMode);
    EXPECT_FALSE(m.kit.exclusive());
    // The value has 29 zeros and 3 digits, 32 characters; the cut to 31 loses the 4 and leaves 1F.
    EXPECT_EQ(m.kit.memorySize(), 0x1Fu);
    open({{"KV_XBDDPATH", ""}, {"KV_DBMODE", "NONSHARED" + std::string(30, ' ')}, {"KV_XBBUF", "0"}});
    EXPECT_FALSE(m.kit.exclusive()) << "\"NONSHARED\" followed by blanks is another value";
    // Still the size from the open before, because 0 does not replace it.
    EXPECT_EQ(m.kit.memorySize(), 0x1Fu);
}

TEST_F(DbFrameState, TheEleventhCursorFindsNoSlot) {
    open({});
    // Setting the flags is enough to fill the table; no cursor is really opened.
    for (CursorSlot& slot : m.cursors) slot.opened = true;
    DbRecord rec;
    auto* text = static_cast<char*>(dlmSystem_zelMalloc(16));
    std::strcpy(text, "select a from t");
    rec.r.setBlock(text);
    run(rec, DS_OpenCursor);
    EXPECT_EQ(rec.status(), 4064);
    EXPECT_EQ(vennadokTest_isLiveBlock(text), 1) << "the host's text block stays the host's";
    dlmSystem_zelFree(text);
    m.cursors[9].opened = false;
    DbRecord close;
    // A close names its cursor in kNumber, where a fetch uses kCursor. The number is the slot's
    // index, so 4 frees cursors[4].
    close.r.setI32(kNumber, 4);
    run(close, DS_CloseCursor);
    EXPECT_EQ(close.status(), 0);
    EXPECT_FALSE(m.cursors[4].opened);
}

TEST_F(DbFrameState, MessageFileHoldsEveryText) {
    const char* texts[13] = {"The table does not exist",
                             "The column does not exist",
                             "Syntax error in the SQL statement",
                             "An expression has no type",
                             "The value does not fit the column",
                             "The field type is not supported",
                             "The request cannot be carried out",
                             "The columns of the cursor cannot be described",
                             "The table already exists",
                             "The number of values does not match the columns",
                             "The database catalog cannot be opened",
                             "The date is not valid",
                             "The table is read-only"};
    // Message ids run from 2001 to 2013 and are the reported error numbers without their sign: i =
    // 6 is id 2007, the text of error -2007.
    for (int i = 0; i < 13; ++i) {
        char buffer[512];
        ASSERT_EQ(zelResource_loadFromStringList(buffer, m.messageFile, 1, 2001 + i, sizeof buffer), 0) << i;
        EXPECT_STREQ(buffer, texts[i]);
    }
    char buffer[64];
    // The id after the last must fail, so a text added to the file has to be added to this list as
    // well.
    EXPECT_NE(zelResource_loadFromStringList(buffer, m.messageFile, 1, 2014, sizeof buffer), 0);
}

TEST_F(DbFrameState, SqlDebugIsAskedOnceAndOnlyOneSwitchesItOn) {
    for (const char* value : {"1", "yes", ""}) {
        // -1 means the host has not been asked yet; without this reset the answer of the previous
        // round would stay in force.
        m.sqlDebug = -1;
        // Clears the log so that the check below sees this round's single question, although two
        // lines were printed.
        vennadokTest_clearCalls();
        vennadokTest_scriptAnswer("dlmSystem_callZelFunction", *value != '\0' ? 0 : 1, kCbVarValue, value,
                                  std::strlen(value) + 1);
        ::testing::internal::CaptureStdout();
        sqlDebug_print(m, "error(s) in parsing\n");
        sqlDebug_print(m, "second %d\n", 2);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, std::string(value) == "1" ? "error(s) in parsing\nsecond 2\n" : "") << value;
        EXPECT_EQ(callBackTexts(kCbConfig), std::vector<std::string>{"KV_SQLDEBUG"}) << value;
    }
}

TEST_F(DbFrameState, TerminateClosesTheMessageFile) {
    // Kept aside because terminating sets the field to 0, after which TearDown calls
    // messageFile_close on a module whose file is already closed.
    const int32_t handle = m.messageFile;
    DbRecord rec;
    run(rec, DS_Terminate);
    EXPECT_EQ(rec.status(), 0);
    EXPECT_EQ(m.messageFile, 0);
    // Closing the saved handle again must fail, which shows that the file was really closed and
    // not just forgotten.
    EXPECT_NE(zelResource_closeFile(handle), 0) << "already closed";
}

TEST(DbMessageFile, PassesTheIntegrityCheck) {
    const std::string command = std::string(FENNIC_PATH) + " -x " + XBSQL_RSC_PATH + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace dbtest
