// The module frame's services over bramhold.so: initialize, the storage
// file name, the completion bar, the font map, freeing OLE blocks and the
// plain wait.
#include "bramhold_module_fixture.h"

#include <cstdlib>

namespace oletest {
namespace {

using Services = BramholdModule;

// Copies the names into strings in the order the calls were recorded, so a test can compare a
// whole sequence with one check.
std::vector<std::string> calledFunctions() {
    std::vector<std::string> names;
    for (size_t i = 0; i < vennadokTest_callCount(); ++i) names.emplace_back(vennadokTest_call(i)->function);
    return names;
}

TEST_F(Services, InitializeRefusesNewerHosts) {
    std::string error;
    std::unique_ptr<vennadok::LoadedModule> second = vennadok::LoadedModule::load("bramhold", error);
    ASSERT_TRUE(second) << error;
    int result = 0;
    // Two answers come back here: the return value says whether the entry point could be called,
    // and result holds what the module replied. A refused version therefore still returns true,
    // with -1 in result. 0x501 is one above the 0x500 accepted below, so the pair pins the exact
    // limit.
    ASSERT_TRUE(second->initialize(0x501, result, error)) << error;
    EXPECT_EQ(result, -1);
    EXPECT_EQ(displayedErrors(), std::vector<std::string>{"bramhold initialize: version must be 5.0.0 or less."});
    ASSERT_TRUE(second->initialize(0x500, result, error));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(second->initialize(0x400, result, error));
    EXPECT_EQ(result, 0);
}

TEST_F(Services, StorageFileName) {
    x_.getConfiguration(nullptr);
    struct Case {
        const char* design;
        const char* kvTmp;   // null: unset
        const char* tmpdir;  // null: unset
        const char* expected;
    };
    const std::string longTmp(200, 't');
    // KV_TMP goes before TMPDIR, and a separator is added only where the directory lacks one:
    // "/scratch" and "/scratch/" both give "/scratch/plan.ole". With a directory, the design's own
    // folder and extension are dropped. Without one, the suffix is appended to the full design
    // name, as in "/w/plan.dsn.ole". An empty design gives an empty name.
    const Case cases[] = {
        {"", "d:\\tmp\\", nullptr, ""},
        {"c:\\work\\plan.dsn", "d:\\tmp\\", nullptr, "d:\\tmp\\plan.ole"},
        {"/w/plan.dsn", nullptr, longTmp.c_str(), "/w/plan.dsn.ole"},  // the system answers nothing
        {"/w/plan.dsn", nullptr, "/scratch", "/scratch/plan.ole"},
        {"/w/plan.dsn", "", "/scratch/", "/scratch/plan.ole"},  // empty is unset
    };
    const char* oldTmp = std::getenv("TMPDIR");
    // The value is copied because setenv and unsetenv may invalidate the pointer getenv returned.
    // After this oldTmp serves only to tell whether the variable was set.
    const std::string savedTmp = oldTmp ? oldTmp : "";
    for (const Case& c : cases) {
        vennadokTest_setDesignFile(c.design);
        vennadokTest_setConfig("KV_TMP", c.kvTmp);
        c.tmpdir ? ::setenv("TMPDIR", c.tmpdir, 1) : ::unsetenv("TMPDIR");
        // The buffer starts with text in it, so the case that expects "" shows that the module
        // wrote the empty string itself.
        char out[ZEL_MAXPATH] = "junk";
        EXPECT_EQ(x_.storageName(out), out);
        EXPECT_STREQ(out, c.expected) << c.design;
        // A null buffer is allowed too, and the name is then read through the returned pointer.
        EXPECT_STREQ(x_.storageName(nullptr), c.expected);
    }
    // The environment belongs to the whole process, so the old state is put back, including the
    // state of not being set.
    oldTmp ? ::setenv("TMPDIR", savedTmp.c_str(), 1) : ::unsetenv("TMPDIR");

    vennadokTest_setConfig("KV_BRAMHOLD_Config_OleFileSuffix", "cnt");
    x_.getConfiguration("?");  // the suffix is read in every mode
    vennadokTest_setDesignFile("c:\\work\\plan.dsn");
    vennadokTest_setConfig("KV_TMP", "d:\\tmp\\");
    EXPECT_STREQ(x_.storageName(nullptr), "d:\\tmp\\plan.cnt");
    // A name that does not fit the buffer gives "" rather than running over.
    vennadokTest_setConfig("KV_TMP", nullptr);
    ::setenv("TMPDIR", longTmp.c_str(), 1);
    // The design name has 253 characters. The 200-character TMPDIR is not used, so ".cnt" is
    // appended to the full name, which would make 257.
    ASSERT_EQ(0, vennadokTest_setDesignFile(("/" + std::string(252, 'n')).c_str()));
    EXPECT_STREQ(x_.storageName(nullptr), "");
    oldTmp ? ::setenv("TMPDIR", savedTmp.c_str(), 1) : ::unsetenv("TMPDIR");
}

TEST_F(Services, CompletionBarCallsInOrder) {
    vennadokTest_setDialog(-400, 1);
    EXPECT_EQ(x_.openBar("Translating 100%"), 0);
    EXPECT_EQ(x_.updateBar("half", 50), 0);
    EXPECT_EQ(x_.closeBar(), 0);
    // Opening makes calls 0 to 3, the update makes call 4, and closing makes calls 5 to 8. The
    // indexes used below depend on this order, so a call added to the module shifts them.
    EXPECT_EQ(calledFunctions(),
              (std::vector<std::string>{"zelOutput_printf", "zelDialog_find", "zelDialog_hookDialogSendUserMsg",
                                        "zelDialog_hookDialogSendUserMsg", "zelDialog_updateCompletionBar",
                                        "zelDialog_closeCompletionBar", "zelDialog_find",
                                        "zelDialog_hookDialogSendUserMsg", "zelOutput_error"}));
    const VennadokTestCall* print = vennadokTest_call(0);
    EXPECT_EQ(print->words[0], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(print->before), "Translating 100%");
    EXPECT_EQ(vennadokTest_call(1)->words[0], -400);
    const VennadokTestCall* reset = vennadokTest_call(2);
    // The bar's handle is first seen in the reset message. The update and close calls must carry
    // the same value.
    const intptr_t bar = reset->words[0];
    EXPECT_NE(bar, 0);
    EXPECT_EQ(reset->words[1], -10603);
    ASSERT_EQ(reset->size, 8u);
    EXPECT_EQ(std::vector<unsigned char>(reset->before, reset->before + 8), std::vector<unsigned char>(8, 0));
    EXPECT_EQ(vennadokTest_call(3)->words[1], -10601);
    EXPECT_EQ(vennadokTest_call(3)->words[2], 0);
    EXPECT_EQ(vennadokTest_call(4)->words[0], bar);
    EXPECT_EQ(vennadokTest_call(4)->words[1], 50);
    EXPECT_EQ(vennadokTest_call(5)->words[0], bar);
    // Closing sends 10601, the number sent on opening with its sign turned.
    EXPECT_EQ(vennadokTest_call(7)->words[1], 10601);
    EXPECT_STREQ(reinterpret_cast<const char*>(vennadokTest_call(8)->before), "");
    EXPECT_STREQ(vennadokTest_stderrText(), "message: Translating 100%\nbar: open\nbar: 50\nbar: close\nmessage: \n");

    // The bar is forgotten: updates and closes do nothing until the next open.
    vennadokTest_clearCalls();
    EXPECT_EQ(x_.updateBar("late", 90), 0);
    EXPECT_EQ(x_.closeBar(), 0);
    EXPECT_EQ(vennadokTest_callCount(), 0u);
}

// No dialog is registered here, so the lookup fails and openBar reports it. The single recorded
// call shows that a null text prints nothing and that the later update and close never reach the
// host.
TEST_F(Services, CompletionBarWithoutTheDialog) {
    EXPECT_NE(x_.openBar(nullptr), 0);
    EXPECT_EQ(x_.updateBar("x", 10), 0);
    EXPECT_EQ(x_.closeBar(), 0);
    EXPECT_EQ(calledFunctions(), std::vector<std::string>{"zelDialog_find"});
}

TEST_F(Services, FontMapLooksUpTheSubstitute) {
    x_.getConfiguration(nullptr);
    vennadokTest_setFont("Times", 7);
    vennadokTest_setFont("Arial", 3);
    // The space in the font's name becomes an underscore in the setting's name, so "Old English"
    // is looked up as FontMap_Old_English.
    vennadokTest_setConfig("KV_BRAMHOLD_FontMap_Old_English", "Times");
    struct Case {
        const char* name;
        int result;
        int number;
        std::vector<std::string> lookups;
    };
    // The font's own name is tried first. The substitute is asked for only when that fails and a
    // mapping exists, so "Arial" and "Unknown Face" each take one lookup and "Old English" takes
    // two.
    const Case cases[] = {
        {"Arial", 0, 3, {"Arial"}},
        {"Old English", 0, 7, {"Old English", "Times"}},
        {"Unknown Face", 1, -1, {"Unknown Face"}},
    };
    for (const Case& c : cases) {
        vennadokTest_clearCalls();
        int number = -1;
        // Any nonzero result counts as failure, so it is folded to 1 before the comparison.
        EXPECT_EQ(x_.fontNumber(&number, c.name) == 0 ? 0 : 1, c.result) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
        std::vector<std::string> lookups;
        for (size_t i = 0; i < vennadokTest_callCount(); ++i) {
            lookups.emplace_back(reinterpret_cast<const char*>(vennadokTest_call(i)->before));
        }
        EXPECT_EQ(lookups, c.lookups) << c.name;
    }
    // A long name is cut, never overrun.
    int number = 0;
    EXPECT_NE(x_.fontNumber(&number, std::string(1000, 'F').c_str()), 0);
}

TEST_F(Services, HostPrinterIsBoundByInitialize) {
    x_.getConfiguration("DebugLogLevel2");
    char expected[64];
    // The address is formatted as the log line has it, with at least eight hex digits, and
    // compared with the module's own hostConsole_printf symbol.
    std::snprintf(expected, sizeof expected, "Printf address               %08lx",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(module_->symbol("hostConsole_printf"))));
    bool found = false;
    // The text is searched for inside each line, so anything the log puts around it does not
    // matter.
    for (const std::string& line : logLines()) found = found || line.find(expected) != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(Services, FreeingWhatTheTaskAllocatorDisownsDoesNothing) {
    void* block = std::malloc(16);
    // freeUsingIMalloc takes the address of the slot that holds the pointer, not the pointer
    // itself, which is how it can set the slot to null even for a block it does not free.
    struct Holder {
        void* block;
    } holder{block};
    x_.freeUsingIMalloc(&holder);
    EXPECT_EQ(holder.block, nullptr);
    std::free(block);  // still ours: the module did not free it
    EXPECT_EQ(x_.wait(nullptr, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace oletest
