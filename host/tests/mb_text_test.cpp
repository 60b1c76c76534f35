// The host's multi-byte text routines (mbStrFuncsP,
// zelCodeSet_getCharacterNBytes) in single-byte and double-byte mode, and
// the reset of the double-byte switch.
#include "host_fixture.h"

#include <string>

namespace vennadok {
namespace {

using MbText = HostFixture;

TEST_F(MbText, RoutinesInSingleByteMode) {
    ASSERT_NE(mbStrFuncsP, nullptr);
    EXPECT_EQ(mbStrFuncsP->compare("Parts", "PARTS"), 0);
    EXPECT_LT(mbStrFuncsP->compare("PART", "PARTS"), 0);
    EXPECT_GT(mbStrFuncsP->compare("b", "A"), 0);
    std::string name = "owner.Parts_1";
    mbStrFuncsP->foldName(name.data());
    EXPECT_EQ(name, "OWNER.PARTS_1");
    mbStrFuncsP->foldFileName(name.data());
    EXPECT_EQ(name, "owner.parts_1");
    EXPECT_TRUE(mbStrFuncsP->isBlank(' ') && mbStrFuncsP->isBlank('\n') && !mbStrFuncsP->isBlank('x'));
    EXPECT_TRUE(mbStrFuncsP->isLetter('q') && !mbStrFuncsP->isLetter('1') && !mbStrFuncsP->isLetter('_'));
    EXPECT_TRUE(mbStrFuncsP->isDigit('7') && !mbStrFuncsP->isDigit('a'));
    EXPECT_TRUE(mbStrFuncsP->isLetterOrDigit('Z') && mbStrFuncsP->isLetterOrDigit('0') &&
                !mbStrFuncsP->isLetterOrDigit('.'));
    EXPECT_EQ(zelCodeSet_getCharacterNBytes("\x82\xa0"), 1);
    EXPECT_EQ(zelCodeSet_getCharacterNBytes("a"), 1);
    EXPECT_EQ(zelCodeSet_getCharacterNBytes(""), 0);
}

TEST_F(MbText, DoubleByteModeAndItsReset) {
    vennadokTest_setDoubleByte(1);
    struct Case {
        const char* text;
        int bytes;
    };
    const Case cases[] = {{"\x82\xa0x", 2}, {"\x81\x40", 2}, {"\x9f\xfc", 2}, {"\xe0\x80", 2}, {"\xfc\x7e", 2},
                          {"\xa0\x82", 1},  {"\x82\x7f", 1}, {"\x82", 1},     {"\xfd\x82", 1}, {"A\x82", 1}};
    for (const Case& c : cases) EXPECT_EQ(zelCodeSet_getCharacterNBytes(c.text), c.bytes) << c.text;
    // Folding leaves the second byte of a character alone, though it is a
    // lower-case letter's code.
    std::string name = "a\x82\x61z";
    mbStrFuncsP->foldName(name.data());
    EXPECT_EQ(name, "A\x82\x61Z");
    EXPECT_EQ(mbStrFuncsP->compare("\x82\x61x", "\x82\x41X"), 1);
    vennadokTest_reset();
    EXPECT_EQ(zelCodeSet_getCharacterNBytes("\x82\xa0"), 1);
}

}  // namespace
}  // namespace vennadok
