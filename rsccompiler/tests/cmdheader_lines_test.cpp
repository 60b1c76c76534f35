// The pieces of a header line: class texts, macro names and the #define
// line's columns.
#include <gtest/gtest.h>

#include "cmdheader.h"

namespace {

TEST(CmdHeaderLines, ClassTexts) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "class 0"},     {1, "PLACEMENT"},    {2, "VIEWING"},        {9, "PLOT"},     {10, "NEWFILE"},
      {13, "CELLLIB"},    {22, "ELEMENTLIST"}, {26, "VIEWIMMEDIATE"}, {27, "WINDOWMAN"}, {28, "class 28"},
      {40, "class 40"},   {63, "class 63"},
  };
  for (const auto& [cmdClass, text] : cases) EXPECT_EQ(cmdHdr_classText(cmdClass), text) << cmdClass;
}

TEST(CmdHeaderLines, MacroNamesAreUpperCased) {
  EXPECT_EQ(cmdHdr_macroName("CMD", "place"), "CMD_PLACE");
  EXPECT_EQ(cmdHdr_macroName("CMD_PLACE", "Line2_x"), "CMD_PLACE_LINE2_X");
  // Bytes of multi-byte text are kept as they are.
  EXPECT_EQ(cmdHdr_macroName("CMD", "a\xe4z"), "CMD_A\xe4Z");
  EXPECT_EQ(cmdHdr_macroName("CMD", ""), "CMD_");
}

TEST(CmdHeaderLines, DefineLineColumns) {
  EXPECT_EQ(cmdHdr_defineLine("CMD_PLACE", 0x01000000, "PLACEMENT"),
            "#define CMD_PLACE                               0x01000000  /* PLACEMENT */ \n");
  const std::string name39(39, 'N');
  EXPECT_EQ(cmdHdr_defineLine(name39, 0xABCDEF12, "class 0"), "#define " + name39 + " 0xabcdef12  /* class 0 */ \n");
  // Longer names are written whole, one blank before the value.
  const std::string name300(300, 'L');
  EXPECT_EQ(cmdHdr_defineLine(name300, 3, "UNDO"), "#define " + name300 + " 0x00000003  /* UNDO */ \n");
}

}  // namespace
