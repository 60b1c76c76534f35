// Multi-byte text: the configuration found through KV and KV_RTCONFIG in a
// test-made vennadok.rsc, characters, searches, codes and classes under a
// Shift-JIS configuration, the librarian's routine table, and JIS X 0208 <->
// Shift-JIS checked against Python's euc_jp and shift_jis codecs.
#include <unistd.h>

#include <cstring>
#include <sstream>
#include <string>

#include "rscmgr_fixture.h"
#include "toollib/mbchar.h"

using namespace rsctest;

namespace {

using Bytes = std::vector<uint8_t>;

// An 'rtCf' block written word by word.
struct ConfigBlock {
  Bytes b;
  void word(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  }
  void ranges(std::initializer_list<std::pair<int, int>> r) {
    word(uint32_t(r.size()));
    for (auto [lo, hi] : r) {
      word(uint32_t(lo));
      word(uint32_t(hi));
    }
  }
  void text(const std::string& t) {
    word(uint32_t(t.size() + 1));
    if (t.empty()) return;
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
    while (b.size() % 4) b.push_back(0);
  }
};

// Shift-JIS: lead bytes 0x81-0x9F and 0xE0-0xFC, trail bytes 0x40-0xFC.
Bytes sjisConfig(bool processing = true, bool withClasses = true) {
  ConfigBlock c;
  for (uint32_t w : {0u, processing ? 1u : 0u, 0u, 0u, 0u, 0u, 1u, 2u}) c.word(w);
  c.ranges({{0x81, 0x9F}, {0xE0, 0xFC}});
  c.ranges({{0x40, 0xFC}});
  if (!withClasses) return c.b;
  for (int k = 0; k < MBCHAR_CLASSES; ++k) {
    switch (k) {
      case 0: c.text(" "); c.ranges({}); c.ranges({}); break;          // blank
      case 1: c.text(""); c.ranges({{9, 13}}); c.ranges({}); break;    // other white space
      case 3: c.text(""); c.ranges({{'0', '9'}}); c.ranges({}); break;
      case 4: c.text("abcdefABCDEF"); c.ranges({{'0', '9'}}); c.ranges({}); break;
      case 5: c.text(""); c.ranges({{'a', 'z'}}); c.ranges({{'q', 'q'}}); break;  // lower, without q
      case 6: c.text(""); c.ranges({{'A', 'Z'}}); c.ranges({}); break;
      case 7: c.text("!?"); c.ranges({}); c.ranges({}); break;
      case 8: c.text(""); c.ranges({{0xA1, 0xDF}}); c.ranges({}); break;  // half-width kana
      default: c.text(""); c.ranges({}); c.ranges({}); break;
    }
  }
  return c.b;
}

class MbChar : public RscFixture {
 protected:
  void SetUp() override {
    RscFixture::SetUp();
    unsetenv("KV");
    unsetenv("KV_RTCONFIG");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldDir_ = cwd;
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  void TearDown() override {
    mbChar_freeConfig();
    mbChar_selectRoutines(0);
    unsetenv("KV");
    unsetenv("KV_RTCONFIG");
    ASSERT_EQ(chdir(oldDir_.c_str()), 0);
    RscFixture::TearDown();
  }
  // vennadok.rsc in the test folder with the configurations by alias.
  void writeConfigFile() {
    rfHandle h = createOpen("vennadok.rsc");
    Bytes sjis = sjisConfig(), single = sjisConfig(false);
    Bytes truncated(sjis.begin(), sjis.begin() + std::ptrdiff_t(sjis.size() / 2));
    Bytes noClasses = sjisConfig(true, false);
    ASSERT_EQ(rscMgr_add(h, MBCHAR_CONFIG_TYPE, 1, sjis.data(), int32_t(sjis.size()), "sjis"), 0);
    ASSERT_EQ(rscMgr_add(h, MBCHAR_CONFIG_TYPE, 2, single.data(), int32_t(single.size()), "single"), 0);
    ASSERT_EQ(rscMgr_add(h, MBCHAR_CONFIG_TYPE, 3, truncated.data(), int32_t(truncated.size()), "short"), 0);
    ASSERT_EQ(rscMgr_add(h, MBCHAR_CONFIG_TYPE, -1, noClasses.data(), int32_t(noClasses.size()), nullptr), 0);
    rscMgr_closeAll();
    setenv("KV", dir.c_str(), 1);
  }
  void use(const char* alias) {
    writeConfigFile();
    setenv("KV_RTCONFIG", alias, 1);
    int enabled = -1;
    ASSERT_EQ(mbChar_initialize(&enabled), 0);
    ASSERT_EQ(enabled, 1);
  }
  std::string oldDir_;
};

}  // namespace

TEST_F(MbChar, WithoutConfigurationTextIsSingleByte) {
  int enabled = -1;
  EXPECT_EQ(mbChar_initialize(&enabled), 1);
  EXPECT_EQ(enabled, 0);
  for (int b = 1; b < 256; ++b) {
    char t[3] = {char(b), char(0xA0), 0};
    EXPECT_EQ(mbChar_charLength(t), 1) << b;
  }
  EXPECT_EQ(mbChar_loadConfig(nullptr), -1);
  setenv("KV", "/nowhere/at/all", 1);
  EXPECT_EQ(mbChar_loadConfig(nullptr), -1);
  setenv("KV", "/PELK-not-here", 1);  // the fallback under "/pelk" is tried and fails too
  EXPECT_EQ(mbChar_loadConfig(nullptr), -1);
}

TEST_F(MbChar, ConfigurationChosenByAlias) {
  writeConfigFile();
  int enabled = -1;
  // Without KV_RTCONFIG the resource with id -1 (no classes).
  ASSERT_EQ(mbChar_initialize(&enabled), 0);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(mbChar_isLower('q'), 1);  // the standard test
  setenv("KV_RTCONFIG", "single", 1);
  ASSERT_EQ(mbChar_initialize(&enabled), 0);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(mbChar_charLength("\x88\xA0"), 1);
  EXPECT_EQ(mbChar_isLower('q'), 0);  // its classes were read behind the dropped ranges
  setenv("KV_RTCONFIG", "short", 1);
  EXPECT_EQ(mbChar_initialize(&enabled), 1);
  EXPECT_EQ(mbChar_charLength("\x88\xA0"), 1);
  setenv("KV_RTCONFIG", "sjis", 1);
  void* block = nullptr;
  EXPECT_EQ(mbChar_loadConfig(&block), int32_t(sjisConfig().size()));
  EXPECT_EQ(std::memcmp(block, sjisConfig().data(), sjisConfig().size()), 0);
  std::free(block);
  EXPECT_EQ(rscMgr_countOwnerFiles(rscMgr_currentOwner()), 0);  // the file is closed again
}

TEST_F(MbChar, CharactersUnderShiftJis) {
  use("sjis");
  EXPECT_EQ(mbChar_charLength("\x88\xA0"), 2);
  EXPECT_EQ(mbChar_isValidChar("\x88\xA0"), 1);
  EXPECT_EQ(mbChar_charLength("\x88\x20"), 1);
  EXPECT_EQ(mbChar_isValidChar("\x88\x20"), 0);
  EXPECT_EQ(mbChar_isValidChar("\x88"), 0);
  EXPECT_EQ(mbChar_charLengthLimited("\x88\x20", 5), -1);
  EXPECT_EQ(mbChar_charLengthLimited("\x88\xA0", 1), 1);
  EXPECT_EQ(mbChar_isValidByte(0x88, 0), 1);
  EXPECT_EQ(mbChar_isValidByte(0x88, 2), 0);
  const char* text = "a\x88\xA0" "b\xE0\x40";
  EXPECT_EQ(mbChar_strlen(text), 4);
  EXPECT_EQ(mbChar_advance(text, 2), text + 3);
  EXPECT_EQ(mbChar_advance(text, 9), text + 6);

  char up[] = "ab\x88" "cd";  // 0x88 'c' is one character
  mbChar_upper(up);
  EXPECT_STREQ(up, "AB\x88" "cD");
  mbChar_lower(up);
  EXPECT_STREQ(up, "ab\x88" "cd");

  // Searches find characters at character boundaries only.
  const char* s = "\x81\x88" "a" "x\x88" "a";
  EXPECT_EQ(mbChar_strchr(s, 0x8861), s + 4);
  EXPECT_EQ(mbChar_strchr("\x81\x88" "a", 0x8861), nullptr);
  EXPECT_EQ(mbChar_strchr(s, 'a'), s + 2);
  EXPECT_EQ(mbChar_strrchr(s, 0x8861), s + 4);
  EXPECT_EQ(mbChar_strchr(s, 0), s + 6);
  EXPECT_EQ(mbChar_strcspn(s, "x"), 3u);
  EXPECT_EQ(mbChar_strspn(s, "\x81\x88" "a"), 3u);
  EXPECT_EQ(mbChar_strpbrk(s, "\x88" "a"), s + 4);
  char tok[] = "one\x81\x40two\x81\x40\x81\x40three";
  EXPECT_STREQ(mbChar_strtok(tok, "\x81\x40"), "one");
  EXPECT_STREQ(mbChar_strtok(nullptr, "\x81\x40"), "two");
  EXPECT_STREQ(mbChar_strtok(nullptr, "\x81\x40"), "three");
  EXPECT_EQ(mbChar_strtok(nullptr, "\x81\x40"), nullptr);

  EXPECT_EQ(mbChar_compareNoCase("Hello", "hELLO"), 0);
  EXPECT_EQ(mbChar_compareNoCase("\x88" "a", "\x88" "A"), 1);  // trail bytes are not letters
  EXPECT_EQ(mbChar_compareNoCase("abc", "abd"), -1);
  std::string longA(300, 'a'), longB(300, 'a');
  longB[280] = 'z';
  EXPECT_EQ(mbChar_compareNoCase(longA.c_str(), longB.c_str()), 0);  // only 256 bytes are compared
}

TEST_F(MbChar, CodesAndWideText) {
  use("sjis");
  uint32_t code = 0;
  EXPECT_EQ(mbChar_charCode(&code, "\x88\xA0", 4), 2);
  EXPECT_EQ(code, 0x88A0u);
  EXPECT_EQ(mbChar_charCode(&code, "\x88\x20", 4), -1);
  char bytes[5];
  EXPECT_EQ(mbChar_codeToBytes(bytes, 0x88A0), 2);
  EXPECT_STREQ(bytes, "\x88\xA0");
  EXPECT_EQ(mbChar_codeToBytes(bytes, 0x8820), -1);
  EXPECT_EQ(mbChar_codeToBytes(bytes, 0x88), -1);  // a lead byte alone
  EXPECT_EQ(mbChar_codeToBytes(bytes, 'A'), 1);
  EXPECT_EQ(mbChar_codeToBytes(bytes, 0), 0);
  EXPECT_STREQ(bytes, "");

  const char* text = "A\x88\xA0z";
  uint32_t codes[8] = {};
  ASSERT_EQ(mbChar_toCodes(codes, text, 8), 3);
  EXPECT_EQ(codes[1], 0x88A0u);
  char back[16];
  EXPECT_EQ(mbChar_fromCodes(back, codes, sizeof back), 4);
  EXPECT_STREQ(back, text);
  EXPECT_EQ(mbChar_fromCodes(back, codes, 3), 1);  // "A" and the NUL; the next character does not fit

  // Two-byte characters become JIS codes (the configuration's JIS flag).
  uint16_t wide[8];
  ASSERT_EQ(mbChar_toWide(wide, 8, text, 4), 3);
  uint8_t j1 = 0x88, j2 = 0xA0;
  mbChar_sjisToJis(&j1, &j2);
  EXPECT_EQ(wide[1], uint16_t(j1 << 8 | j2));
  EXPECT_EQ(wide[3], 0);
  EXPECT_EQ(mbChar_toWide(wide, 2, text, 4), 2);
  std::vector<uint16_t> many(300, 'x');
  many.back() = 0;
  mbChar_limitWide(many.data());
  EXPECT_EQ(many[254], 0);
  EXPECT_EQ(many[253], 'x');

  char out[8];
  EXPECT_EQ(mbChar_eucToSjis(out, "abcdefghij", sizeof out), 7);
  EXPECT_STREQ(out, "abcdefg");
  EXPECT_EQ(mbChar_readTrailByte(out, 'a'), 0);
}

TEST_F(MbChar, ClassesAndTheRoutineTable) {
  use("sjis");
  EXPECT_EQ(mbChar_isDigit('5'), 1);
  EXPECT_EQ(mbChar_isLower('q'), 0);  // excluded
  EXPECT_EQ(mbChar_isLower('r'), 1);
  EXPECT_EQ(mbChar_isAlpha(0xB1), 1);  // half-width kana
  EXPECT_EQ(mbChar_isSpace(' '), 1);
  EXPECT_EQ(mbChar_isSpace('\t'), 1);
  EXPECT_EQ(mbChar_isPunct('?'), 1);
  EXPECT_EQ(mbChar_isPunct('.'), 0);
  EXPECT_EQ(mbChar_isXdigit('C'), 1);
  EXPECT_EQ(mbChar_isPrint(0), 0);
  EXPECT_EQ(mbChar_isGraph('!'), 1);

  // Standard routines until the multi-byte ones are selected.
  EXPECT_EQ(mbRoutine_islower('q'), 1);
  char a[] = "x\x88" "a";
  mbRoutine_upper(a);
  EXPECT_STREQ(a, "X\x88" "A");
  const char* s0 = "\x81\x88" "a";
  EXPECT_EQ(mbRoutine_strchr(s0, 0x88), s0 + 1);
  mbChar_selectRoutines(1);
  EXPECT_EQ(mbRoutine_islower('q'), 0);
  char b[] = "x\x88" "a";
  mbRoutine_upper(b);
  EXPECT_STREQ(b, "X\x88" "a");
  const char* s = "\x81\x88" "a";
  EXPECT_EQ(mbRoutine_strchr(s, 0x88), nullptr);  // 0x88 is a trail byte here
  EXPECT_EQ(mbRoutine_compareNoCase("ABC", "abc"), 0);
  EXPECT_EQ(mbRoutine_strcspn(s, "a"), 2u);
  mbChar_selectRoutines(0);
  EXPECT_EQ(mbRoutine_strchr(s, 0x88), s + 1);
  EXPECT_EQ(mbRoutine_compareNoCase("ABC", "abd"), -1);
}

// Every cell of the 94 x 94 JIS X 0208 grid: the codec's Shift-JIS bytes for
// each assigned cell, and both round trips for all cells.
TEST(MbCharJis, AgreesWithPythonCodecs) {
  const char* script =
      "/usr/bin/python3 -c \""
      "import sys\n"
      "for r in range(1, 95):\n"
      "  for c in range(1, 95):\n"
      "    try: s = bytes([0xA0 + r, 0xA0 + c]).decode('euc_jp').encode('shift_jis')\n"
      "    except Exception: continue\n"
      "    if len(s) == 2: print(0x20 + r, 0x20 + c, s[0], s[1])\n"
      "\"";
  CommandResult r = runCommand(script);
  ASSERT_EQ(r.status, 0) << r.out;
  std::istringstream lines(r.out);
  int j1, j2, s1, s2, checked = 0;
  while (lines >> j1 >> j2 >> s1 >> s2) {
    uint8_t a = uint8_t(j1), b = uint8_t(j2);
    mbChar_jisToSjis(&a, &b);
    ASSERT_EQ(a, s1) << j1 << " " << j2;
    ASSERT_EQ(b, s2) << j1 << " " << j2;
    mbChar_sjisToJis(&a, &b);
    ASSERT_EQ(a, j1);
    ASSERT_EQ(b, j2);
    ++checked;
  }
  EXPECT_GT(checked, 6800);
  for (int x = 0x21; x <= 0x7E; ++x)
    for (int y = 0x21; y <= 0x7E; ++y) {
      uint8_t a = uint8_t(x), b = uint8_t(y);
      mbChar_jisToSjis(&a, &b);
      EXPECT_TRUE((a >= 0x81 && a <= 0x9F) || (a >= 0xE0 && a <= 0xEF)) << x << " " << y;
      EXPECT_TRUE(b >= 0x40 && b <= 0xFC && b != 0x7F) << x << " " << y;
      uint8_t c = a, d = b;
      mbChar_sjisToJis(&c, &d);
      ASSERT_EQ(c, x);
      ASSERT_EQ(d, y);
    }
}
