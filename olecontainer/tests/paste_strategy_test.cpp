// The paste strategy on the host's thread: the metafile entry without the
// clipboard, embedded and linked entries for an object on the clipboard
// (host texts as formats only when they are a single %s, cut to the
// field), and offers it refuses.
#include "bramhold.h"
#include "bramhold_settings.h"
#include "fake_servers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Calls the exported paste function on plain byte buffers and checks the records it writes by
// offset: 100 bytes for an entry, 96 for an option. The fixture gives the clipboard, settings,
// host texts and cma known values before each test, since the function works from this global
// state. A result of 0 means that records were written, and 0x8000 that the format was turned
// down. Words are put together from single bytes, lowest first, so the checks depend on neither
// alignment nor the byte order of the machine.
int32_t wordAt(const unsigned char* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

class PasteStrategy : public ::testing::Test {
protected:
    void SetUp() override {
        fakeserver::registerServers();
        olelite::resetClipboard();
        olelite::setClipboardResult(S_OK);
        std::memset(cma, 0, sizeof cma);
        // These three words come back as identifiers in the records: 7001 for the metafile
        // picture, 7002 for the embedded object and 7003 for the linked one.
        cma[18] = 7001;
        cma[19] = 7002;
        cma[20] = 7003;
        bramhold::settings().objectsOnPasteSpecialMenu = 1;
        bramhold::HostTexts& t = bramhold::hostTexts();
        std::strcpy(t.pasteSpecialMetafilePicture, "Picture (Metafile)");
        std::strcpy(t.pasteSpecialEmbedded, "%s (embedded)");
        std::strcpy(t.pasteSpecialLinked, "Linked %s");
        // The filler lets a test see that bytes beyond the last record were left alone.
        std::memset(entries_, 0xEE, sizeof entries_);
        std::memset(options_, 0xEE, sizeof options_);
    }
    void TearDown() override {
        olelite::resetClipboard();
        // Settings and host texts are global, so they go back to their defaults for the tests that
        // follow.
        bramhold::settings() = bramhold::BramholdSettings{};
        bramhold::hostTexts() = bramhold::HostTexts{};
    }
    // The function moves the two positions forward, so they are set to the start of the buffers
    // for each call. The counts are not reset here; a test that calls more than once must clear
    // them itself when it needs fresh ones.
    int call(int32_t format, int32_t enable = 1) {
        entryPos_ = entries_;
        optionPos_ = options_;
        return bramholdClipboardNative_pasteStrategyAlternate(&entryCount_, &entryPos_, &format, enable, &optionPos_,
                                                              &optionCount_);
    }
    static void offer(const fakeserver::Offer& o) {
        IDataObject* data = fakeserver::newOffer(o);
        OleSetClipboard(data);
        // The clipboard keeps its own reference, so the one from newOffer is given up here.
        data->Release();
    }
    // The text starts at byte 12 of an entry and has 80 bytes, up to the identifier at 92. In an
    // option it starts at 16 and its 80 bytes reach the end of the record.
    std::string entryText(int k) const { return std::string(reinterpret_cast<const char*>(entries_ + 100 * k + 12)); }
    std::string optionText(int k) const { return std::string(reinterpret_cast<const char*>(options_ + 96 * k + 16)); }

    // Room for three records in each buffer, one more than the two that the largest checked result
    // needs.
    unsigned char entries_[300];
    unsigned char options_[288];
    unsigned char* entryPos_ = nullptr;
    unsigned char* optionPos_ = nullptr;
    int32_t entryCount_ = 0;
    int32_t optionCount_ = 0;
};

TEST_F(PasteStrategy, MetafilePictureGivesOneEntryOfEachKindWithoutTheClipboard) {
    // The clipboard is made to fail, so success below shows that the metafile entry does not
    // depend on it.
    olelite::setClipboardResult(CLIPBRD_E_CANT_OPEN);
    const size_t sets = olelite::clipboardSetCount();
    EXPECT_EQ(call(CF_METAFILEPICT), 0);
    EXPECT_EQ(entryCount_, 1);
    EXPECT_EQ(optionCount_, 1);
    // Each position has moved by exactly one record, to where the next would be written.
    EXPECT_EQ(entryPos_, entries_ + 100);
    EXPECT_EQ(optionPos_, options_ + 96);
    EXPECT_EQ(wordAt(entries_), 3);
    EXPECT_EQ(wordAt(entries_ + 4), 2);
    EXPECT_EQ(wordAt(entries_ + 8), 0);
    EXPECT_EQ(entryText(0), "Picture (Metafile)");
    EXPECT_EQ(wordAt(entries_ + 92), 7001);
    EXPECT_EQ(wordAt(entries_ + 96), 2);
    EXPECT_EQ(entries_[100], 0xEE);  // nothing past the entry
    EXPECT_EQ(wordAt(options_), 3);
    EXPECT_EQ(wordAt(options_ + 4), 2);
    EXPECT_EQ(wordAt(options_ + 8), 1);
    EXPECT_EQ(wordAt(options_ + 12), 7001);
    EXPECT_EQ(optionText(0), "Picture (Metafile)");
    EXPECT_EQ(options_[96], 0xEE);
    // The accepted format is noted in cma[4] for the metafile picture, but in cma[5] for an
    // embedded object, where cma[4] stays 0.
    EXPECT_EQ(cma[4], 3);
    EXPECT_EQ(olelite::clipboardSetCount(), sets);
    // Disabled: nothing at all.
    EXPECT_EQ(call(CF_METAFILEPICT, 0), 0x8000);
    // The refused call leaves the count from the earlier one untouched.
    EXPECT_EQ(entryCount_, 1);
}

TEST_F(PasteStrategy, AnObjectOnTheClipboardGivesEmbeddedAndLinkedEntries) {
    offer(fakeserver::Offer{true, "rect 0 0 5 5", "c:\\source.txt", true});
    // The format number is asked for at run time, as it is not a fixed CF_ constant.
    const int32_t embedded = int32_t(olelite::embeddedObjectFormat());
    EXPECT_EQ(call(embedded), 0);
    ASSERT_EQ(entryCount_, 2);
    ASSERT_EQ(optionCount_, 2);
    EXPECT_EQ(wordAt(entries_), embedded);
    EXPECT_EQ(entryText(0), "FakeShapes Drawing (embedded)");
    EXPECT_EQ(wordAt(entries_ + 92), 7002);
    EXPECT_EQ(entryText(1), "Linked FakeShapes Drawing");
    EXPECT_EQ(wordAt(entries_ + 100 + 92), 7003);
    EXPECT_EQ(optionText(1), "Linked FakeShapes Drawing");
    EXPECT_EQ(cma[5], embedded);
    EXPECT_EQ(cma[4], 0);
    // Each OLE initialization made during the call has been matched by its uninitialization.
    EXPECT_EQ(olelite::oleInitializeDepth(), 0);
}

TEST_F(PasteStrategy, HostTextsAreFormatsOnlyWithOneNameAndStayInTheirField) {
    offer(fakeserver::Offer{true, "rect 0 0 5 5", "", true});
    struct Case {
        const char* text;
        std::string expected;
    };
    // Two names, or any conversion other than a single %s, make the text plain, and it is copied
    // as it stands. "100%% %s" still counts as a format because %% takes no argument, so it
    // becomes "100% " and the name.
    const Case cases[] = {
        {"%s %s", "%s %s"},
        {"%d %s", "%d %s"},
        {"%n", "%n"},
        {"100%% %s", "100% FakeShapes Drawing"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::strcpy(bramhold::hostTexts().pasteSpecialEmbedded, c.text);
        entryCount_ = optionCount_ = 0;
        EXPECT_EQ(call(int32_t(olelite::embeddedObjectFormat())), 0) << c.text;
        EXPECT_EQ(entryText(0), c.expected) << c.text;
    }
    // A long text ends inside its 80 bytes, before the identifier word.
    std::string longText(99, 'x');
    std::strcpy(bramhold::hostTexts().pasteSpecialEmbedded, longText.c_str());
    entryCount_ = optionCount_ = 0;
    EXPECT_EQ(call(int32_t(olelite::embeddedObjectFormat())), 0);
    EXPECT_EQ(entryText(0), std::string(79, 'x'));
    EXPECT_EQ(wordAt(entries_ + 92), 7002);
    EXPECT_EQ(optionText(0), std::string(79, 'x'));
}

TEST_F(PasteStrategy, OffersWithoutEntries) {
    const int32_t embedded = int32_t(olelite::embeddedObjectFormat());
    // Another format than the object's, no picture, the menu switched off,
    // an unreadable clipboard, an empty one.
    offer(fakeserver::Offer{true, "rect 0 0 5 5", "", true});
    EXPECT_EQ(call(CF_DIB), 0x8000);
    bramhold::settings().objectsOnPasteSpecialMenu = 0;
    EXPECT_EQ(call(embedded), 0x8000);
    // Each condition is put back before the next is tried, so every refusal has a single cause.
    bramhold::settings().objectsOnPasteSpecialMenu = 1;
    offer(fakeserver::Offer{true, "rect 0 0 5 5", "", false});
    EXPECT_EQ(call(embedded), 0x8000);
    // A complete offer is on the clipboard again, so the next refusal can come only from the
    // failing clipboard.
    offer(fakeserver::Offer{true, "rect 0 0 5 5", "", true});
    olelite::setClipboardResult(CLIPBRD_E_CANT_OPEN);
    EXPECT_EQ(call(embedded), 0x8000);
    olelite::setClipboardResult(S_OK);
    olelite::resetClipboard();
    EXPECT_EQ(call(embedded), 0x8000);
    EXPECT_EQ(entryCount_, 0);
    EXPECT_EQ(optionCount_, 0);
    // Null lists.
    int32_t format = CF_METAFILEPICT;
    // This format succeeds without a clipboard when the lists are given, so the refusal is due to
    // the null pointers.
    EXPECT_EQ(bramholdClipboardNative_pasteStrategyAlternate(nullptr, nullptr, &format, 1, nullptr, nullptr), 0x8000);
}

}  // namespace
