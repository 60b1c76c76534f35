// bramholdUtil_getConfiguration and the getters over bramhold.so: every key's
// default, variable, override and listing line; the modes; the arrays,
// strings and bad texts.
#include "bramhold_module_fixture.h"

#include <cstring>

namespace oletest {
namespace {

using Configuration = BramholdModule;

// One row carries a key through all four stages of the first test: zero, default, variable,
// override. The expected texts are compared character by character with the listing, so they must
// keep its exact format. The shape of defaultText also tells the test what kind of key it is, so a
// new row needs a default written in full, such as 00000000 for a hexadecimal key.
struct KeyCase {
    // Used only to build the variable name. Overrides and listing lines know a key by its name
    // alone, so key names must differ across both sections.
    const char* section;
    const char* key;
    const char* defaultText;    // as listed after the first read
    // Read as decimal even for hexadecimal keys, so "10" lists as 0000000a.
    const char* variable;       // value of KV_BRAMHOLD_<section>_<key>
    const char* fromVariable;   // as listed after reading it
    // Hexadecimal for the keys listed with eight digits, so "ff" lists as 000000ff; decimal for
    // the others.
    const char* overrideValue;  // text after the key name in an override
    const char* fromOverride;
};

// The 34 listed keys, in their order.
const KeyCase kKeys[] = {
    {"Debug", "DebugLogLevel", "00000000", "10", "0000000a", "ff", "000000ff"},
    {"Debug", "DebugOleLevel", "00000000", "10", "0000000a", "1f", "0000001f"},
    {"Debug", "CreateWmfxlateLogFile", "0", "7", "7", "-3", "-3"},
    {"Debug", "BoxAuxShapes", "0", "7", "7", "-3", "-3"},
    {"Debug", "DebugBreak", "0", "7", "7", "-3", "-3"},
    {"Debug", "ShowNativeWindow", "0", "7", "7", "-3", "-3"},
    {"Debug", "CreateWmfDiskFiles", "0", "7", "7", "-3", "-3"},
    {"Config", "StartOleThread", "1", "7", "7", "-3", "-3"},
    {"Config", "ChangeMenus", "1", "7", "7", "-3", "-3"},
    {"Config", "ObjectsOnPasteSpecialMenu", "1", "7", "7", "-3", "-3"},
    {"Config", "WindowsToStrokeText", "0", "7", "7", "-3", "-3"},
    {"Config", "AllowFilledBackgroundText", "1", "7", "7", "-3", "-3"},
    {"Config", "DoesBlackAndWhiteInvert", "1", "7", "7", "-3", "-3"},
    {"Config", "AddWhiteBackground", "0", "7", "7", "-3", "-3"},
    {"Config", "AllowFullImageFill", "1", "7", "7", "-3", "-3"},
    {"Config", "EnableViewFillAttribute", "0", "7", "7", "-3", "-3"},
    {"Config", "EnableViewGraphicGroupLock", "0", "7", "7", "-3", "-3"},
    {"Config", "EnableElementLock", "2", "7", "7", "-3", "-3"},
    {"Config", "CreateObjectsAsCells", "1", "7", "7", "-3", "-3"},
    {"Config", "FillPatternedAreas", "0", "7", "7", "-3", "-3"},
    {"Config", "UseILockBytes", "0", "7", "7", "-3", "-3"},
    {"Config", "UseInterCharacterSpacing", "1", "7", "7", "-3", "-3"},
    {"Config", "UseWindowsColorMatch", "1", "7", "7", "-3", "-3"},
    {"Config", "ActivateAfterPaste", "1", "7", "7", "-3", "-3"},
    {"Config", "CrossHatchModifiers", "0000000f", "10", "0000000a", "ab", "000000ab"},
    {"Config", "CrossHatchSpace1", "10.000000", "2.5", "2.500000", "0.25", "0.250000"},
    {"Config", "CrossHatchSpace2", "10.000000", "2.5", "2.500000", "0.25", "0.250000"},
    {"Config", "CrossHatchAngle1", "0.785398", "2.5", "2.500000", "0.25", "0.250000"},
    {"Config", "CrossHatchAngle2", "-0.785398", "2.5", "2.500000", "0.25", "0.250000"},
    {"Config", "IPCTimeout", "300000", "7", "7", "-3", "-3"},
    {"Config", "AutoSaveMethod", "0", "7", "7", "-3", "-3"},
    {"Config", "AutoSaveInterval", "18000", "7", "7", "-3", "-3"},
    {"Config", "SaveOleFileInDgnFile", "1", "7", "7", "-3", "-3"},
    {"Config", "KeepTempOleFile", "0", "7", "7", "-3", "-3"},
};

std::string variableName(const KeyCase& k) { return std::string("KV_BRAMHOLD_") + k.section + "_" + k.key; }

// The stages build on one another in one loaded module, so their order matters: the zero check
// must come before any read, and the default check before any variable is set.
TEST_F(Configuration, EveryKeyFromZeroDefaultVariableAndOverride) {
    // Before the first read every setting is zero (a listing changes nothing).
    std::map<std::string, std::string> zero = listing();
    // The map would merge two lines with the same key, so 34 entries also show that the listed
    // names are distinct. A key missing from a later listing comes back from operator[] as an
    // empty string and fails its comparison.
    ASSERT_EQ(zero.size(), 34u);
    for (const KeyCase& k : kKeys) {
        const bool isDouble = std::strchr(k.defaultText, '.') != nullptr;
        // The test for a dot is needed as well as the length: "0.785398" has eight characters too,
        // but belongs to a double.
        const bool isHex = std::strlen(k.defaultText) == 8 && !isDouble;
        EXPECT_EQ(zero[k.key], isDouble ? "0.000000" : isHex ? "00000000" : "0") << k.key;
    }

    x_.getConfiguration(nullptr);
    std::map<std::string, std::string> defaults = listing();
    for (const KeyCase& k : kKeys) EXPECT_EQ(defaults[k.key], k.defaultText) << k.key;

    // All variables are in place before the single read that follows, so one call with null has to
    // pick up every key.
    for (const KeyCase& k : kKeys) vennadokTest_setConfig(variableName(k).c_str(), k.variable);
    x_.getConfiguration(nullptr);
    std::map<std::string, std::string> read = listing();
    for (const KeyCase& k : kKeys) EXPECT_EQ(read[k.key], k.fromVariable) << k.key;

    for (const KeyCase& k : kKeys) {
        // Name and value are joined with nothing between them. This matters most where the name
        // ends in a digit: "CrossHatchSpace10.25" must give CrossHatchSpace1 the value 0.25.
        x_.getConfiguration((std::string(k.key) + k.overrideValue).c_str());
        EXPECT_EQ(listing()[k.key], k.fromOverride) << k.key;
    }
}

TEST_F(Configuration, ListingLinesHaveTheirFormatsWhateverTheLevel) {
    x_.getConfiguration(nullptr);  // trace level 0: nothing traced
    EXPECT_TRUE(logLines().empty());
    // The level is still 0 here, so these lines show that a listing is written without regard to
    // the level.
    x_.getConfiguration("?");
    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 34u);
    // Drops the line number and the bracketed part. The 3 skips the closing bracket and the two
    // blanks after it. In what remains the name is padded to 30 columns, then the value follows.
    auto entry = [&](size_t i) { return lines[i].substr(lines[i].find("]  ") + 3); };
    EXPECT_EQ(entry(0), "DebugLogLevel                 00000000");
    EXPECT_EQ(entry(2), "CreateWmfxlateLogFile         0");
    EXPECT_EQ(entry(27), "CrossHatchAngle1              0.785398");
    EXPECT_EQ(entry(33), "KeepTempOleFile               0");
}

TEST_F(Configuration, ModesOfTheText) {
    // The default of ChangeMenus is 1, so a 0 in the listing can only come from this variable.
    vennadokTest_setConfig("KV_BRAMHOLD_Config_ChangeMenus", "0");
    // "*": read every variable, then override.
    x_.getConfiguration("*IPCTimeout1000");
    std::map<std::string, std::string> v = listing();
    EXPECT_EQ(v["IPCTimeout"], "1000");
    EXPECT_EQ(v["ChangeMenus"], "0");
    // No variable is set for this key, and before the first read it would be 0, so the 1 shows
    // that "*" also fills in defaults.
    EXPECT_EQ(v["StartOleThread"], "1");

    // "?" lists and changes nothing, even with other keys in the text.
    vennadokTest_setConfig("KV_BRAMHOLD_Config_IPCTimeout", "5");
    // Three things could change IPCTimeout here: the variable now holding 5, the override 77 and
    // the "*" at the end. The 1000 from the earlier override must survive them all.
    x_.getConfiguration("? IPCTimeout77 *");
    EXPECT_EQ(listing()["IPCTimeout"], "1000");

    // An override alone reads no variable.
    x_.getConfiguration("DebugLogLevel42");
    v = listing();
    EXPECT_EQ(v["DebugLogLevel"], "00000042");
    // The variable still holds 5, so 1000 shows that it was not read.
    EXPECT_EQ(v["IPCTimeout"], "1000");

    // A variable is decimal, also for a hexadecimal key.
    vennadokTest_setConfig("KV_BRAMHOLD_Debug_DebugLogLevel", "10");
    // This read also replaces the 42 set by the override, since a read with null starts again from
    // the variables and defaults.
    x_.getConfiguration(nullptr);
    EXPECT_EQ(listing()["DebugLogLevel"], "0000000a");
}

TEST_F(Configuration, HexadecimalOverridesTakeUpToEightDigitsAfterTheName) {
    x_.getConfiguration(nullptr);
    // Hex letters of a following key name count as digits; a blank ends them.
    x_.getConfiguration("DebugOleLevel1DebugBreak1");
    EXPECT_EQ(listing()["DebugOleLevel"], "00001deb");
    x_.getConfiguration("DebugOleLevel2 DebugBreak1");
    std::map<std::string, std::string> v = listing();
    EXPECT_EQ(v["DebugOleLevel"], "00000002");
    EXPECT_EQ(v["DebugBreak"], "1");
    // The blank between name and number is skipped, and the ninth digit is dropped rather than
    // pushing out the first.
    x_.getConfiguration("DebugOleLevel 123456789");
    EXPECT_EQ(listing()["DebugOleLevel"], "12345678");
}

TEST_F(Configuration, AutoSaveIntervalDefaultFollowsTheMethod) {
    struct Case {
        const char* method;  // variable, or null
        const char* text;
        const char* interval;
    };
    const Case cases[] = {
        {nullptr, nullptr, "18000"},
        {"1", nullptr, "300000"},
        {"0", "*AutoSaveMethod1", "300000"},  // chosen after the override
        {"1", "*AutoSaveMethod0", "18000"},
    };
    // A null method unsets the variable. The third and fourth rows set variable and override
    // against each other, so an interval chosen from the variable, before the override is applied,
    // would give the wrong one of the two defaults.
    for (const Case& c : cases) {
        vennadokTest_setConfig("KV_BRAMHOLD_Config_AutoSaveMethod", c.method);
        x_.getConfiguration(c.text);
        EXPECT_EQ(listing()["AutoSaveInterval"], c.interval) << (c.text ? c.text : "null");
    }
}

TEST_F(Configuration, BadTextsLeaveTheSettings) {
    x_.getConfiguration(nullptr);
    const std::map<std::string, std::string> before = listing();
    // These cover a name with no number after it, an integer beyond 32 bits, a double that
    // overflows, nan, an empty text and a hexadecimal key followed by no digit. The first text
    // also holds conversion specifiers, which must be treated as plain characters.
    for (const char* text : {"%s%s%n%d IPCTimeout%d", "IPCTimeout", "IPCTimeout99999999999", "CrossHatchSpace1 1e999",
                             "CrossHatchSpace1nan", "", "DebugLogLevelzz"}) {
        x_.getConfiguration(text);
        EXPECT_EQ(listing(), before) << text;
    }
    // The same rule for variables: one out of range or empty counts as unset, so the read gives
    // the defaults 300000 and 1 again, which is what the saved listing holds.
    vennadokTest_setConfig("KV_BRAMHOLD_Config_IPCTimeout", "99999999999");
    vennadokTest_setConfig("KV_BRAMHOLD_Config_ChangeMenus", "");
    x_.getConfiguration(nullptr);
    EXPECT_EQ(listing(), before);
}

TEST_F(Configuration, IntAndDoubleGetters) {
    struct Case {
        const char* value;  // null: unset
        int result;
        int32_t number;
    };
    // A result of 0 means the variable gave the number, 1 that the default was stored. Leading
    // blanks and trailing text are accepted, so "12abc" gives 12, but a text without a number or
    // one beyond 32 bits gives 99.
    const Case ints[] = {{"12", 0, 12}, {" -4", 0, -4}, {"12abc", 0, 12}, {"x", 1, 99},
                         {"", 1, 99},   {nullptr, 1, 99}, {"99999999999", 1, 99}};
    for (const Case& c : ints) {
        vennadokTest_setConfig("KV_BRAMHOLD_S_K", c.value);
        int32_t out = 0;
        EXPECT_EQ(x_.getConfigInt(&out, "S", "K", 99), c.result) << (c.value ? c.value : "unset");
        EXPECT_EQ(out, c.number);
    }
    vennadokTest_setConfig("KV_BRAMHOLD_S_D", "2.5");
    double d = 0;
    EXPECT_EQ(x_.getConfigDouble(&d, "S", "D", 1.0), 0);
    EXPECT_EQ(d, 2.5);
    vennadokTest_setConfig("KV_BRAMHOLD_S_D", "wide");
    // The variable d still holds 2.5 from the call before, so 1.0 shows that the default was
    // really stored.
    EXPECT_EQ(x_.getConfigDouble(&d, "S", "D", 1.0), 1);
    EXPECT_EQ(d, 1.0);
}

TEST_F(Configuration, VariableNamesAreCutAt65Characters) {
    const std::string key(80, 'k');
    // The prefix has 14 characters, so the full name would have 94; the cut keeps 51 of the 80
    // letters. Long keys that differ only after that point share one variable.
    const std::string cut = ("KV_BRAMHOLD_S_" + key).substr(0, 65);
    vennadokTest_setConfig(cut.c_str(), "5");
    int32_t out = 0;
    EXPECT_EQ(x_.getConfigInt(&out, "S", key.c_str(), 1), 0);
    EXPECT_EQ(out, 5);
}

TEST_F(Configuration, StringsAreCutAndTerminated) {
    char out[4] = "zzz";
    vennadokTest_setConfig("KV_BRAMHOLD_S_T", "abcdef");
    // The size counts the terminator, so four bytes hold three characters. A cut value still
    // returns 0, because the variable was found.
    EXPECT_EQ(x_.getConfigString(out, sizeof out, "S", "T", "dflt"), 0);
    EXPECT_STREQ(out, "abc");
    vennadokTest_setConfig("KV_BRAMHOLD_S_T", nullptr);
    // The default is cut by the same rule: size 2 leaves room for "x" and the terminator.
    EXPECT_EQ(x_.getConfigString(out, 2, "S", "T", "xyz"), 1);
    EXPECT_STREQ(out, "x");
    std::strcpy(out, "kep");
    EXPECT_EQ(x_.getConfigString(out, sizeof out, "S", "T", nullptr), 1);
    EXPECT_STREQ(out, "kep");  // no default: left as it was
}

TEST_F(Configuration, IntArrays) {
    struct Case {
        const char* value;
        int32_t count;
        int result;
        std::vector<int32_t> out;
    };
    // Blanks, commas and tabs separate the numbers. The result is 0 only if all the requested
    // elements were read; from the first one that fails, the elements keep their defaults, so "5
    // 6" for four gives 5, 6, 9, 9.
    const Case cases[] = {
        {"1 2,3\t4", 4, 0, {1, 2, 3, 4}},
        {"5 6", 4, 1, {5, 6, 9, 9}},            // too few
        {"1,,x", 4, 1, {1, 9, 9, 9}},           // stops at the token that does not read
        {nullptr, 4, 1, {9, 9, 9, 9}},          // unset
        {"99999999999 3", 2, 1, {9, 9}},        // out of range
        {"7 8 9 10 11", 2, 0, {7, 8}},          // more than asked
        {nullptr, 0, 0, {}},
    };
    for (const Case& c : cases) {
        vennadokTest_setConfig("KV_BRAMHOLD_S_A", c.value);
        // The extra last element is a guard that must still be -1 after the call. It also keeps
        // the vector from being empty when the count is 0.
        std::vector<int32_t> out(size_t(c.count) + 1, -1);
        EXPECT_EQ(x_.getConfigIntArray(out.data(), "S", "A", c.count, 9, 9, 9, 9), c.result)
            << (c.value ? c.value : "unset");
        EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + c.count), c.out);
        EXPECT_EQ(out[size_t(c.count)], -1);  // nothing written beyond
    }
}

TEST_F(Configuration, HostTextsAndPrinterAreTracedWhenTheLevelIsSet) {
    useHostTexts(dir_->file("host.rsc"), {{4, "Linked"}, {5, "Embedded"}, {6, "Picture"},
                                          {7, "Font %s for %s"}, {9, "From links"}, {10, "Object"}});
    vennadokTest_setConfig("KV_BRAMHOLD_Config_OleFileSuffix", "ext");
    x_.getConfiguration("DebugLogLevel2");
    std::string log;
    for (const std::string& line : logLines()) log += line.substr(line.find("]  ") + 3) + "\n";
    char printer[64];
    // The address depends on where the module was loaded, so the expected line is built from its
    // symbol at run time. The newline makes the search match the whole number and not just its
    // beginning.
    std::snprintf(printer, sizeof printer, "Printf address               %08lx\n",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(
                      module_->symbol("hostConsole_printf"))));
    EXPECT_NE(log.find(printer), std::string::npos) << log;
    EXPECT_NE(log.find("OleFileSuffix                'ext'\n"), std::string::npos);
    EXPECT_NE(log.find("PasteSpecialEmbedded         'Embedded'\n"), std::string::npos);
    EXPECT_NE(log.find("PasteSpecialLinked           'Linked'\n"), std::string::npos);
    // The host text is logged with its %s intact, so it must pass through the log as data and not
    // as a format.
    EXPECT_NE(log.find("SubstutitingFont             'Font %s for %s'\n"), std::string::npos);
    EXPECT_NE(log.find("MessageFromLiveLinks         'From links'\n"), std::string::npos);
    EXPECT_NE(log.find("PasteSpecialMetafilePicture  'Picture'\n"), std::string::npos);
    EXPECT_NE(log.find("Object                       'Object'\n"), std::string::npos);
}

}  // namespace
}  // namespace oletest
