// The parse step of DS_ProcessStatement and DS_OpenCursor in the loaded
// module: a text that does not parse answers -100 with error 2003 and the
// module keeps answering; a text that parses goes on to the steps after the
// parse; KV_SQLDEBUG "1" prints the parser's texts.
#include "db_module_fixture.h"

#include "vennadok.h"

#include <cstring>

namespace dbtest {
namespace {

using namespace dbreq;

class DbSqlParseStep : public DbModuleTest {
protected:
    // Sends the SQL text in a host block (not owned by the reply); the
    // status and error number of the answer.
    std::pair<int32_t, int32_t> sendSql(int32_t service, const std::string& text) {
        auto* block = static_cast<char*>(dlmSystem_zelMalloc(text.size() + 1));
        std::memcpy(block, text.c_str(), text.size() + 1);
        DbRecord rec;
        rec.r.setBlock(block);
        send(rec, service, static_cast<uint32_t>(text.size()));
        const std::pair<int32_t, int32_t> answer{rec.status(), rec.i32(kNumber)};
        // A cursor that opened took the block; otherwise it is still ours.
        if (vennadokTest_isLiveBlock(block)) dlmSystem_zelFree(block);
        return answer;
    }
};

const char* const kNotParsing[] = {
    "SELECT COUNT(*) FROM t",
    "DELETE FROM own.t",
    "SELECT a FROM t (* never closed",
    "SELECT * FROM t WHERE a =",
    "SELECT a FROM t WHERE a = 'open",
    "SELECT a FROM t WHERE a = 99999999999999999999",
    "CREATE TABLE t (a CHAR(255))",
};

TEST_P(DbSqlParseStep, TextsThatDoNotParseAnswer2003) {
    openDatabase(catalogAt("data") + "/");
    const std::pair<int32_t, int32_t> syntax{-100, -2003};
    for (const char* text : kNotParsing) {
        EXPECT_EQ(sendSql(DS_ProcessStatement, text), syntax) << text;
        EXPECT_EQ(sendSql(DS_OpenCursor, text), syntax) << text;
    }
    EXPECT_EQ(sendSql(DS_ProcessStatement, "SELECT a FROM t WHERE " + std::string(300, '(') + "a = 1" +
                                               std::string(300, ')')),
              syntax);
    EXPECT_EQ(sendSql(DS_ProcessStatement, "SELECT * FROM " + std::string(1024, 't')), syntax);
    // The error's text is message 2003 of the message file.
    DbRecord info;
    send(info, DS_GetErrorInformation);
    EXPECT_EQ(info.i32(kNumber), -2003);
    EXPECT_FALSE(info.text(kErrorText).empty());
    // Texts that parse go on to validation: there is no table t.
    const std::pair<int32_t, int32_t> further{-100, -2001};
    for (const char* text : {"DELETE FROM t", "SELECT a FROM t", "UPDATE t SET a = NULL"}) {
        EXPECT_EQ(sendSql(DS_ProcessStatement, text), further) << text;
    }
    EXPECT_EQ(sendSql(DS_ProcessStatement, "SELECT * FROM " + std::string(1023, 't')), further);
}

TEST_P(DbSqlParseStep, BeforeADatabaseIsOpenOnlyCreateDatabaseGoesOn) {
    EXPECT_EQ(sendSql(DS_ProcessStatement, "SELECT a FROM"), (std::pair<int32_t, int32_t>{-100, -2003}));
    EXPECT_EQ(sendSql(DS_ProcessStatement, "SELECT a FROM t"), (std::pair<int32_t, int32_t>{-100, -2011}));
    const std::string made = data.file("made");
    EXPECT_EQ(sendSql(DS_ProcessStatement, "CREATE DATABASE '" + made + "'"), (std::pair<int32_t, int32_t>{0, 0}));
}

TEST_P(DbSqlParseStep, SqlDebugPrintsTheParsersTexts) {
    openDatabase(catalogAt("data") + "/");
    vennadokTest_scriptAnswer("dlmSystem_callZelFunction", 0, kCbVarValue, "1", 2);
    ::testing::internal::CaptureStdout();
    sendSql(DS_ProcessStatement, "SELECT a FROM t WHERE");
    sendSql(DS_ProcessStatement, "SELECT a FROM t");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "syntax error\nerror(s) in parsing\n");
}

TEST_P(DbSqlParseStep, DoubleByteNamesParse) {
    openDatabase(catalogAt("data") + "/");
    vennadokTest_setDoubleByte(1);
    // A name that starts with a two-byte character is an identifier even
    // when a keyword follows it; a string keeps two-byte characters.
    EXPECT_EQ(sendSql(DS_ProcessStatement, "SELECT \x88\xA0SELECT FROM t WHERE a = '\x88\xA0'"),
              (std::pair<int32_t, int32_t>{-100, -2001}));
    vennadokTest_setDoubleByte(0);
    EXPECT_EQ(sendSql(DS_ProcessStatement, "SELECT \x88\xA0SELECT FROM t"), (std::pair<int32_t, int32_t>{-100, -2003}));
}

INSTANTIATE_TEST_SUITE_P(Builds, DbSqlParseStep, ::testing::ValuesIn(kBuilds), buildName);

}  // namespace
}  // namespace dbtest
