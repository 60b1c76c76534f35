// DS_AdditionalRequest's blocks in-process (dBase III build): offset 24 and
// the reply length of each sub-code, the QueryRow as the module fills it
// with and without descriptions, the answers of sub-codes 3 to 7 as the
// status word without text, and blocks that name no text.
#include "db_inprocess.h"
#include "request_error.h"
#include "table_tags_support.h"

#include <gtest/gtest.h>

namespace dbtest {
namespace {

using namespace dbreq;

std::vector<uint8_t> blockOf(int32_t subCode) { return InProcessServer::subCodeBlock(subCode); }

class AdditionalBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.opened);
        ASSERT_EQ(server.statement("CREATE TABLE parts (kvlink INTEGER NOT NULL, name CHAR(12), qty SMALLINT)"), 0);
        ASSERT_EQ(server.statement("INSERT INTO parts VALUES (3, 'bolt', 12)"), 0);
        ASSERT_EQ(server.statement("INSERT INTO parts VALUES (7, 'nut', 5)"), 0);
        ASSERT_EQ(server.statement("CREATE TABLE dest (kvlink INTEGER NOT NULL, name CHAR(12), qty SMALLINT)"), 0);
        server.send(DS_CloseDatabase);
        TaggedTables tables(dbserver::dbBuild_dBase3(), server.dir);
        ASSERT_TRUE(tables.index("PARTS", {{"KVLINK", "kvlink", "", false, false}})) << tables.error;
        server.open();
        ASSERT_TRUE(server.opened);
    }
    // The status, offset 24 and the reply length of a request.
    std::vector<int32_t> answer(std::vector<uint8_t>& block) {
        const int32_t status = server.additional(block);
        return {status, server.r.i32(kNumber), static_cast<int32_t>(server.r.u32(kLength))};
    }
    InProcessServer server{"additional_block_test"};
};

TEST_F(AdditionalBlocks, OffsetTwentyFourAndReplyLengths) {
    std::vector<uint8_t> b1 = blockOf(1);
    std::memcpy(b1.data() + kAdMaxTable, "parts", 6);
    EXPECT_EQ(answer(b1), (std::vector<int32_t>{0, 40, 8}));
    EXPECT_EQ(getI32(b1.data() + kAdMaxLink), 7);

    int32_t link = -1;
    const std::string key = "3", column = "kvlink", source = "parts", dest = "dest";
    std::vector<uint8_t> b2 = blockOf(2);
    putPtr(b2.data() + kAdCopyLinkOut, &link);
    putPtr(b2.data() + kAdCopyKeyValue, key.c_str());
    putPtr(b2.data() + kAdCopyKeyColumn, column.c_str());
    putPtr(b2.data() + kAdCopySource, source.c_str());
    putPtr(b2.data() + kAdCopyDest, dest.c_str());
    EXPECT_EQ(answer(b2), (std::vector<int32_t>{0, 32, 8}));
    EXPECT_EQ(link, 3);

    std::vector<uint8_t> b3 = blockOf(3);
    putI32(b3.data() + kAdAppendLink, 7);
    putPtr(b3.data() + kAdAppendSource, source.c_str());
    putPtr(b3.data() + kAdAppendDest, dest.c_str());
    EXPECT_EQ(answer(b3), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(server.cursor("SELECT * FROM dest", 10), 2);

    const std::string query = "select name, qty from parts where qty = 12";
    std::vector<char> buffer(64, 'x');
    std::vector<uint8_t> b4 = blockOf(4);
    putPtr(b4.data() + kAdFirstBuffer, buffer.data());
    putPtr(b4.data() + kAdFirstQuery, query.c_str());
    EXPECT_EQ(answer(b4), (std::vector<int32_t>{0, 36, 8}));
    EXPECT_EQ(getI32(b4.data() + kAdFirstTotal), 8);
    EXPECT_EQ(getI32(b4.data() + kAdFirstCount), 2);
    EXPECT_EQ(std::string(buffer.data(), 8), std::string("bolt\0" "12\0", 8));
    EXPECT_EQ(buffer[8], 'x');

    std::vector<uint8_t> b5 = blockOf(5);
    putPtr(b5.data() + kAdStartQuery, query.c_str());
    EXPECT_EQ(answer(b5), (std::vector<int32_t>{0, 16, 8}));
    std::vector<uint8_t> row(kQueryRowSize, 0xEE);
    std::vector<uint8_t> b6 = blockOf(6);
    putPtr(b6.data() + kAdNextRow, row.data());
    EXPECT_EQ(answer(b6), (std::vector<int32_t>{0, 8, 8}));
    // Without descriptions only the count and the values.
    EXPECT_EQ(getU16(row.data() + kQrColumns), 2);
    EXPECT_EQ(getPtr(row.data() + kQrNames), nullptr);
    auto* const* values = static_cast<const char* const*>(getPtr(row.data() + kQrValues));
    ASSERT_NE(values, nullptr);
    EXPECT_STREQ(values[0], "bolt");
    EXPECT_STREQ(values[1], "12");
    for (size_t at : {kQrTypes, kQrWidths, kQrDecimals, kQrWidths2, kQrNulls}) EXPECT_EQ(getPtr(row.data() + at), nullptr);
    EXPECT_EQ(answer(b6), (std::vector<int32_t>{1, 8, 8}));
    std::vector<uint8_t> b7 = blockOf(7);
    EXPECT_EQ(answer(b7), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(AdditionalBlocks, DescribedRowsPointAtTheArrays) {
    const std::string query = "select qty, kvlink, name from parts";
    std::vector<uint8_t> b5 = blockOf(5);
    putPtr(b5.data() + kAdStartQuery, query.c_str());
    putI32(b5.data() + kAdStartDescribe, 1);
    ASSERT_EQ(server.additional(b5), 0);
    std::vector<uint8_t> row(kQueryRowSize, 0);
    std::vector<uint8_t> b6 = blockOf(6);
    putPtr(b6.data() + kAdNextRow, row.data());
    ASSERT_EQ(server.additional(b6), 0);
    auto* const* names = static_cast<const char* const*>(getPtr(row.data() + kQrNames));
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "QTY");
    EXPECT_STREQ(names[2], "NAME");
    auto words = [&](size_t at) {
        const auto* w = static_cast<const uint8_t*>(getPtr(row.data() + at));
        std::vector<int> out;
        for (int i = 0; w != nullptr && i < 3; ++i) out.push_back(getU16(w + 2 * i));
        return out;
    };
    EXPECT_EQ(words(kQrTypes), (std::vector<int>{4, 4, 1}));
    EXPECT_EQ(words(kQrWidths), (std::vector<int>{6, 11, 12}));
    EXPECT_EQ(words(kQrDecimals), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(words(kQrWidths2), words(kQrWidths));
    EXPECT_EQ(words(kQrNulls), (std::vector<int>{1, 0, 1}));
    // The next row's values replace the texts the same array points at.
    auto* const* values = static_cast<const char* const*>(getPtr(row.data() + kQrValues));
    EXPECT_STREQ(values[2], "bolt");
    ASSERT_EQ(server.additional(b6), 0);
    EXPECT_STREQ(values[2], "nut");
    EXPECT_STREQ(values[1], "7");
    std::vector<uint8_t> b7 = blockOf(7);
    EXPECT_EQ(server.additional(b7), 0);
}

TEST_F(AdditionalBlocks, AnswersWithoutTextAndBlocksWithoutTexts) {
    // Sub-codes 3 to 7 answer their number itself, the error area
    // untouched; 1 and 2 answer -100 with the number and text.
    const std::string bad = "Select name from parts";
    std::vector<uint8_t> b5 = blockOf(5);
    putPtr(b5.data() + kAdStartQuery, bad.c_str());
    EXPECT_EQ(server.additional(b5), dbserver::kErrSyntax);
    EXPECT_EQ(server.r.i32(kNumber), 16);
    std::vector<uint8_t> b6 = blockOf(6);  // no QueryRow, no query
    EXPECT_EQ(server.additional(b6), kStatusFailed);
    std::vector<uint8_t> b4 = blockOf(4);  // no query text
    EXPECT_EQ(server.additional(b4), kStatusFailed);
    std::vector<uint8_t> b3 = blockOf(3);
    EXPECT_EQ(server.additional(b3), kStatusFailed);
    std::vector<uint8_t> b1 = blockOf(1);
    std::memset(b1.data() + kAdMaxTable, 'a', kAdMaxTableSize);  // no NUL inside the field
    EXPECT_EQ(server.additional(b1), kStatusError);
    EXPECT_EQ(server.r.i32(kNumber), dbserver::kErrSyntax);
    std::vector<uint8_t> b2 = blockOf(2);
    EXPECT_EQ(server.additional(b2), kStatusError);
    std::vector<uint8_t> b8(8, 0);
    putI32(b8.data(), 8);
    EXPECT_EQ(server.additional(b8), kStatusFailed);
    server.r.setBlock(nullptr);
    EXPECT_EQ(server.send(DS_AdditionalRequest), kStatusFailed);
}

}  // namespace
}  // namespace dbtest
