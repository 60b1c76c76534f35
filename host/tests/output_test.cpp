// What the host shows and prints: displayed errors, the captured error
// stream, the host's main window, and the text routines.
#include "host_fixture.h"

#include <cctype>
#include <strings.h>

namespace vennadok {
namespace {

using HostOutput = HostFixture;

TEST_F(HostOutput, ErrorStreamIsCapturedAndCleared) {
    LoadedModule* m = loadModule("vennatest");
    ASSERT_NE(m, nullptr);
    auto* complain = m->function<int()>("vennatest_complain");
    EXPECT_GT(complain(), 0);
    std::fprintf(operSys_getStderr(), "second %d\n", 2);
    EXPECT_STREQ(vennadokTest_stderrText(), "vennatest: complaint\nsecond 2\n");
    vennadokTest_clearStderr();
    EXPECT_STREQ(vennadokTest_stderrText(), "");
    complain();
    EXPECT_STREQ(vennadokTest_stderrText(), "vennatest: complaint\n");
    vennadokTest_setCapture(0);
    EXPECT_EQ(operSys_getStderr(), stderr);
}

TEST_F(HostOutput, DisplayedErrorsAreRecordedInOrder) {
    dlmSystem_displayError("first");
    dlmSystem_displayError(nullptr);
    dlmSystem_displayError("third");
    EXPECT_EQ(displayedErrors(), (std::vector<std::string>{"first", "", "third"}));
    EXPECT_EQ(vennadokTest_displayedError(3), nullptr);
    EXPECT_STREQ(vennadokTest_stderrText(), "");  // shown, not printed
}

TEST_F(HostOutput, MainWindowIsWhatTheTestSet) {
    EXPECT_EQ(zelWin32_getKudrWindow(0), nullptr);
    int window = 0;
    vennadokTest_setKudrWindow(&window);
    EXPECT_EQ(zelWin32_getKudrWindow(0), &window);
    EXPECT_EQ(zelWin32_getKudrWindow(1), nullptr);
    vennadokTest_reset();
    EXPECT_EQ(zelWin32_getKudrWindow(0), nullptr);
}

int sign(int v) { return (v > 0) - (v < 0); }

TEST(TextRoutines, CompareIgnoringCaseAgreesWithTheCLibrary) {
    const char* texts[] = {"", "a", "A", "abc", "ABD", "abcd", "Zeta", "zeta", "a[", "A_", "\xe9", "\xc9"};
    for (const char* a : texts) {
        for (const char* b : texts) {
            EXPECT_EQ(sign(strcmpi(a, b)), sign(strcasecmp(a, b))) << a << " / " << b;
        }
    }
    EXPECT_EQ(strcmpi(nullptr, nullptr), 0);
    EXPECT_LT(strcmpi(nullptr, ""), 0);
    EXPECT_GT(strcmpi("", nullptr), 0);
}

TEST(TextRoutines, LowerAndStripPadding) {
    char text[] = "MiXeD 123 Z";
    EXPECT_EQ(strlwr(text), text);
    EXPECT_STREQ(text, "mixed 123 z");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"CHARACTER   ", "CHARACTER"}, {"  lead", "  lead"}, {"   ", ""},
        {"", ""},                       {"tab\t", "tab\t"},  {"in ner  ", "in ner"},
    };
    for (const auto& c : cases) {
        std::string buffer = c.in;
        EXPECT_STREQ(strpspc(buffer.data()), c.out) << '"' << c.in << '"';
    }
    EXPECT_EQ(strpspc(nullptr), nullptr);
    EXPECT_EQ(strlwr(nullptr), nullptr);
}

}  // namespace
}  // namespace vennadok
