// The row block writer: header, description layout with its pad byte, type
// and width words, growth by 2048 and by long texts, blocks past 32767
// bytes, the reply fields, and a failed growth.
#include "db_module_fixture.h"

#include "row_block.h"

namespace dbtest {
namespace {

using namespace dbreq;
using namespace dbserver;

using DbRowBlock = vennadok::HostFixture;

// Compares whole blocks byte by byte, with words stored low byte first. The word at offset 4 is 6
// for two columns and 3 for one, as each column counts a name, a type and a width.
TEST_F(DbRowBlock, DescriptionLayout) {
    RowBlockWriter w;
    ASSERT_TRUE(w.start(kRbDescription, 2));
    const RowColumn columns[] = {{"ID", kValueInteger, 11, 0, false}, {"NAME", kValueText, 12, 0, true}};
    ASSERT_TRUE(rowBlock_writeDescription(w, columns, 2));
    // 6 + "ID\0" + "NAME\0" = 14, even: no pad; then 2 type and 2 width words.
    const std::vector<uint8_t> expected = {2, 0, 0, 0, 6, 0, 'I', 'D', 0, 'N', 'A', 'M', 'E', 0,
                                           4, 0, 1, 0x80, 0x00, 11, 12, 0};
    ASSERT_EQ(w.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(w.data(), w.data() + w.size()), expected);

    // The writer still holds the first block here. Starting again must begin a new one, with
    // nothing left of the old columns.
    ASSERT_TRUE(w.start(kRbDescription, 1));
    const RowColumn odd[] = {{"AB", kValueDate, 8, 0, true}};
    ASSERT_TRUE(rowBlock_writeDescription(w, odd, 1));
    // 6 + "AB\0" = 9, odd: one pad byte before the words.
    const std::vector<uint8_t> padded = {1, 0, 0, 0, 3, 0, 'A', 'B', 0, 0, 0x03, 0x80, 8, 0};
    EXPECT_EQ(std::vector<uint8_t>(w.data(), w.data() + w.size()), padded);
}

TEST_F(DbRowBlock, TypeAndWidthWords) {
    struct Case {
        int valueType;
        int width, decimals;
        bool nulls;
        uint16_t type, widthWord;
    };
    // A nullable column sets the top bit of its type: 3 becomes 0x8003. Decimal and integer widths
    // go in the high byte with the decimals below, so 8 and 2 give 0x0802 and 11 gives 0x0B00. The
    // other types keep the plain width, and logical and memo share type 1 with text.
    const Case cases[] = {
        {kValueText, 12, 0, false, 1, 12},      {kValueDate, 8, 0, true, 0x8003, 8},
        {kValueDecimal, 8, 2, false, 2, 0x0802}, {kValueInteger, 11, 0, true, 0x8004, 0x0B00},
        {kValueLogical, 1, 0, false, 1, 1},     {kValueMemo, 10, 0, false, 1, 10},
        {kValueDecimal, 300, 4, false, 2, 0x2C04},  // (300 << 8) cut to 16 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowBlock_typeWord(c.valueType, c.nulls), c.type) << c.valueType;
        EXPECT_EQ(rowBlock_widthWord(c.valueType, c.width, c.decimals), c.widthWord) << c.valueType;
    }
}

TEST_F(DbRowBlock, GrowsBy2048AndByLongTexts) {
    RowBlockWriter w;
    ASSERT_TRUE(w.start(kRbRow, 3));
    EXPECT_EQ(w.capacity(), 2048u);
    const std::string a(2040, 'a');  // 6 + 2041 = 2047: still fits
    ASSERT_TRUE(w.addText(a.c_str()));
    EXPECT_EQ(w.capacity(), 2048u);
    ASSERT_TRUE(w.addText("bc"));  // 3 more bytes do not fit: +2048
    EXPECT_EQ(w.capacity(), 4096u);
    const std::string big(5000, 'z');  // a text of 2048 bytes or more: + its length
    ASSERT_TRUE(w.addText(big.c_str()));
    // The 5001 added bytes are the text and its NUL, which makes the capacity 9097 for 7051 bytes
    // used.
    EXPECT_EQ(w.capacity(), 4096u + 5001u);
    EXPECT_EQ(w.size(), 6u + 2041u + 3u + 5001u);
    EXPECT_EQ(getU16(w.data() + kRbItems), 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.data() + 6 + 2041)), "bc");

    DbRecord rec;
    // Hands the block over to the record: the writer holds nothing afterwards, and the receiver
    // must free it.
    w.place(rec.r);
    EXPECT_FALSE(w.holding());
    EXPECT_EQ(rec.i32(kOwned), 1);
    // This field stays at 2048 although the block has grown to 9097, so the length has to be read
    // from kNumber.
    EXPECT_EQ(rec.i32(kCapacity), 2048);
    EXPECT_EQ(rec.i32(kNumber), int32_t(6 + 2041 + 3 + 5001));
    ASSERT_EQ(vennadokTest_isLiveBlock(rec.r.block()), 1);
    EXPECT_EQ(vennadokTest_freeHostBlock(rec.r.block()), 0);
}

TEST_F(DbRowBlock, BlocksPast32767BytesKeepTheirSize) {
    RowBlockWriter w;
    ASSERT_TRUE(w.start(kRbRow, 40));
    // With its NUL each value takes 1000 bytes, so 40 of them and the 6-byte header make 40006. As
    // a signed 16-bit number that would read -25530.
    const std::string value(999, 'v');
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(w.addText(value.c_str()));
    EXPECT_EQ(w.size(), 6u + 40u * 1000u);
    DbRecord rec;
    w.place(rec.r);
    EXPECT_EQ(rec.i32(kNumber), 40006) << "no 16-bit wrap";
    const auto* block = static_cast<const uint8_t*>(rec.r.block());
    // The last value starts at 39006, so its place in the block is past 32767 too.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block + 6 + 39 * 1000)), value);
    vennadokTest_freeHostBlock(rec.r.block());
}

TEST_F(DbRowBlock, FailedGrowthKeepsTheBlockAndLeaksNothing) {
    // Counted outside the inner scope, so that the writer's destructor has run before the counts
    // are compared.
    const size_t live = vennadokTest_liveBlocks();
    {
        RowBlockWriter w;
        ASSERT_TRUE(w.start(kRbRow, 2));
        ASSERT_TRUE(w.addText("first"));
        // Makes the next allocation fail. The 3001 bytes added below do not fit in the first 2048,
        // so the writer has to grow and meets that failure.
        vennadokTest_failAllocation(1);
        EXPECT_FALSE(w.addText(std::string(3000, 'x').c_str()));
        EXPECT_TRUE(w.holding());
        // The header and "first" with its NUL are all that count: 12 bytes and one item. The
        // refused text leaves no trace.
        EXPECT_EQ(w.size(), 6u + 6u);
        EXPECT_EQ(getU16(w.data() + kRbItems), 1);
    }
    EXPECT_EQ(vennadokTest_liveBlocks(), live);
    RowBlockWriter none;
    // Here the very first allocation fails, so the writer must end up without a block.
    vennadokTest_failAllocation(1);
    EXPECT_FALSE(none.start(kRbRow, 1));
    EXPECT_FALSE(none.holding());
}

}  // namespace
}  // namespace dbtest
